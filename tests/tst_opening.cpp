// What the host reads when the question base file cannot be opened or read:
// the file's full name, what is wrong and what to do; the file left as it was.
// All about a file by nature (the server's refusals: tst_server).
#include "TestBase.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Query.h"
#include "base/QuestionReads.h"
#include "base/engine/SqliteEngine.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

class TestOpening : public QObject
{
    Q_OBJECT

private slots:
    void missingBaseFailsAndIsNotCreated();
    void badFilesFailWithoutBeingChanged_data();
    void badFilesFailWithoutBeingChanged();
    void damagedBaseFailsWithoutBeingChanged();
    void folderInPlaceOfTheFile();
    void baseInAnotherFolderIsNamedInFull();
    void eachCauseSaysWhatToDo_data();
    void eachCauseSaysWhatToDo();
};

namespace {
QString openingError(Connection &connection)
{
    try {
        connection.open();
    } catch (const DataError &e) {
        return e.message();
    }
    return {};
}
}

// The file only: a file that is not there (a server without the base: tst_server).
void TestOpening::missingBaseFailsAndIsNotCreated()
{
    TestBase base;
    Connection connection;
    // The file's full name, what is wrong and what to do, in the host's words.
    const QString missing = QStringLiteral(
        "Не удалось открыть базу вопросов %1: файла нет. Положите файл base.mdb в папку %2 "
        "(образец базы делает команда tarvella-make-base); перезапускать игру не нужно")
        .arg(base.basePath(), base.dir());
    QCOMPARE(errorOf([&] { connection.open(); }), missing);
    QVERIFY(!connection.isOpen());
    QVERIFY(!QFile::exists(base.basePath()));

    Query query(connection, "ADOQuery1");
    QCOMPARE(errorOf([&] { CategoriesOfTheme(query, 3); }), missing);
    QVERIFY(!QFile::exists(base.basePath()));
}

// The file only: bytes in place of a base, hashed before and after.
void TestOpening::badFilesFailWithoutBeingChanged_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty file") << QByteArray() << "no such table: categories";
    // {base} stands for the base file's full name.
    const QString notABase = QStringLiteral(
        "Не удалось открыть базу вопросов {base}: это не база SQLite. Положите на место этого файла "
        "базу вопросов (образец базы делает команда tarvella-make-base)");
    QTest::newRow("text file") << QByteArray("Это не база данных, а просто текст.\n").repeated(200)
                               << notABase;
    QTest::newRow("truncated header") << QByteArray("SQLite format 3\0", 16) << notABase;
}

void TestOpening::badFilesFailWithoutBeingChanged()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    TestBase base;
    {
        QFile file(base.basePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QByteArray before = fileHash(base.basePath());
    {
        Connection connection;
        Query query(connection, "ADOQuery1");
        QCOMPARE(errorOf([&] { CategoriesOfTheme(query, 3); }),
                 QString(message).replace(QLatin1String("{base}"), base.basePath()));
        QVERIFY(!query.isOpen());
    }
    QCOMPARE(fileHash(base.basePath()), before);
    QCOMPARE(QFileInfo(base.basePath()).size(), qint64(content.size()));
}

// The file only: damaged pages of SQLite's own format.
void TestOpening::damagedBaseFailsWithoutBeingChanged()
{
    TestBase base;
    QString rows;
    for (int i = 1; i <= 400; ++i)
        rows += QStringLiteral("INSERT INTO Categories VALUES (%1, 'Категория с длинным именем %1', 3);\n").arg(i);
    base.create(TestBase::schema() + rows);
    const qint64 size = QFileInfo(base.basePath()).size();
    QVERIFY(size > 4 * 4096);
    {
        // Garble every page after the schema's, keeping the header and the schema intact.
        QFile file(base.basePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        for (qint64 page = 1; page * 4096 < size; ++page) {
            file.seek(page * 4096);
            file.write(QByteArray(4096, '\x5a'));
        }
    }
    const QByteArray before = fileHash(base.basePath());
    {
        Connection connection;
        Query query(connection, "ADOQuery1");
        QCOMPARE(errorOf([&] {
                     CategoriesOfTheme(query, 3);
                     while (!query.eof())
                         query.next();
                 }),
                 QStringLiteral("database disk image is malformed"));
        QVERIFY(!query.isOpen());
    }
    QCOMPARE(fileHash(base.basePath()), before);
}

void TestOpening::folderInPlaceOfTheFile()
{
    TestBase base;
    QVERIFY(QDir().mkdir(base.basePath()));
    Connection connection;
    QCOMPARE(openingError(connection),
             QStringLiteral("Не удалось открыть базу вопросов %1: это папка, а не файл. Положите на её "
                            "место файл базы вопросов (образец базы делает команда tarvella-make-base)")
                 .arg(base.basePath()));
    QVERIFY(!connection.isOpen());
    QVERIFY(QFileInfo(base.basePath()).isDir());
}

void TestOpening::baseInAnotherFolderIsNamedInFull()
{
    TestBase base;
    QVERIFY(QDir().mkdir(QStringLiteral("quiz")));
    Connection connection(BaseLocation(QStringLiteral("quiz/game.mdb")));
    const QString message = openingError(connection);
    QCOMPARE(message.section(QStringLiteral(": "), 0, 0),
             QStringLiteral("Не удалось открыть базу вопросов %1/quiz/game.mdb").arg(base.dir()));
    QVERIFY2(message.contains(QStringLiteral("Положите файл game.mdb в папку %1/quiz ").arg(base.dir())),
             qPrintable(message));
    QVERIFY(!QFile::exists(QStringLiteral("quiz/game.mdb")));
}

// Causes that a test run (as any user, root included) cannot bring about on a
// real file: the words chosen for the engine's result code.
void TestOpening::eachCauseSaysWhatToDo_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("engineText");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only") << SQLITE_READONLY << "attempt to write a readonly database"
        << "файл или папка {dir} закрыты для записи. Разрешите запись и повторите команду";
    QTest::newRow("read-only, extended code") << SQLITE_READONLY_ROLLBACK << "attempt to write a readonly database"
        << "файл или папка {dir} закрыты для записи. Разрешите запись и повторите команду";
    QTest::newRow("locked") << SQLITE_BUSY << "database is locked"
        << "база занята другой программой. Дождитесь, пока та закончит запись, или закройте её, "
           "и повторите команду";
    QTest::newRow("not a base") << SQLITE_NOTADB << "file is not a database"
        << "это не база SQLite. Положите на место этого файла базу вопросов "
           "(образец базы делает команда tarvella-make-base)";
    // The engine knows more than we can say: its words stay.
    QTest::newRow("damaged") << SQLITE_CORRUPT << "database disk image is malformed"
        << "database disk image is malformed";
    QTest::newRow("input and output") << SQLITE_IOERR << "disk I/O error" << "disk I/O error";
    QTest::newRow("cannot open an existing file") << SQLITE_CANTOPEN << "unable to open database file"
        << "unable to open database file";
}

void TestOpening::eachCauseSaysWhatToDo()
{
    QFETCH(int, code);
    QFETCH(QString, engineText);
    QFETCH(QString, reason);
    TestBase base;
    base.create(TestBase::schema());  // the file is there: only the code tells the cause
    QCOMPARE(SqliteEngine::openError(QStringLiteral("base.mdb"), code, engineText).message(),
             QStringLiteral("Не удалось открыть базу вопросов %1: %2")
                 .arg(base.basePath(), reason.replace(QLatin1String("{dir}"), base.dir())));
}

QTEST_GUILESS_MAIN(TestOpening)
#include "tst_opening.moc"
