/*
 * Gives a test a temporary folder as current directory and a raw SQLite connection to the base.mdb
 * in it, apart from the program's own. SQL text of several statements is split by sqlStatements()
 * and run one by one; a single statement with values goes through prepare(), a step and a
 * finalize. raw() opens the connection at first need, and the destructor closes it, so open
 * transactions and locks last between calls. SQL failures are reported with qWarning() and a
 * false, -1, null or empty result, which the caller has to check.
 */
#include "TestBase.h"

#include "base/DataError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

QStringList sqlStatements(const QString &sql)
{
    QStringList statements;
    // A ";" followed by something else on its line does not split: "VALUES ('a;b');\nSELECT 1;\n"
    // gives two pieces, the first with its inner ";" whole.
    for (QString statement : sql.split(QRegularExpression(QStringLiteral(";\\s*\\n")), Qt::SkipEmptyParts)) {
        statement = statement.trimmed();
        // The last statement keeps its ";" when the text ends without a line break.
        if (statement.endsWith(u';'))
            statement.chop(1);
        if (!statement.isEmpty())
            statements << statement;
    }
    return statements;
}

QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DataError &e) {
        // The placeholder keeps an error with no text apart from the empty result that means no
        // error. Exceptions of other types pass through.
        return e.message().isEmpty() ? QStringLiteral("(empty message)") : e.message();
    }
    return {};
}

TestBase::TestBase()
    : m_previous(QDir::currentPath())
{
    // The old directory is already saved in m_previous, since the initialisers run before this
    // body.
    QDir::setCurrent(m_dir.path());
}

TestBase::~TestBase()
{
    // The members go after this body, so the connection is closed and the directory left before
    // m_dir removes the folder. Closing a null handle does nothing.
    sqlite3_close_v2(m_raw);
    QDir::setCurrent(m_previous);
}

