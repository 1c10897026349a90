#include "base/QuestionReads.h"
#include "base/Connection.h"
#include "base/Query.h"
#include "base/Statement.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <optional>
#include <utility>

// The numbers are integers formatted here, so no text from outside ever
// becomes part of a statement.

namespace {
// `sql`, a read of `table`'s rows with "%1" where the table goes, named as
// the base has it and ended so that the rows come in key order on every
// engine; the query's last result is closed first, whatever happens.
QString inKeyOrder(Query &query, const QString &sql, const QString &table)
{
    query.close();
    Connection &connection = query.connection();
    connection.ensureOpen();
    return sql.arg(connection.tableName(table)) + connection.keyOrder(table);
}
}

void CategoriesOfTheme(Query &query, qint64 themeId)
{
    query.setSql(inKeyOrder(query, QStringLiteral("select * from %1 where theme_id = ") + QString::number(themeId),
                            QStringLiteral("categories")));
    query.open();
}

void EnabledQuestionsOfCategory(Query &query, qint64 categoryId)
{
    query.setSql(inKeyOrder(query,
                            QStringLiteral("select * from %1 where category_id = ") + QString::number(categoryId)
                                + QStringLiteral(" and q_en=1"),
                            QStringLiteral("questions")));
    query.open();
}

void EnabledQuestionsOfCategories(Query &query, const QList<qint64> &categoryIds, int perCategory)
{
    // One category's read limited, for each category once: a category of
    // thousands costs no more than a row of them. The keys are bound, so a
    // board of as many rows runs the statement prepared for the last one.
    QList<qint64> ids;
    for (qint64 id : categoryIds) {
        if (!ids.contains(id))
            ids << id;
    }
    // In key order, as a file gives one category's read by itself: the limit takes the first.
    Connection &connection = query.connection();
    connection.ensureOpen();
    const QString one = QStringLiteral("select * from (select * from %1 where category_id = ? and q_en=1"
                                       " order by q_id limit %2) as c")
                            .arg(connection.tableName(QStringLiteral("questions")),
                                 QString::number(qMax(perCategory, 0)));
    QStringList reads;
    QVariantList values;
    for (qint64 id : ids) {
        reads << one;
        values << id;
    }
    if (ids.isEmpty()) {
        reads << one;
        values << QVariant();  // "= NULL": no rows, and the fields still named
    }
    query.setSql(reads.join(QStringLiteral(" union all ")));
    query.open(values);
}

void QuestionWithCategory(Query &query, qint64 questionId)
{
    Connection &connection = query.connection();
    connection.ensureOpen();
    query.setSql(QStringLiteral("select * from %1, %2 where category_id=cat_id and q_id = ")
                     .arg(connection.tableName(QStringLiteral("questions")),
                          connection.tableName(QStringLiteral("categories")))
                 + QString::number(questionId));
    query.open();
}

namespace {
// The value of an optional column of `table` for the row whose `key` is
// `id`: NULL when there is no such row, nothing when the base has no such
// column (a base made before it reads as before).
std::optional<QVariant> optionalValue(Connection &connection, const QString &table, const QString &key,
                                      const QString &column, qint64 id)
{
    connection.ensureOpen();
    if (!connection.hasColumn(table, column))
        return std::nullopt;
    // The names are this file's own, never the user's.
    std::unique_ptr<Statement> read =
        connection.statement(QStringLiteral("select %1 from %2 where %3 = ?")
                                 .arg(column, connection.tableName(table), key));
    read->bind(0, id);
    const QVariant value = read->step() ? read->value(0) : QVariant();
    connection.recycle(std::move(read));
    return value;
}

// A whole number in `value`, or `otherwise` for anything else (NULL, text, a blob).
qint64 integerOr(const std::optional<QVariant> &value, qint64 otherwise)
{
    return value && value->typeId() == QMetaType::LongLong ? value->toLongLong() : otherwise;
}
}

QByteArray QuestionPicture(Connection &connection, qint64 questionId)
{
    const std::optional<QVariant> value =
        optionalValue(connection, QStringLiteral("questions"), QStringLiteral("q_id"), QStringLiteral("q_img"), questionId);
    // Only binary data can be a picture; text or a number stored there is none.
    return value && value->typeId() == QMetaType::QByteArray ? value->toByteArray() : QByteArray();
}

