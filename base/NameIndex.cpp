/*
 * Finds the id of a theme or category by name from two hashes in memory, without querying the
 * base. load() empties and refills them from the tables; the add methods enter further names in
 * the index alone and write nothing to the base.
 */
#include "base/NameIndex.h"
#include "base/Connection.h"
#include "base/Statement.h"

void NameIndex::load(Connection &connection)
{
    m_themes.clear();
    m_categories.clear();
    m_nextPending = 0;
    Statement themes(connection, QStringLiteral("select th_id, th_name from ")
                                     + connection.tableName(QStringLiteral("Themes")) + connection.keyOrder(QStringLiteral("Themes")));
    while (themes.step()) {
        const QString k = key(themes.value(1).toString());
        // The first row of a name wins; one with a null id is passed over, so a later row of that
        // name can still be taken.
        if (!themes.value(0).isNull() && !m_themes.contains(k))
            m_themes.insert(k, themes.int64(0));
    }
    m_themes.squeeze();
    Statement categories(connection, QStringLiteral("select cat_id, cat_name, theme_id from ")
                                         + connection.tableName(QStringLiteral("Categories")) + connection.keyOrder(QStringLiteral("Categories")));
    while (categories.step()) {
        // The theme is part of the key: one name under themes 1 and 2 makes two entries.
        const std::pair k{categories.int64(2), key(categories.value(1).toString())};
        if (!m_categories.contains(k))
            m_categories.insert(k, categories.int64(0));
    }
}

std::optional<qint64> NameIndex::theme(const QString &name) const
{
    const auto found = m_themes.constFind(key(name));
    return found == m_themes.constEnd() ? std::nullopt : std::optional(*found);
}

std::optional<qint64> NameIndex::category(qint64 themeId, const QString &name) const
{
    const auto found = m_categories.constFind({themeId, key(name)});
    return found == m_categories.constEnd() ? std::nullopt : std::optional(*found);
}

void NameIndex::addTheme(const QString &name, qint64 id)
{
    // Unlike load(), this replaces an id already held for the name.
    m_themes.insert(key(name), id);
}

void NameIndex::addCategory(qint64 themeId, const QString &name, qint64 id)
{
    m_categories.insert({themeId, key(name)}, id);
}
