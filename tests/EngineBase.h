#pragma once

// One base of either engine for the base tests that run on both: a file in the
// test's own folder, or a schema of its own on the tests' server (TestServer,
// reached through TARVELLA_TEST_SERVER). The server's tables are the ones
// TestServer::schema() makes, as a copied base has them.
#include "EditorTables.h"
#include "TestBase.h"
#include "TestServer.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace engines {

// The engines a test runs on: the file always, the server when it is there.
inline QStringList names()
{
    QStringList names{QStringLiteral("file")};
    if (TestServer::available())
        names << QStringLiteral("server");
    return names;
}

// A data row's name: the file's rows keep their names, the server's say so.
inline QByteArray rowName(const QString &engine, const QString &name)
{
    return (engine == QLatin1String("file") ? name : engine + QStringLiteral(": ") + name).toUtf8();
}

// A `_data()` table of the engine alone.
inline void engineColumn()
{
    QTest::addColumn<QString>("engine");
    for (const QString &engine : names())
        QTest::newRow(engine.toUtf8().constData()) << engine;
}

} // namespace engines

class EngineBase
{
public:
    // A place for a base, nothing in it yet: a folder without base.mdb, or a
    // schema without tables.
    explicit EngineBase(const QString &engine)
    {
        if (engine == QLatin1String("file")) {
            m_file = std::make_unique<TestBase>();
        } else {
            m_server = std::make_unique<TestServer>();
            m_folder = std::make_unique<QTemporaryDir>();
        }
    }

    // The three tables, and `rows` (INSERTs both engines read alike) in them.
    EngineBase(const QString &engine, const QString &rows) : EngineBase(engine) { make(rows); }

    // Makes the three tables with `rows` in them, the server's keys past those rows.
    void make(const QString &rows)
    {
        if (m_file) {
            m_file->create(TestBase::schema() + rows);
            return;
        }
        QVERIFY(m_server->exec(TestServer::schema() + onServer(rows)));
        QVERIFY(m_server->keysTaken());
    }

    // Tables of the test's own: `fileSql` or `serverSql`, as they are.
    EngineBase(const QString &engine, const QString &fileSql, const QString &serverSql) : EngineBase(engine)
    {
        if (m_file)
            m_file->create(fileSql);
        else
            QVERIFY(m_server->exec(serverSql));
    }

    bool onServer() const { return m_server != nullptr; }
    QString location() const { return m_server ? m_server->location() : m_file->basePath(); }
    // A folder of the test's own for the files it reads and writes: the base file's folder.
    QString dir() const { return m_server ? m_folder->path() : m_file->dir(); }
    TestBase &file() { return *m_file; }
    TestServer &server() { return *m_server; }
    // The SQL of this engine, where the two speak differently.
    const QString &pick(const QString &fileSql, const QString &serverSql) const
    {
        return m_server ? serverSql : fileSql;
    }

    // Another program's statements on a connection of its own (";" at line ends between them).
    bool exec(const QString &sql) { return m_server ? m_server->exec(onServer(sql)) : m_file->exec(sql); }
    // Rows of one read there, `values` bound to its "?" marks in order. The
    // server gives every value as text: compare them as toInt(), toString().
    QList<QVariantList> rows(const QString &sql, const QVariantList &values = {})
    {
        return m_server ? m_server->rows(numbered(sql), values) : m_file->rows(sql, values);
    }
    // What must stay as it was: the file's bytes (their hash), or every row of
    // the server's three tables, in its text form.
    QByteArray contents()
    {
        if (m_file)
            return fileHash(m_file->basePath());
        QByteArray rows;
        for (const char *table : {"themes", "categories", "questions"})
            rows += scalar(QStringLiteral("select string_agg(t::text, E'\\n' order by t::text) from %1 t")
                               .arg(QLatin1String(table))).toString().toUtf8() + '\n';
        return rows;
    }

    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        const QList<QVariantList> all = rows(sql, values);
        return all.isEmpty() || all.first().isEmpty() ? QVariant() : all.first().first();
    }

    // An integer read there, as the file gives it (qint64, NULL invalid): the
    // server's text of an integer becomes one, anything else stays as it is.
    QVariant number(const QString &sql, const QVariantList &values = {})
    {
        const QVariant value = scalar(sql, values);
        bool ok = false;
        const qint64 n = value.toString().toLongLong(&ok);
        return m_server && !value.isNull() && ok ? QVariant(n) : value;
    }

private:
    // SQLite's blob literals (x'FFD8', X'FFD8') as the server's bytea ('\xFFD8'::bytea).
    static QString onServer(QString sql)
    {
        static const QRegularExpression blob(QStringLiteral("\\b[xX]'([0-9A-Fa-f]*)'"));
        return sql.replace(blob, QStringLiteral("'\\x\\1'::bytea"));
    }
    // "?" marks as the server's "$1", "$2", ... (the tests' SQL has no "?" in its texts).
    static QString numbered(QString sql)
    {
        int n = 0;
        for (qsizetype at = sql.indexOf(u'?'); at >= 0; at = sql.indexOf(u'?', at))
            sql.replace(at, 1, QStringLiteral("$%1").arg(++n));
        return sql;
    }

    std::unique_ptr<TestBase> m_file;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<QTemporaryDir> m_folder;  // the server's test's files
};

// The editor's three tables on an engine's base, not yet opened.
struct EngineTables : EditorTables
{
    EngineTables() = default;  // on base.mdb of the current folder
    explicit EngineTables(const EngineBase &base) : EditorTables(base.location()) {}
};
