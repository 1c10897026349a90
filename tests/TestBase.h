#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// The message of the DataError that `action` raises: empty when none is
// raised, "(empty message)" when the error says nothing.
QString errorOf(const std::function<void()> &action);

// The statements of an SQL text, one per ";" at a line's end, without it;
// empty ones left out.
QStringList sqlStatements(const QString &sql);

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

    // Makes the file `path` from SQL text, as create() makes base.mdb; false
    // (and a warning) on failure.
    static bool createFile(const QString &path, const QString &sql);

    // Runs statements on a second connection to base.mdb of its own, with
    // SQLite's own API, as another program would; returns false and warns on
    // failure. The connection stays open, so a transaction begun here holds
    // (a lock another program keeps: "BEGIN EXCLUSIVE", later "ROLLBACK").
    bool exec(const QString &sql);
    // One statement run there, `values` bound to its "?" marks in order: the
    // number of rows it changed, or -1 (and a warning) on failure.
    int write(const QString &sql, const QVariantList &values = {});
    // Every row one statement reads there, `values` bound to its "?" marks in
    // order; empty (and a warning) on failure. Values as Statement::value gives them.
    QList<QVariantList> rows(const QString &sql, const QVariantList &values = {});
    // The first column of every row read there.
    QVariantList column(const QString &sql, const QVariantList &values = {});
    // One value read there (first column of the first row).
    QVariant scalar(const QString &sql, const QVariantList &values = {});

private:
    sqlite3 *raw();
    // `sql` prepared there with `values` bound, or null (and a warning).
    sqlite3_stmt *prepare(const QString &sql, const QVariantList &values);

    QTemporaryDir m_dir;
    QString m_previous;
    sqlite3 *m_raw = nullptr;
};
