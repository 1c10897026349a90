// The base's behaviours on both engines: a file, and a PostgreSQL server (the
// tests' own throwaway cluster). Each test runs once per engine; another
// program is another Connection to the same base.
#include "EngineBase.h"

#include "base/BaseCopy.h"
#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Query.h"
#include "base/QuestionExport.h"
#include "base/QuestionImport.h"
#include "base/QuestionReads.h"
#include "base/Statement.h"
#include "base/Table.h"
#include "ui/EditorFields.h"

#include <QFile>
#include <QTest>

#include <memory>

namespace {

// Theme keys 1 and 3 leave a gap, so a new key of 4 tells "past the largest" from "first free".
// Question 102 is out of play (q_en 0) and shares category 11 with 101, which lets the board's
// filter be seen.
const QString rows = QStringLiteral(
    "INSERT INTO Themes (th_id, th_name) VALUES (1, 'История');\n"
    "INSERT INTO Themes (th_id, th_name) VALUES (3, 'Варконий');\n"
    "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (10, 'Реки', 3);\n"
    "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (11, 'Горы', 3);\n"
    "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (12, 'Цари', 1);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer, q_en) VALUES"
    " (100, 'Самая длинная река?', 10, 100, 'Нил', 1);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer, q_en) VALUES"
    " (101, 'Самая высокая гора?', 11, 200, 'Эверест', 1);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer, q_en) VALUES"
    " (102, 'Вне игры', 11, 300, 'Нет', 0);\n");

// The same words on both engines, for a changed row and a deleted one; tbQuest is the name of the
// table object.
const QString refusal = QStringLiteral("tbQuest: Record is changed or deleted by another user");

// One value read by another program's connection.
QVariant readBack(const QString &location, const QString &sql)
{
    // A connection made for this one read sees what was stored, not what the tables hold in
    // memory. Braces, because with parentheses the line would declare a function taking a
    // BaseLocation.
    Connection other{BaseLocation(location)};
    other.open();
    Statement read(other, sql);
    // A missing row gives a text of its own, so it is not mistaken for a NULL value.
    return read.step() ? read.value(0) : QVariant(QStringLiteral("(no row)"));
}

// The editor's three tables on an engine's base, opened.
struct Tables : EngineTables
{
    // Opens in the constructor, so a Tables is a program that has read the base at that moment;
    // rows that others add later show after a refresh.
    explicit Tables(const EngineBase &base) : EngineTables(base) { openAll(); }
    int field(Table &t, const char *name) { return t.fieldIndex(QString::fromLatin1(name)); }
    // Makes the row with key `key` current.
    void to(Table &t, qint64 key)
    {
        // Column 0 holds the key in each of the three tables. The rows are searched one by one,
        // since setRecNo wants a position and not a key.
        for (int row = 0; row < t.recordCount(); ++row) {
            if (t.displayValue(row, 0).toLongLong() == key) {
                t.setRecNo(row);
                return;
            }
        }
        QFAIL("no such row");
    }
};

} // namespace

class TestEngines : public QObject
{
    Q_OBJECT

private slots:
    void gameReadsTheBoard_data() { engines::engineColumn(); }
    void gameReadsTheBoard();
    void editsAreStored_data() { engines::engineColumn(); }
    void editsAreStored();
    void anotherProgramsChangeIsRefused_data();
    void anotherProgramsChangeIsRefused();
    void rowsOfAnotherProgramAppearOnRefresh_data() { engines::engineColumn(); }
    void rowsOfAnotherProgramAppearOnRefresh();
    void oddTextsAreKeptExactly_data();
    void oddTextsAreKeptExactly();
    void largePictureIsKeptExactly_data() { engines::engineColumn(); }
    void largePictureIsKeptExactly();
    void mediaIsReadWhole_data() { engines::engineColumn(); }
    void mediaIsReadWhole();
    void csvGoesInAndOut_data() { engines::engineColumn(); }
    void csvGoesInAndOut();
    void failedImportLeavesTheBase_data() { engines::engineColumn(); }
    void failedImportLeavesTheBase();
    void insertPastTheLastKeyIsRefused_data() { engines::engineColumn(); }
    void insertPastTheLastKeyIsRefused();
    void viewOpensReadOnly_data() { engines::engineColumn(); }
    void viewOpensReadOnly();
};

