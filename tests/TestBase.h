#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// Fails the test with the database's own words when an SQL step goes wrong.
#define SQL_VERIFY(query, statement)                                                        \
    do {                                                                                    \
        if (!(query).exec(statement))                                                       \
            QFAIL(qPrintable(QStringLiteral("SQL failed: %1\n  %2")                         \
                                 .arg((query).lastError().text(), QString(statement))));    \
    } while (false)

// The message of the DataError that `action` raises: empty when none is
// raised, "(empty message)" when the error says nothing.
QString errorOf(const std::function<void()> &action);

// A file's bytes ("" when it cannot be read), and their SHA-256: a file that
// must not change is hashed before and after.
QByteArray fileContents(const QString &path);
QByteArray fileHash(const QString &path);

// A window's child by its object name, or null.
template <typename T>
T *child(const QObject *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

// A folder of its own for one test, made current while the object lives, so that
// the program's relative "base.mdb" is this test's file.
class TestBase
{
public:
    TestBase();
    ~TestBase();

    TestBase(const TestBase &) = delete;
    TestBase &operator=(const TestBase &) = delete;

    QString dir() const { return m_dir.path(); }
    QString basePath() const;  // <dir>/base.mdb

    // Makes base.mdb from SQL text (statements separated by ";" at line ends).
    void create(const QString &sql);
    // The usual three tables with their kinds, empty.
    static QString schema();

    // The error box's text for this folder's base.mdb when it is missing.
    QString missingBaseText() const;

    // A second, independent connection to base.mdb, as another program would have.
    QSqlDatabase other();
    // Runs statements on the second connection; returns false and warns on failure.
    bool exec(const QString &sql);
    // One value read on the second connection (first column of the first row).
    QVariant scalar(const QString &sql);

private:
    QTemporaryDir m_dir;
    QString m_previous;
    QString m_otherName;
};
