#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <utility>

class Connection;

// The longest theme or category name an import writes, in characters: the
// size the base declares for th_name and cat_name.
constexpr int importedNameLength = 50;

// The base's themes by name, and the categories of each theme by name, as
// the imports find them: names match with letters' case and the spaces
// around them aside; of equal names the first the base delivers counts.
// Themes and categories an import is still to make join with keys of their
// own (a check's pending keys are negative, pendingKey()).
class NameIndex
{
public:
    // The names the base holds now, replacing any known before.
    void load(Connection &connection);

    // The theme's key, or nothing when none is known.
    std::optional<qint64> theme(const QString &name) const;
    std::optional<qint64> category(qint64 themeId, const QString &name) const;
    void addTheme(const QString &name, qint64 id);
    void addCategory(qint64 themeId, const QString &name, qint64 id);
    // A key no row has: for what a check counts without making it.
    qint64 pendingKey() { return --m_nextPending; }

private:
    static QString key(const QString &name) { return name.trimmed().toCaseFolded(); }

    QHash<QString, qint64> m_themes;
    QHash<std::pair<qint64, QString>, qint64> m_categories;
    qint64 m_nextPending = 0;
};