void TestEngines::gameReadsTheBoard()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rows);
    Connection connection(BaseLocation(base.location()));
    // A row changed keeps its place on the board (a server may move it where it stores it).
    connection.open();
    Statement(connection, QStringLiteral("update Categories set cat_name = 'Реки и озёра' where cat_id = 10")).execute();
    Query categories(connection, QStringLiteral("ADOQuery1"));
    CategoriesOfTheme(categories, 3);
    QStringList names;
    for (; !categories.eof(); categories.next())
        names << categories.fieldText(QStringLiteral("cat_name"));
    QCOMPARE(names, QStringList({"Реки и озёра", "Горы"}));

    Query questions(connection, QStringLiteral("ADOQuery2"));
    // Category 11 holds 101 (cost 200, in play) and 102 (cost 300, not), so exactly one row is
    // expected.
    EnabledQuestionsOfCategory(questions, 11);
    QVERIFY(!questions.eof());
    QCOMPARE(questions.fieldInt(QStringLiteral("q_cost")), 200);
    questions.next();
    QVERIFY(questions.eof());  // the one out of play is not on the board

    Query one(connection, QStringLiteral("ADOQuery2"));
    QuestionWithCategory(one, 100);
    QCOMPARE(one.fieldText(QStringLiteral("q_text")), QStringLiteral("Самая длинная река?"));
    QCOMPARE(one.fieldText(QStringLiteral("cat_name")), QStringLiteral("Реки и озёра"));
    QVERIFY(QuestionPicture(connection, 100).isEmpty());
}

void TestEngines::editsAreStored()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rows);
    Tables t(base);
    QVERIFY(t.quest.canModify());

    t.themes.append();
    t.themes.setValue(t.field(t.themes, "th_name"), QStringLiteral("Новая тема"));
    t.themes.post();
    // The table learns the key that the new row was given and has it in column 0 of the current
    // record after post.
    const qint64 newKey = t.themes.value(0).toLongLong();
    QCOMPARE(newKey, 4);  // past the largest key there
    QCOMPARE(readBack(base.location(), QStringLiteral("select th_name from Themes where th_id = 4")).toString(),
             QStringLiteral("Новая тема"));

    t.to(t.cat, 10);
    t.cat.edit();
    t.cat.setValue(t.field(t.cat, "cat_name"), QStringLiteral("Озёра"));
    t.cat.post();
    QCOMPARE(readBack(base.location(), QStringLiteral("select cat_name from Categories where cat_id = 10")).toString(),
             QStringLiteral("Озёра"));

    t.to(t.quest, 101);
    t.quest.edit();
    t.quest.setValue(t.field(t.quest, "q_text"), QStringLiteral("Новый текст"));
    t.quest.setValue(t.field(t.quest, "q_en"), 0);
    t.quest.post();
    // Both fields in one text, so a single read shows that the two edits of this post were stored
    // together.
    QCOMPARE(readBack(base.location(), QStringLiteral("select q_text || '/' || q_en from Questions where q_id = 101"))
                 .toString(),
             QStringLiteral("Новый текст/0"));

    t.to(t.quest, 102);
    t.quest.remove();
    QCOMPARE(readBack(base.location(), QStringLiteral("select count(*) from Questions")).toLongLong(), 2);
    QCOMPARE(t.quest.recordCount(), 2);
}

