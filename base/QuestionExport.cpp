#include "base/QuestionExport.h"
#include "base/Connection.h"
#include "base/CsvWriter.h"
#include "base/DataError.h"
#include "base/RecentStatement.h"
#include "base/Statement.h"

#include <QStringList>

#include <memory>

namespace {
// The shapes of the game's reads of categories and questions, with the key
// bound and in key order: the same plans, so the same order.
// The tables as the base names them (Connection::tableName) go in for "%1".
const QString categoriesSql = QStringLiteral("select cat_id, cat_name from %1 where theme_id = ?");
const QString questionsSql = QStringLiteral("select q_cost, q_text, q_answer, q_en from %1 where category_id = ?");
const QString questionsWithKindSql =
    QStringLiteral("select q_cost, q_text, q_answer, q_en, q_kind from %1 where category_id = ?");

// The word a file carries for a kind the base stores (1, 2, 3); empty for any other.
QByteArray kindWord(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::LongLong)
        return {};
    switch (stored.toLongLong()) {
    case 1:
        return QByteArrayLiteral("stake");
    case 2:
        return QByteArrayLiteral("cat");
    case 3:
        return QByteArrayLiteral("norisk");
    default:
        return {};
    }
}
}

QuestionExport::QuestionExport(Connection &connection)
    : m_connection(connection)
{
}

QuestionCounts QuestionExport::theme(qint64 themeId, const QString &path)
{
    m_connection.ensureOpen();
    return write(QStringLiteral("select th_id, th_name from %1 where th_id = ?")
                     .arg(m_connection.tableName(QStringLiteral("Themes"))),
                 {themeId}, path);
}

QuestionCounts QuestionExport::allThemes(const QString &path)
{
    m_connection.ensureOpen();
    const QString themes = QStringLiteral("Themes");
    return write(QStringLiteral("select th_id, th_name from ") + m_connection.tableName(themes)
                     + m_connection.keyOrder(themes),
                 {}, path);
}

QuestionCounts QuestionExport::write(const QString &themesSql, const QVariantList &values, const QString &path)
{
    m_connection.ensureOpen();
    Statement themes(m_connection, themesSql);
    for (int i = 0; i < values.size(); ++i)
        themes.bind(i, values.at(i));
    const QString categoryTable = QStringLiteral("categories");
    const QString questionTable = QStringLiteral("questions");
    RecentStatement categories(m_connection, categoriesSql.arg(m_connection.tableName(categoryTable))
                                                 + m_connection.keyOrder(categoryTable));
    // A base with q_kind gives each question's kind in a last column; one without writes the file as before.
    const bool withKind = m_connection.hasColumn(QStringLiteral("Questions"), QStringLiteral("q_kind"));
    RecentStatement questions(m_connection, (withKind ? questionsWithKindSql : questionsSql)
                                                    .arg(m_connection.tableName(questionTable))
                                                + m_connection.keyOrder(questionTable));

    QuestionCounts counts;
    // Opened only once the statements stand, so a base that cannot be read
    // leaves no file behind.
    std::unique_ptr<CsvWriter> out;
    QStringList header{QStringLiteral("theme"),    QStringLiteral("category"), QStringLiteral("cost"),
                       QStringLiteral("question"), QStringLiteral("answer"),   QStringLiteral("in_play")};
    if (withKind)
        header << QStringLiteral("kind");
    while (themes.step()) {
        if (!out) {
            out = std::make_unique<CsvWriter>(path);
            out->write(header);
        }
        ++counts.themes;
        categories->reset();
        categories->bind(0, themes.value(0));
        while (categories->step()) {
            ++counts.categories;
            questions->reset();
            questions->bind(0, categories->value(0));
            while (questions->step()) {
                ++counts.questions;
                const bool inPlay = questions->value(3) == QVariant(qint64(1));
                // A cost the base holds as a number is written as one; text
                // that another program stored there is a text like any other.
                const int costType = questions->value(0).typeId();
                CsvWriter::Field cost = questions->utf8(0);
                cost.isNumber = costType == QMetaType::LongLong || costType == QMetaType::Double;
                const CsvWriter::Field inPlayField = CsvWriter::Field::number(inPlay ? "1" : "0");
                if (withKind) {
                    const QByteArray kind = kindWord(questions->value(4));
                    out->write({themes.utf8(1), categories->utf8(1), cost, questions->utf8(1), questions->utf8(2),
                                inPlayField, kind});
                } else {
                    out->write({themes.utf8(1), categories->utf8(1), cost, questions->utf8(1), questions->utf8(2),
                                inPlayField});
                }
            }
        }
    }
    if (!out) {
        if (!values.isEmpty())
            throw DataError(QStringLiteral("Темы с номером %1 в базе нет").arg(values.first().toString()));
        out = std::make_unique<CsvWriter>(path);
        out->write(header);
    }
    out->commit();
    return counts;
}
