#pragma once

#include <QList>
#include <QString>
#include <QVariant>

struct pg_conn;

// A base of its own on the tests' PostgreSQL server for one test: a schema made
// for it, named in its URI's search path, dropped at the end. The server is the
// throwaway cluster CTest starts (tests/pg-cluster); TARVELLA_TEST_SERVER names
// the file holding its URI.
class TestServer
{
public:
    TestServer();
    ~TestServer();

    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // Whether the tests' server is there; the tests that need it skip without.
    static bool available();
    // The cluster's URI (its socket folder, trusted, database "postgres").
    static QString clusterUri();
    // The cluster's loopback address and port, where a password is asked for.
    static QString loopbackHost() { return QStringLiteral("127.0.0.1"); }
    static int port();
    // The folder of its socket: the host its URI names.
    static QString socketFolder();
    static QString password();

    // This test's base: the cluster's URI with its schema as the search path.
    QString location() const;
    QString schemaName() const { return m_schema; }

    // The three tables in the server's types, as a club's base has them.
    static QString schema();
    // After rows were written with their keys: new rows of the three tables
    // get keys past them.
    bool keysTaken();
    // Runs statements (";" at line ends between them) in this test's schema on
    // a connection of its own; false and a warning on failure.
    bool exec(const QString &sql);
    // Rows of one read there, `values` bound to "$1", "$2", ...; text as QString,
    // NULL as an invalid QVariant.
    QList<QVariantList> rows(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});

    // The cluster's own folder and its tool (tests/pg-cluster), for the tests
    // that stop and start a server of their own.
    static QString clusterTool();

private:
    pg_conn *m_conn = nullptr;
    QString m_schema;
};