void TestEngines::anotherProgramsChangeIsRefused_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("meanwhile");  // what the other program writes
    QTest::addColumn<QString>("action");     // what this one then posts: "cost", "text" or "delete"
    // Matched by position with the names below: a write added here needs its name at the same
    // place there.
    const QStringList writes{
        QStringLiteral("update Questions set q_cost = 999 where q_id = 100"),
        QStringLiteral("update Questions set q_answer = 'Амазонка' where q_id = 100"),
        QStringLiteral("update Questions set q_text = 'Чужой текст' where q_id = 100"),
        QStringLiteral("update Questions set q_text = NULL where q_id = 100"),
        QStringLiteral("update Questions set q_img = ? where q_id = 100"),
        QStringLiteral("delete from Questions where q_id = 100")};
    const QStringList names{"cost", "answer", "text", "text to NULL", "picture", "deletion"};
    for (const QString &engine : engines::names()) {
        for (int i = 0; i < writes.size(); ++i) {
            // Six writes by three actions give 18 rows per engine. A cost posted after another
            // program changed the text is refused just as a cost after a cost, so the check covers
            // more of the row than the fields being written.
            for (const char *action : {"cost", "text", "delete"}) {
                const QString name = QStringLiteral("%1, then %2").arg(names[i], QLatin1String(action));
                QTest::newRow(engines::rowName(engine, name)) << engine << writes[i] << action;
            }
        }
    }
}

void TestEngines::anotherProgramsChangeIsRefused()
{
    QFETCH(QString, engine);
    QFETCH(QString, meanwhile);
    QFETCH(QString, action);
    EngineBase base(engine, rows);
    Tables t(base);
    t.to(t.quest, 100);
    // The record looked at as the editor does: its long values shown.
    QCOMPARE(t.quest.wholeValue(t.quest.recNo(), t.field(t.quest, "q_text")).toString(),
             QStringLiteral("Самая длинная река?"));
    {
        // In a block of its own, so the other program is gone before this one writes.
        Connection other(BaseLocation(base.location()));
        other.open();
        Statement write(other, meanwhile);
        QVariantList values;
        // The picture is the one write with a placeholder. Its length is given, 4 bytes and the 8
        // of " picture", because of the zero byte within.
        if (meanwhile.contains(u'?'))
            values << QByteArray("\xFF\xD8\xFF\x00 picture", 12);
        // Exactly one row must change; a write that missed the row would leave nothing to refuse.
        QCOMPARE(write.execute(values), 1);
    }
    // coalesce is needed for the write that sets the text to NULL, as || with a NULL gives NULL
    // for the whole. After a deletion readBack says "(no row)", and the comparison at the end then
    // shows that the row was not brought back.
    const auto stored = [&] {
        return readBack(base.location(),
                        QStringLiteral("select q_cost || '|' || coalesce(q_text, '-') || '|' || q_answer"
                                       " from Questions where q_id = 100"))
            .toString();
    };
    const QString before = stored();
    QString message;
    if (action == QLatin1String("delete")) {
        message = errorOf([&] { t.quest.remove(); });
    } else {
        t.quest.edit();
        if (action == QLatin1String("cost"))
            t.quest.setValue(t.field(t.quest, "q_cost"), 555);
        else
            t.quest.setValue(t.field(t.quest, "q_text"), QStringLiteral("Мой текст"));
        message = errorOf([&] { t.quest.post(); });
        // The host's unsaved values stay in the editor.
        QCOMPARE(t.quest.state(), Table::State::Editing);
    }
    QCOMPARE(message, refusal);
    // With "cost, then text" it stays 999|Самая длинная река?|Нил: the other program's cost, and
    // no "Мой текст".
    QCOMPARE(stored(), before);  // nothing overwritten
}

