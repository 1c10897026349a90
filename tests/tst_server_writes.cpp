// Writes to a base on a PostgreSQL server: two programs on one row, a server
// stopped in the middle of an edit, a write the server refuses in an import,
// copies to the server and back.
#include "BoxRecorder.h"
#include "CsvFiles.h"
#include "ServerTables.h"

#include "base/BaseCopy.h"
#include "base/DataError.h"
#include "base/QuestionImport.h"
#include "base/Statement.h"
#include "ui/DbMemo.h"
#include "ui/DbNavigator.h"
#include "ui/EditorWindow.h"
#include "ui_EditorWindow.h"

#include <QCryptographicHash>
#include <QToolButton>
#include <QTest>

#include <algorithm>

using namespace serverTests;

// The tests share the running server but no rows: a test that needs a base makes its own
// TestServer, and the one that halts a server starts an OwnCluster. Most of them change the base
// through the program's classes, or a second process, and then read it back with plain SQL on the
// server, so what is checked is what was stored and not what the program still holds in memory.
class TestServerWrites : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Qt runs init() before every test function, so a skip here skips that test and does not
        // fail it on a machine without the server.
        if (!TestServer::available())
            QSKIP("the tests' server is not running (CTest starts it)");
        onlyGivenPasswords();
    }
    void secondProgramsPostIsRefused();
    void serverGoneInTheMiddleOfAnEdit();
    void importRefusedByTheServerLeavesTheBase();
    void reservedKeysMissRowsOthersInsert();
    void importSendsEveryCharacterAsItIs();
    void importAfterCheckTakesItsCounts_data();
    void importAfterCheckTakesItsCounts();
    void copyGoesToTheServerAndBack();
    void copyRefusesATargetWithTables();
};

void TestServerWrites::secondProgramsPostIsRefused()
{
    TestServer server;
    QVERIFY(server.exec(TestServer::schema() + rows));
    const QString writer = QCoreApplication::applicationDirPath() + QStringLiteral("/base_writer");
    QProcess first;
    // With --wait the writer prints "editing" once it holds the row, then posts when a line
    // arrives on its input. That fixes the order of the two programs without any timed sleep.
    first.start(writer, {server.location(), QStringLiteral("100"), QStringLiteral("Текст первого"), QStringLiteral("--wait")});
    // QProcess starts and reads asynchronously. Without this wait readLine() could return nothing,
    // and the second writer might run before the first has read its row.
    QVERIFY(first.waitForReadyRead(30000));
    QCOMPARE(first.readLine().trimmed(), QByteArray("editing"));
    // The second program changes the same row and posts while the first edits.
    QProcess second;
    second.start(writer, {server.location(), QStringLiteral("100"), QStringLiteral("Текст второго")});
    // The second writer must be finished before the first is let go; otherwise either of the two
    // could post first and the refusal would depend on timing.
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.readAll().trimmed(), QByteArray("posted"));
    QCOMPARE(second.exitCode(), 0);
    // The newline releases the first writer. By now the row holds the second's text, so the value
    // the first one read is stale when it posts.
    first.write("\n");
    QVERIFY(first.waitForFinished(30000));
    // The "editing" line was taken by readLine() above, so what is left of the output is the
    // refusal alone.
    QCOMPARE(QString::fromUtf8(first.readAll().trimmed()), refusal);
    QCOMPARE(first.exitCode(), 1);
    // The refused post must leave no trace: the row keeps the text of the program that posted
    // first.
    QCOMPARE(server.scalar(QStringLiteral("select q_text from questions where q_id = 100")).toString(),
             QStringLiteral("Текст второго"));
}

