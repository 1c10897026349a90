// What the host reads when the question base cannot be opened: the file's full
// name, what is wrong and what to do.
#include "TestBase.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/SqliteEngine.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

class TestOpening : public QObject
{
    Q_OBJECT

private slots:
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
    Connection connection(QStringLiteral("quiz/game.mdb"));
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