void TestEngines::rowsOfAnotherProgramAppearOnRefresh()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rows);
    Tables t(base);
    QCOMPARE(t.cat.recordCount(), 3);
    {
        Connection other(BaseLocation(base.location()));
        other.open();
        Statement(other, QStringLiteral("insert into Categories (cat_name, theme_id) values ('Моря', 3)")).execute();
        Statement(other, QStringLiteral("delete from Categories where cat_id = 12")).execute();
    }
    // The table still holds what it read. One row came and one went, so the count is 3 before and
    // after and proves nothing about the refresh; the names below do.
    QCOMPARE(t.cat.recordCount(), 3);
    t.cat.refresh();
    QCOMPARE(t.cat.recordCount(), 3);
    QStringList names;
    for (int row = 0; row < t.cat.recordCount(); ++row)
        names << t.cat.displayValue(row, t.field(t.cat, "cat_name")).toString();
    QCOMPARE(names, QStringList({"Реки", "Горы", "Моря"}));
}

void TestEngines::oddTextsAreKeptExactly_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("text");
    for (const QString &engine : engines::names()) {
        // The quotes and the -- would end a string or start a comment if the text were pasted into
        // the SQL.
        QTest::newRow(engines::rowName(engine, QStringLiteral("quotes"))) << engine << "Кто сказал \"мяу\"? О'Хара; --'";
        // Single backslashes once C++ has read the literal; the \n and \x41 in the text must stay
        // as they are and not turn into a line break and an A.
        QTest::newRow(engines::rowName(engine, QStringLiteral("backslashes"))) << engine << "C:\\путь\\n \\x41 \\\\";
        QTest::newRow(engines::rowName(engine, QStringLiteral("emoji"))) << engine << "Кот 🐈 и 👨‍👩‍👧";
        // Both the ? of this program's statements and the $1 of PostgreSQL's, which must not be
        // counted as placeholders when they come in a value.
        QTest::newRow(engines::rowName(engine, QStringLiteral("marks"))) << engine << "? $1 ?? $2 %s";
        QTest::newRow(engines::rowName(engine, QStringLiteral("line breaks"))) << engine << "Строка\r\nещё\tодна";
    }
}

void TestEngines::oddTextsAreKeptExactly()
{
    QFETCH(QString, engine);
    QFETCH(QString, text);
    EngineBase base(engine, rows);
    {
        Tables t(base);
        t.to(t.quest, 100);
        t.quest.edit();
        // The same text goes into both fields because they are read differently below: q_text
        // through wholeValue, q_answer through value.
        t.quest.setValue(t.field(t.quest, "q_text"), text);
        t.quest.setValue(t.field(t.quest, "q_answer"), text);
        t.quest.post();
        // Stored exactly: a second write of the same row passes the lock check.
        t.quest.edit();
        t.quest.setValue(t.field(t.quest, "q_cost"), 700);
        t.quest.post();
    }
    // New tables, so the texts come from the base and not from the memory of those that wrote
    // them.
    Tables again(base);
    again.to(again.quest, 100);
    QCOMPARE(again.quest.wholeValue(again.quest.recNo(), again.field(again.quest, "q_text")).toString(), text);
    QCOMPARE(again.quest.value(again.field(again.quest, "q_answer")).toString(), text);
    QCOMPARE(readBack(base.location(), QStringLiteral("select q_cost from Questions where q_id = 100")).toLongLong(),
             700);
}