void TestServerWrites::serverGoneInTheMiddleOfAnEdit()
{
    // This test halts the server, so it runs a cluster of its own; halting the shared one would
    // break the tests that follow.
    OwnCluster cluster;
    QVERIFY(!cluster.uri.isEmpty());
    {
        Connection setup(BaseLocation(cluster.uri));
        setup.open();
        for (const QString &statement : setup.baseTables())
            Statement(setup, statement).execute();
        // No key is given, so the server assigns it. The single row is the record the editor
        // stands on when it opens.
        Statement(setup, QStringLiteral("insert into questions (q_text, q_cost) values ('Вопрос', 100)")).execute();
    }
    // The recorder is made before the window, so a message box shown while the editor opens is
    // caught too; the check for an empty list below depends on this order.
    BoxRecorder boxes;
    Connection connection(BaseLocation(cluster.uri));
    EditorWindow editor(connection);
    Ui::EditorWindow &ui = editor.form();
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(boxes.texts(), QStringList());
    Table &quest = editor.questionTable;
    DbNavigator *bar = nullptr;
    // The window holds more than one navigator, so the one for the question table is found by the
    // table it drives and not by its object name.
    for (DbNavigator *n : editor.findChildren<DbNavigator *>()) {
        if (n->table() == &quest)
            bar = n;
    }
    QVERIFY(bar);
    ui.DBMemo1->setFocus();
    // Ctrl+End puts the cursor after the existing text. The typed words then follow it, giving
    // "Вопрос (edited)", which is compared further down.
    QTest::keyClick(ui.DBMemo1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(ui.DBMemo1, QStringLiteral(" (edited)"));
    // Typing alone puts the table into editing; no call to edit() is made here.
    QCOMPARE(quest.state(), Table::State::Editing);

    QVERIFY(cluster.run(QStringLiteral("halt")));
    QTest::mouseClick(bar->button(DbNavigator::Button::Post), Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    const QString text = boxes.boxes().first().text;
    // Only the start and the end of the message are compared, because the reason between them is
    // not the program's own wording.
    QVERIFY2(text.startsWith(QStringLiteral("Нет связи с сервером базы вопросов %1: ").arg(cluster.where())),
             qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("Проверьте сервер и сеть: следующее действие подключится снова.")),
             qPrintable(text));
    // The host's typing is still there, unsaved.
    QCOMPARE(quest.state(), Table::State::Editing);
    QCOMPARE(ui.DBMemo1->toPlainText(), QStringLiteral("Вопрос (edited)"));

    // The same click is repeated once the server is back. The box count must stay at 1: the post
    // reconnects by itself and goes through without a second message.
    QVERIFY(cluster.run(QStringLiteral("resume")));
    QTest::mouseClick(bar->button(DbNavigator::Button::Post), Qt::LeftButton);
    QVERIFY2(boxes.count() == 1, qPrintable(boxes.texts().join(u'\n')));
    QCOMPARE(quest.state(), Table::State::Browsing);
    // A connection of its own reads the row, so the text seen is what the server has committed and
    // not what the editor still shows.
    Connection other(BaseLocation(cluster.uri));
    other.open();
    Statement read(other, QStringLiteral("select q_text from questions"));
    QVERIFY(read.step());
    QCOMPARE(read.value(0).toString(), QStringLiteral("Вопрос (edited)"));
}

void TestServerWrites::importRefusedByTheServerLeavesTheBase()
{
    TestServer server;
    QVERIFY(server.exec(TestServer::schema() + rows));
    QVERIFY(server.keysTaken());
    // Many rows, sent without waiting for each, and one the server refuses
    // (an answer longer than its column) far down.
    QTemporaryDir dir;
    QByteArray rowsOut = "theme,category,cost,question,answer\n";
    // Row 700 gets an answer of 300 characters for a column of 255; the other 999 answers are
    // empty. With the bad row this far down, hundreds of good rows have gone ahead of it.
    for (int i = 0; i < 1000; ++i)
        rowsOut += QStringLiteral("Новая,Звери,%1,Вопрос %1,%2\n").arg(i).arg(i == 700 ? QString(300, u'я') : QString()).toUtf8();
    const QString csv = writeFile(dir.filePath(QStringLiteral("q.csv")), rowsOut);
    Connection connection(BaseLocation(server.location()));
    QCOMPARE(errorOf([&] { QuestionImport(connection, csv).commit(); }),
             QStringLiteral("value too long for type character varying(255)"));
    // Still the two questions and one theme of the starting rows: the 700 good rows before the
    // refused one and the new theme were undone along with it.
    QCOMPARE(server.scalar(QStringLiteral("select count(*) from questions")).toString(), QStringLiteral("2"));
    QCOMPARE(server.scalar(QStringLiteral("select count(*) from themes")).toString(), QStringLiteral("1"));
    // The connection goes on: the same file without the long answer goes in.
    writeFile(csv, "theme,category,cost,question\nНовая,Звери,100,Вопрос\n");
    // PostgreSQL refuses further statements in a failed transaction until it is rolled back, so
    // this import on the same connection also shows that the failed one ended its transaction.
    QCOMPARE(QuestionImport(connection, csv).commit().text(), QStringLiteral("1 тема, 1 категория, 1 вопрос"));
}

void TestServerWrites::reservedKeysMissRowsOthersInsert()
{
    TestServer server;
    QVERIFY(server.exec(TestServer::schema() + rows + QStringLiteral("create table plain (id integer primary key, v text);\n")));
    QVERIFY(server.keysTaken());
    Connection connection(BaseLocation(server.location()));
    connection.open();
    QVERIFY(connection.reservesKeys());
    connection.begin();
    const QList<qint64> keys = connection.reserveKeys(QStringLiteral("Categories"), 3);
    QCOMPARE(keys.size(), 3);
    // Another author adds a category meanwhile, on a connection of its own.
    QVERIFY(server.exec(QStringLiteral("insert into categories (cat_name, theme_id) values ('Чужая', 1)")));
    // The other author's key is drawn while the three reserved ones are still unused, so a
    // reservation that merely read the highest key in the table would collide here.
    const qint64 theirs = server.scalar(QStringLiteral("select cat_id from categories where cat_name = 'Чужая'")).toLongLong();
    QVERIFY(!keys.contains(theirs));
    Statement insert(connection, QStringLiteral("insert into Categories (cat_id, cat_name, theme_id) values (?, ?, 1)"));
    // The reserved keys are written explicitly. Had the other author been given one of them, the
    // primary key would refuse the insert.
    for (qint64 key : keys)
        insert.execute({key, QStringLiteral("Своя")});
    connection.commit();
    // Four keys are three reserved ones and the other author's; category 10 belongs to the
    // starting rows and is left out.
    QCOMPARE(server.scalar(QStringLiteral("select count(distinct cat_id) from categories where cat_id <> 10")).toString(),
             QStringLiteral("4"));
    // Keys of a transaction rolled back are not given again.
    connection.begin();
    const QList<qint64> lost = connection.reserveKeys(QStringLiteral("Categories"), 2);
    connection.rollback();
    const QList<qint64> next = connection.reserveKeys(QStringLiteral("Categories"), 2);
    QCOMPARE(lost.size(), 2);
    // A sequence does not go back on rollback, so the new keys must lie past the two lost ones as
    // well as past the keys already used. The sizes are checked first because last() needs a list
    // that is not empty.
    QVERIFY(next.first() > std::max({lost.last(), theirs, keys.last()}));
    // A table whose keys no sequence gives has none ahead.
    QVERIFY(connection.reserveKeys(QStringLiteral("plain"), 2).isEmpty());
}

void TestServerWrites::importSendsEveryCharacterAsItIs()
{
    TestServer server;
    QVERIFY(server.exec(TestServer::schema() + rows));
    QVERIFY(server.keysTaken());
    QTemporaryDir dir;
    // Tabs, line ends and backslashes are what a stream of rows separates and escapes with.
    const QString csv = writeFile(dir.filePath(QStringLiteral("q.csv")),
                                  "theme,category,cost,question,answer\n"
                                  "История,Реки,300,\"a\tb\\N\\\\c\r\nd\",\\N\n"
                                  "История,Новая,,\"\\.\",\n");
    // In PostgreSQL's COPY text format \N alone means NULL and \. alone ends the data. Both stand
    // in the file as ordinary text, so an unescaped value would turn into NULL or cut the stream
    // short.
    Connection connection(BaseLocation(server.location()));
    // История and its category Реки are there already, so the count is no theme and one category,
    // Новая.
    QCOMPARE(QuestionImport(connection, csv).commit().text(), QStringLiteral("0 тем, 1 категория, 2 вопроса"));
    const QList<QVariantList> got = server.rows(QStringLiteral(
        "select q_text, q_answer, q_cost, cat_name from questions join categories on cat_id = category_id"
        " where q_id > 101 order by q_id"));
    // The size is checked before got[0] and got[1] are read, as indexing past the end of a QList
    // is not allowed.
    QCOMPARE(got.size(), 2);
    QCOMPARE(got[0], (QVariantList{QStringLiteral("a\tb\\N\\\\c\r\nd"), QStringLiteral("\\N"), QStringLiteral("300"),
                                   QStringLiteral("Реки")}));
    // The empty cost and the empty answer of the second row arrive as NULL, while \. stays a text
    // of two characters.
    QCOMPARE(got[1], (QVariantList{QStringLiteral("\\."), QVariant(), QVariant(), QStringLiteral("Новая")}));
}

void TestServerWrites::importAfterCheckTakesItsCounts_data()
{
    // "between" is the SQL another author runs after check(); "added" is what commit() must then
    // report, which may differ from what check() promised.
    QTest::addColumn<QString>("between");
    QTest::addColumn<QString>("added");
    QTest::newRow("nothing changed") << QStringLiteral("select 1") << QStringLiteral("1 тема, 2 категории, 3 вопроса");
    // More to make than check() counted: the rows beyond its keys are inserted one by one.
    QTest::newRow("a theme taken away") << QStringLiteral("delete from categories; delete from themes")
                                        << QStringLiteral("2 темы, 3 категории, 3 вопроса");
    // Less: a key reserved stays unused.
    QTest::newRow("a theme added") << QStringLiteral("insert into themes (th_name) values ('Новая')")
                                   << QStringLiteral("0 тем, 2 категории, 3 вопроса");
}

// The editor's import: check() counts, the host answers, and commit() reserves
// keys as check() counted; what another author changes in between still goes
// in whole, every question in its category and theme.
void TestServerWrites::importAfterCheckTakesItsCounts()
{
    QFETCH(QString, between);
    QFETCH(QString, added);
    TestServer server;
    QVERIFY(server.exec(TestServer::schema() + rows));
    QVERIFY(server.keysTaken());
    QTemporaryDir dir;
    const QString csv = writeFile(dir.filePath(QStringLiteral("q.csv")),
                                  "theme,category,cost,question\n"
                                  "История,Горы,100,Где Эверест?\n"
                                  "История,Реки,200,Где Нил?\n"
                                  "Новая,Звери,300,Кто мяукает?\n");
    Connection connection(BaseLocation(server.location()));
    QuestionImport import(connection, csv);
    // Новая is the one new theme; Горы and Звери are the new categories, since Реки exists under
    // История. The expected counts of the data rows start from these.
    QCOMPARE(import.check().text(), QStringLiteral("1 тема, 2 категории, 3 вопроса"));
    QVERIFY(server.exec(between));
    // The same object commits, so its earlier counts are stale on purpose. With all themes and
    // categories deleted it has to make История and Новая, and Горы, Реки and Звери: 2 themes and
    // 3 categories.
    QCOMPARE(import.commit().text(), added);
    const QList<QVariantList> got = server.rows(QStringLiteral(
        "select th_name, cat_name, q_text from questions join categories on cat_id = category_id"
        " join themes on th_id = theme_id where q_id > 101 order by q_id"));
    QCOMPARE(got, (QList<QVariantList>{
                      {QStringLiteral("История"), QStringLiteral("Горы"), QStringLiteral("Где Эверест?")},
                      {QStringLiteral("История"), QStringLiteral("Реки"), QStringLiteral("Где Нил?")},
                      {QStringLiteral("Новая"), QStringLiteral("Звери"), QStringLiteral("Кто мяукает?")}}));
    // Two themes come out of each case: one kept and one made, none kept and two made, or two kept
    // and none made.
    QCOMPARE(server.scalar(QStringLiteral("select count(*) from themes")).toString(), QStringLiteral("2"));
}

void TestServerWrites::copyGoesToTheServerAndBack()
{
    TestBase file;
    // The zero byte at the start would cut the picture to nothing wherever it was handled as a C
    // string, and the size makes it a value of some weight for both engines.
    QByteArray picture(300000, 'p');
    picture[0] = '\0';
    file.create(TestBase::schema() + rows);
    {
        Connection c(BaseLocation(file.basePath()));
        c.open();
        Statement(c, QStringLiteral("update Questions set q_img = ? where q_id = 101")).execute({picture});
    }
    TestServer server;
    const QuestionCounts there = copyBase(BaseLocation(file.basePath()), BaseLocation(server.location()));
    QCOMPARE(there.text(), QStringLiteral("1 тема, 1 категория, 2 вопроса"));
    QCOMPARE(server.scalar(QStringLiteral("select string_agg(q_id || ':' || q_text || ':' || q_answer, ',' order by q_id)"
                                          " from questions")).toString(),
             QStringLiteral("100:Самая длинная река?:Нил,101:Самая высокая гора?:Эверест"));
    // The server computes the hash of what it stored, so the bytes are compared where they lie and
    // not after another conversion on the way back.
    QCOMPARE(server.scalar(QStringLiteral("select md5(q_img) from questions where q_id = 101")).toString(),
             QString::fromLatin1(QCryptographicHash::hash(picture, QCryptographicHash::Md5).toHex()));
    // Sounds and videos, compressed already, are not compressed again by the server.
    QCOMPARE(server.scalar(QStringLiteral("select attstorage from pg_attribute"
                                          " where attrelid = 'questions'::regclass and attname = 'q_media'")).toString(),
             QStringLiteral("e"));
    // New rows get keys past the copied ones.
    QCOMPARE(server.scalar(QStringLiteral("insert into categories (cat_name) values ('Новая') returning cat_id")).toString(),
             QStringLiteral("11"));

    // The target file does not exist yet; the copy makes it. The category added just above is why
    // two categories come back where one went out.
    const QString back = file.dir() + QStringLiteral("/back.mdb");
    QCOMPARE(copyBase(BaseLocation(server.location()), BaseLocation(back)).text(), QStringLiteral("1 тема, 2 категории, 2 вопроса"));
    Connection copy{BaseLocation(back)};
    copy.open();
    Statement read(copy, QStringLiteral("select q_id, q_img from Questions order by q_id"));
    QVERIFY(read.step());
    QCOMPARE(read.int64(0), 100);
    QVERIFY(read.step());
    QCOMPARE(read.int64(0), 101);
    QVERIFY(read.value(1).toByteArray() == picture);
}

void TestServerWrites::copyRefusesATargetWithTables()
{
    TestBase file;
    file.create(TestBase::schema() + rows);
    TestServer server;
    // One table of the same name is enough for a refusal, though its columns are nothing like the
    // program's. It is created in lower case and still reported as Categories.
    QVERIFY(server.exec(QStringLiteral("create table categories (x integer)")));
    QCOMPARE(errorOf([&] { copyBase(BaseLocation(file.basePath()), BaseLocation(server.location())); }),
             QStringLiteral("В базе %1 уже есть таблица Categories: копируют только в пустую базу")
                 .arg(QStringLiteral("postgres на сервере %1:%2").arg(TestServer::socketFolder()).arg(TestServer::port())));
    // The table made by hand is still the only one, so the refused copy left none of its own
    // behind.
    QCOMPARE(server.scalar(QStringLiteral("select count(*) from pg_tables where schemaname = current_schema()")).toString(),
             QStringLiteral("1"));
    // And back: a file that holds the tables stays as it was.
    TestServer full;
    QVERIFY(full.exec(TestServer::schema() + rows));
    const QByteArray before = fileHash(file.basePath());
    QCOMPARE(errorOf([&] { copyBase(BaseLocation(full.location()), BaseLocation(file.basePath())); }),
             QStringLiteral("В базе %1 уже есть таблица Themes: копируют только в пустую базу").arg(file.basePath()));
    // Equal hashes show that not one byte of the target file changed, which a count of its rows
    // would not prove.
    QCOMPARE(fileHash(file.basePath()), before);
}

// The editor window needs a full application object, which QTEST_MAIN makes in a program built
// with Qt Widgets.
QTEST_MAIN(TestServerWrites)
#include "tst_server_writes.moc"