QString TestBase::basePath() const
{
    return m_dir.filePath(QStringLiteral("base.mdb"));
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray fileHash(const QString &path)
{
    // An unreadable file hashes like an empty one.
    return QCryptographicHash::hash(fileContents(path), QCryptographicHash::Sha256);
}

QString TestBase::missingBaseText() const
{
    // Both paths go in through one arg() call, so a "%2" inside the first path is not taken for a
    // mark.
    return QStringLiteral(
        "Не удалось открыть базу вопросов %1: файла нет. Положите файл base.mdb в папку %2 "
        "(образец базы делает команда tarvella-make-base); перезапускать игру не нужно.")
        .arg(basePath(), dir());
}

QString TestBase::schema()
{
    // Each statement ends with ";\n", so a test can append its INSERT lines directly. Rows that
    // leave out q_en get 1.
    return QStringLiteral(
        "CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50));\n"
        "CREATE TABLE Categories (cat_id INTEGER PRIMARY KEY AUTOINCREMENT, cat_name NVARCHAR(50),"
        " theme_id INTEGER);\n"
        "CREATE TABLE Questions (q_id INTEGER PRIMARY KEY AUTOINCREMENT, q_text TEXT, category_id INTEGER,"
        " q_img BLOB, q_cost INTEGER, q_answer VARCHAR(255), q_en INTEGER DEFAULT 1);\n"
        "CREATE INDEX categories_theme ON Categories(theme_id);\n"
        "CREATE INDEX questions_category ON Questions(category_id);\n");
}

namespace {
bool fail(sqlite3 *db, const QString &sql)
{
    // The result is false whatever happened, so callers can return it or put it after "||".
    qWarning("SQL failed: %s\n  %s", db ? sqlite3_errmsg(db) : "out of memory", qPrintable(sql));
    return false;
}

// Statements split on ";" that ends a line, so text values may hold ";" inside.
bool execIn(sqlite3 *db, const QString &sql)
{
    if (!db)
        return fail(db, sql);
    // Stops at the first failure; statements already run stay in effect unless the text opened a
    // transaction.
    for (const QString &statement : sqlStatements(sql)) {
        if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail(db, statement);
    }
    return true;
}

sqlite3 *openFile(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr)
        != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails: the message is read from it
        // first, then it must still be closed.
        fail(db, path);
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

bool bindAll(sqlite3_stmt *statement, const QVariantList &values)
{
    // SQLite numbers its marks from 1, hence i + 1. Too many values make a bind fail; marks left
    // without a value read as NULL.
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        int rc;
        if (v.isNull()) {
            rc = sqlite3_bind_null(statement, i + 1);
        } else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray data = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because `data` is gone before the
            // statement is stepped.
            rc = sqlite3_bind_blob64(statement, i + 1, data.constData(), sqlite3_uint64(data.size()), SQLITE_TRANSIENT);
        } else if (v.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(statement, i + 1, v.toDouble());
        } else if (v.typeId() == QMetaType::QString) {
            const QByteArray text = v.toString().toUtf8();
            rc = sqlite3_bind_text64(statement, i + 1, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        } else {
            rc = sqlite3_bind_int64(statement, i + 1, v.toLongLong());
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

QVariant columnValue(sqlite3_stmt *statement, int column)
{
    // The kind is that of the stored value, not the column's declared type; NULL becomes an
    // invalid QVariant.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default:
        return {};
    }
}
} // namespace

sqlite3 *TestBase::raw()
{
    // A failed opening leaves m_raw null, so the next call tries again.
    if (!m_raw)
        m_raw = openFile(basePath());
    return m_raw;
}

bool TestBase::createFile(const QString &path, const QString &sql)
{
    sqlite3 *db = openFile(path);
    const bool done = execIn(db, sql + QStringLiteral("\n"));
    sqlite3_close_v2(db);
    return done;
}

bool TestBase::exec(const QString &sql)
{
    return execIn(raw(), sql);
}

void TestBase::create(const QString &sql)
{
    // A failed QVERIFY2 marks the test failed but returns from create() alone.
    QVERIFY2(exec(sql + QStringLiteral("\n")), "the test base could not be made");
}

sqlite3_stmt *TestBase::prepare(const QString &sql, const QVariantList &values)
{
    sqlite3 *db = raw();
    sqlite3_stmt *statement = nullptr;
    // The caller finalizes the statement it gets. When binding fails, the prepared statement is
    // released here, after its message was read.
    if (!db || sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK
        || !bindAll(statement, values)) {
        fail(db, sql);
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

int TestBase::write(const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *statement = prepare(sql, values);
    if (!statement)
        return -1;
    // A statement that yields a row does not reach SQLITE_DONE and counts as failed. An UPDATE
    // matching nothing gives 0, not -1.
    const bool done = sqlite3_step(statement) == SQLITE_DONE || fail(m_raw, sql);
    sqlite3_finalize(statement);
    return done ? sqlite3_changes(m_raw) : -1;
}

QList<QVariantList> TestBase::rows(const QString &sql, const QVariantList &values)
{
    QList<QVariantList> result;
    sqlite3_stmt *statement = prepare(sql, values);
    if (!statement)
        return result;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            row << columnValue(statement, i);
        result << row;
    }
    // Rows read before the error are dropped, so that a partial result does not pass for a whole
    // one.
    if (rc != SQLITE_DONE) {
        fail(m_raw, sql);
        result.clear();
    }
    sqlite3_finalize(statement);
    return result;
}

QVariantList TestBase::column(const QString &sql, const QVariantList &values)
{
    QVariantList result;
    for (const QVariantList &row : rows(sql, values))
        result << row.value(0);
    return result;
}

QVariant TestBase::scalar(const QString &sql, const QVariantList &values)
{
    const QList<QVariantList> all = rows(sql, values);
    // A NULL in the first row also gives an invalid QVariant, but without this warning.
    if (all.isEmpty()) {
        qWarning("SQL read no row: %s", qPrintable(sql));
        return {};
    }
    return all.first().value(0);
}