void TestEngines::largePictureIsKeptExactly()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rows);
    QByteArray picture(50 * 1024 * 1024, Qt::Uninitialized);
    // The bytes follow from their position, so a piece lost or moved shows in the comparison. The
    // index is a qsizetype and not an int because i * 7919 passes 400 billion here, far beyond 32
    // bits.
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 7919) >> 3);
    {
        Tables t(base);
        t.to(t.quest, 101);
        t.quest.edit();
        t.quest.setValue(t.field(t.quest, "q_img"), picture);
        t.quest.post();
        // Shown as the editor shows it, then another program puts a smaller one in.
        QVERIFY(t.quest.wholeValue(t.quest.recNo(), t.field(t.quest, "q_img")).toByteArray() == picture);
        Connection other(BaseLocation(base.location()));
        other.open();
        Statement(other, QStringLiteral("update Questions set q_img = ? where q_id = 101")).execute({picture.left(10)});
        // The picture is not what is being edited, yet its change is enough for the new cost to be
        // refused.
        t.quest.edit();
        t.quest.setValue(t.field(t.quest, "q_cost"), 1);
        QCOMPARE(errorOf([&] { t.quest.post(); }), refusal);
        t.quest.cancel();
    }
    Connection connection(BaseLocation(base.location()));
    QCOMPARE(QuestionPicture(connection, 101), picture.left(10));
    Statement(connection, QStringLiteral("update Questions set q_img = ? where q_id = 101")).execute({picture});
    QVERIFY(QuestionPicture(connection, 101) == picture);
}

// A question's sound or video as large as the editor takes (100 MB) comes
// back whole; anything but binary data there, and a base without the column, none.
void TestEngines::mediaIsReadWhole()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rows);
    Connection connection(BaseLocation(base.location()));
    QVERIFY(QuestionMediaBytes(connection, 101).isEmpty());
    QCOMPARE(QuestionMediaSize(connection, 101), 0);
    // Closed while the other program alters the table and opened again after it, so the reads
    // below start from a table that has the column.
    connection.close();
    {
        Connection other(BaseLocation(base.location()));
        other.open();
        Statement(other, engine == QLatin1String("file") ? QStringLiteral("alter table Questions add column q_media BLOB")
                                                          : QStringLiteral("alter table Questions add column q_media bytea"))
            .execute();
    }
    QByteArray media(100 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < media.size(); ++i)
        media[i] = char((i * 7919) >> 5);
    connection.open();
    Statement(connection, QStringLiteral("update Questions set q_media = ? where q_id = 101")).execute({media});
    QVERIFY(QuestionMediaBytes(connection, 101) == media);
    QCOMPARE(QuestionMediaSize(connection, 101), media.size());
    // Question 100 has NULL there and 999 does not exist; both give 0 and empty bytes.
    QCOMPARE(QuestionMediaSize(connection, 100), 0);
    QCOMPARE(QuestionMediaSize(connection, 999), 0);
    QVERIFY(QuestionMediaBytes(connection, 100).isEmpty());
    QVERIFY(QuestionMediaBytes(connection, 999).isEmpty());
    // A server gives it in pieces of 4 MB: one byte past a piece's end, and an empty value.
    const QByteArray odd = media.left(4 * 1024 * 1024 + 1);
    // 4194305 bytes: one full piece and a second of a single byte, where an error at the border
    // would drop or repeat it.
    Statement(connection, QStringLiteral("update Questions set q_media = ? where q_id = 100")).execute({odd});
    QVERIFY(QuestionMediaBytes(connection, 100) == odd);
    Statement(connection, QStringLiteral("update Questions set q_media = ? where q_id = 100")).execute({QByteArray()});
    QCOMPARE(QuestionMediaBytes(connection, 100), QByteArray());
}

void TestEngines::csvGoesInAndOut()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rows);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.csv"));
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("theme,category,cost,question,answer,in_play\n"
               "Варконий,Реки,500,\"Кто сказал \"\"мяу\"\"?\",Кошка,1\n"
               "Новая,Звери,100,Текст с \\ и 🐈,,0\n");
    file.close();
    Connection connection(BaseLocation(base.location()));
    // Варконий and its Реки are there already and are reused; Новая and Звери are made, hence one
    // theme and one category for two questions.
    QCOMPARE(QuestionImport(connection, in).commit().text(), QStringLiteral("1 тема, 1 категория, 2 вопроса"));
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    // 4 is the key of the new theme, one past the largest there, 3.
    QCOMPARE(QuestionExport(connection).theme(4, out).text(), QStringLiteral("1 тема, 1 категория, 1 вопрос"));
    // The file read in had no mark in front and bare line feeds; the one written starts with the
    // UTF-8 mark and ends its lines with CRLF. The empty answer stays empty and the question out
    // of play has 0.
    QCOMPARE(fileContents(out), QByteArray("\xEF\xBB\xBFtheme,category,cost,question,answer,in_play\r\n"
                                           "Новая,Звери,100,Текст с \\ и 🐈,,0\r\n"));
    QCOMPARE(readBack(base.location(), QStringLiteral("select q_answer from Questions where q_cost = 500")).toString(),
             QStringLiteral("Кошка"));
}

