#include "base/QuestionExport.h"
#include "base/Connection.h"
#include "base/CsvWriter.h"
#include "base/DataError.h"
#include "base/Query.h"
#include "base/Statement.h"

#include <QStringList>

#include <memory>

namespace {
// The shapes of the game's reads of categories and questions, with the key
// bound: the same plans, so the same order.
const QString categoriesSql = QStringLiteral("select cat_id, cat_name from categories where theme_id = ?");
const QString questionsSql =
    QStringLiteral("select q_cost, q_text, q_answer, q_en from questions where category_id = ?");

// Hands the statement back to the connection on every way out.
struct Borrowed
{
    Connection &connection;
    std::unique_ptr<Statement> statement;
    Borrowed(Connection &c, const QString &sql) : connection(c), statement(c.statement(sql)) {}
    ~Borrowed() { connection.recycle(std::move(statement)); }
    Statement *operator->() const { return statement.get(); }
};
}

QuestionExport::QuestionExport(Connection &connection)
    : m_connection(connection)
{
}

QuestionCounts QuestionExport::theme(qint64 themeId, const QString &path)
{
    return write(QStringLiteral("select th_id, th_name from Themes where th_id = ?"), {themeId}, path);
}

QuestionCounts QuestionExport::allThemes(const QString &path)
{
    return write(QStringLiteral("select th_id, th_name from Themes"), {}, path);
}

QuestionCounts QuestionExport::write(const QString &themesSql, const QVariantList &values, const QString &path)
{
    m_connection.ensureOpen();
    Statement themes(m_connection.handle(), themesSql);
    for (int i = 0; i < values.size(); ++i)
        themes.bind(i, values.at(i));
    Borrowed categories(m_connection, categoriesSql);
    Borrowed questions(m_connection, questionsSql);

    QuestionCounts counts;
    // Opened only once the statements stand, so a base that cannot be read
    // leaves no file behind.
    std::unique_ptr<CsvWriter> out;
    QStringList row{QStringLiteral("theme"),    QStringLiteral("category"), QStringLiteral("cost"),
                    QStringLiteral("question"), QStringLiteral("answer"),   QStringLiteral("in_play")};
    while (themes.step()) {
        if (!out) {
            out = std::make_unique<CsvWriter>(path);
            out->write(row);
        }
        ++counts.themes;
        row[0] = themes.value(1).toString();
        categories->reset();
        categories->bind(0, themes.value(0));
        while (categories->step()) {
            ++counts.categories;
            row[1] = categories->value(1).toString();
            questions->reset();
            questions->bind(0, categories->value(0));
            while (questions->step()) {
                ++counts.questions;
                row[2] = valueText(questions->value(0));
                row[3] = questions->value(1).toString();
                row[4] = questions->value(2).toString();
                row[5] = questions->value(3) == QVariant(qint64(1)) ? QStringLiteral("1") : QStringLiteral("0");
                out->write(row);
            }
        }
    }
    if (!out) {
        if (!values.isEmpty())
            throw DataError(QStringLiteral("Темы с номером %1 в базе нет").arg(values.first().toString()));
        out = std::make_unique<CsvWriter>(path);
        out->write(row);
    }
    out->commit();
    return counts;
}