namespace {
// The length of what q_media holds in the row, 0 for NULL and no row.
// length() of binary data is its bytes on either engine; SQLite reads only
// the record's header for it.
qint64 storedLength(Connection &connection, const QString &table, qint64 questionId)
{
    Statement size(connection, QStringLiteral("select length(q_media) from %1 where q_id = ?").arg(table));
    size.bind(0, questionId);
    const QVariant value = size.step() ? size.value(0) : QVariant();
    return value.typeId() == QMetaType::LongLong ? value.toLongLong() : 0;
}

// On a server a sound or video comes in pieces: libpq keeps the room its
// largest reply took for as long as the connection lasts, and a whole video's
// reply is twice its size as hex. The row's version, read before and after
// the pieces, tells a value another program changed meanwhile; it is then
// read again, and after a few tries given up on as none.
constexpr qint64 serverPiece = 4 * 1024 * 1024;

QByteArray mediaInPieces(Connection &connection, const QString &table, qint64 questionId, qint64 largest,
                         qint64 &size)
{
    Statement version(connection, QStringLiteral("select xmin::text, octet_length(q_media) from %1 where q_id = ?").arg(table));
    Statement piece(connection, QStringLiteral("select substr(q_media, ?, ?) from %1 where q_id = ?").arg(table));
    const auto readVersion = [&]() -> std::optional<std::pair<QString, qint64>> {
        version.bind(0, questionId);
        std::optional<std::pair<QString, qint64>> found;
        if (version.step() && version.value(1).typeId() == QMetaType::LongLong)
            found = std::pair(version.value(0).toString(), version.value(1).toLongLong());
        version.reset();
        return found;
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto before = readVersion();
        if (!before)
            return {};
        if (largest >= 0 && before->second > largest) {
            size = before->second;
            return {};
        }
        QByteArray bytes;
        bytes.reserve(before->second);
        for (qint64 start = 0; start < before->second; start += serverPiece) {
            piece.bind(0, start + 1);
            piece.bind(1, std::min(serverPiece, before->second - start));
            piece.bind(2, questionId);
            const QVariant value = piece.step() ? piece.value(0) : QVariant();
            piece.reset();
            // Text or a number stored there is no sound.
            if (value.typeId() != QMetaType::QByteArray)
                return {};
            bytes += value.toByteArray();
        }
        if (readVersion() == before && bytes.size() == before->second) {
            size = bytes.size();
            return bytes;
        }
    }
    return {};
}
}

qint64 QuestionMediaSize(Connection &connection, qint64 questionId)
{
    connection.ensureOpen();
    if (!connection.hasColumn(QStringLiteral("questions"), QStringLiteral("q_media")))
        return 0;
    return storedLength(connection, connection.tableName(QStringLiteral("questions")), questionId);
}

QByteArray QuestionMediaBytes(Connection &connection, qint64 questionId, qint64 largest, qint64 *size)
{
    qint64 unasked = 0;
    qint64 &found = size ? *size : unasked;
    found = 0;
    connection.ensureOpen();
    if (!connection.hasColumn(QStringLiteral("questions"), QStringLiteral("q_media")))
        return {};
    const QString table = connection.tableName(QStringLiteral("questions"));
    if (connection.location().isServer())
        return mediaInPieces(connection, table, questionId, largest, found);
    if (largest >= 0 && (found = storedLength(connection, table, questionId)) > largest)
        return {};
    Statement read(connection, QStringLiteral("select q_media from %1 where q_id = ?").arg(table));
    read.bind(0, questionId);
    const QVariant value = read.step() ? read.value(0) : QVariant();
    // Only binary data is a sound or video; text or a number stored there is none.
    const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
    found = bytes.size();
    return bytes;
}

qint64 QuestionKindOf(Connection &connection, qint64 questionId)
{
    return integerOr(optionalValue(connection, QStringLiteral("questions"), QStringLiteral("q_id"),
                                   QStringLiteral("q_kind"), questionId), 0);
}

bool QuestionPictureFirst(Connection &connection, qint64 questionId)
{
    return integerOr(optionalValue(connection, QStringLiteral("questions"), QStringLiteral("q_id"),
                                   QStringLiteral("q_img_first"), questionId), 0) == 1;
}

qint64 ThemeKindOf(Connection &connection, qint64 themeId)
{
    return integerOr(optionalValue(connection, QStringLiteral("themes"), QStringLiteral("th_id"),
                                   QStringLiteral("th_kind"), themeId), 0);
}