void TestEngines::failedImportLeavesTheBase()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rows);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.csv"));
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("theme,category,cost,question\nВарконий,Реки,500,Первый\nВарконий,Реки,сто,Второй\n");
    file.close();
    Connection connection(BaseLocation(base.location()));
    QCOMPARE(errorOf([&] { QuestionImport(connection, in).commit(); }),
             QStringLiteral("Строка 3, столбец cost: «сто» — не целое число"));
    QCOMPARE(readBack(base.location(), QStringLiteral("select count(*) from Questions")).toLongLong(), 3);
    // The connection goes on working after the rolled-back transaction.
    Query categories(connection, QStringLiteral("ADOQuery1"));
    CategoriesOfTheme(categories, 3);
    QVERIFY(!categories.eof());
}

void TestEngines::insertPastTheLastKeyIsRefused()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rows);
    {
        // The largest key the table's kind of key can take, given.
        Connection other(BaseLocation(base.location()));
        other.open();
        // The two engines run out differently. On the server the sequence is moved to its last
        // value, the largest 32-bit integer, and no row is added; in the file a row takes the
        // largest 64-bit key, so the next one has none past it.
        if (base.onServer())
            QVERIFY(base.server().exec(QStringLiteral(
                "select setval(pg_get_serial_sequence('themes', 'th_id'), 2147483647)")));
        else
            Statement(other, QStringLiteral("insert into Themes values (9223372036854775807, 'Последняя')")).execute();
    }
    Tables t(base);
    // Counted after that, so it is 2 on the server and 3 in the file.
    const int count = t.themes.recordCount();
    t.themes.append();
    t.themes.setValue(t.field(t.themes, "th_name"), QStringLiteral("Новая"));
    QCOMPARE(errorOf([&] { t.themes.post(); }),
             QStringLiteral("tbThemes: Запись не сохранена: в таблице Themes больше нет свободных номеров строк"));
    // As with a refused edit, the record stays open until cancel, which takes the unsaved row out
    // of the count.
    QCOMPARE(t.themes.state(), Table::State::Inserting);
    t.themes.cancel();
    QCOMPARE(t.themes.recordCount(), count);
    QCOMPARE(readBack(base.location(), QStringLiteral("select count(*) from Themes where th_name = 'Новая'")).toLongLong(), 0);
}

void TestEngines::viewOpensReadOnly()
{
    QFETCH(QString, engine);
    // The view is made along with the rows. Of the costs 100, 200 and 300 it keeps the last two.
    EngineBase base(engine, rows + QStringLiteral("CREATE VIEW Costly AS SELECT q_id, q_cost FROM Questions WHERE q_cost >= 200;\n"));
    Connection connection(BaseLocation(base.location()));
    Table view(connection, QStringLiteral("tbCostly"), QStringLiteral("Costly"));
    view.open();
    QVERIFY(!view.canModify());
    QCOMPARE(view.recordCount(), 2);
    QCOMPARE(view.displayValue(0, 1).toLongLong(), 200);
    QCOMPARE(view.displayValue(1, 1).toLongLong(), 300);
}

// Nothing here shows a window, so a QCoreApplication will do and no display is needed.
QTEST_GUILESS_MAIN(TestEngines)
#include "tst_engines.moc"
