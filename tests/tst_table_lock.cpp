// Writes under a second writer: what the lock check compares, and writes the
// base accepted without storing anything; on the file, and on the server where
// the case is not the file's own.
#include "EngineBase.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Table.h"
#include "ui/EditorFields.h"

#include <QTest>

namespace {

// Tests lean on these keys and counts: two themes, two categories, two questions. Question 100 has
// a text and a three-byte picture, question 101 has NULL in both, so the pair covers a lock on
// long values and a lock on NULL.
const QString rows = QStringLiteral(
    "INSERT INTO Themes (th_id, th_name) VALUES (1, 'История');\n"
    "INSERT INTO Themes (th_id, th_name) VALUES (2, 'Наука');\n"
    "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (10, 'Реки', 1);\n"
    "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (11, 'Горы', 2);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer) VALUES"
    " (100, 'Самая длинная река?', 10, x'FFD8FF', 100, 'Нил');\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer) VALUES"
    " (101, NULL, 11, NULL, 200, 'Эверест');\n");

// Both post() and remove() of tbQuest are held to this text, word for word; tbCat's refusal
// differs in the prefix alone.
const QString refusal = QStringLiteral("tbQuest: Record is changed or deleted by another user");

// The editor's tables, opened: on the file in the current folder, or on an engine's base.
struct Tables : EngineTables
{
    // Opens the tables at once, so the base has to exist first. A test declares its base before
    // its Tables, and the tables are then destroyed before the base.
    Tables() { openAll(); }
    explicit Tables(const EngineBase &base) : EngineTables(base) { openAll(); }
};

// A trigger that keeps a row as it was (`when`: "INSERT", "UPDATE" or "DELETE").
QString keepTrigger(const EngineBase &base, const QString &when)
{
    // RAISE(IGNORE) in SQLite, and NULL from a BEFORE row trigger in PostgreSQL, skip the row
    // without an error: the statement succeeds and touches no row. That silent success is what the
    // table has to notice. The server's text is two statements, and `when` fills the %1 of
    // whichever text was picked.
    return base.pick(QStringLiteral("CREATE TRIGGER keep BEFORE %1 ON Questions BEGIN SELECT RAISE(IGNORE); END"),
                     QStringLiteral("CREATE FUNCTION keep() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NULL; END$$;\n"
                                    "CREATE TRIGGER keep BEFORE %1 ON Questions FOR EACH ROW EXECUTE FUNCTION keep()"))
        .arg(when);
}

// Every stored column of one row, as the other connection reads it, bytes exact.
QString rowDump(TestBase &base, const QString &table, qint64 key)
{
    // quote() gives SQL literals, so values of different kinds stay apart: the bytes come out as
    // X'FFD8FF', the text of the same letters as 'FFD8FF', and a NULL as NULL rather than as an
    // empty text.
    QStringList parts;
    for (const QVariant &name : base.column(QStringLiteral("select name from pragma_table_info('%1')").arg(table)))
        parts << QStringLiteral("quote(\"%1\")").arg(name.toString());
    // The key can be looked up as rowid because an INTEGER PRIMARY KEY is another name for it; a
    // table with a different sort of key cannot be dumped this way. The local `rows` hides the
    // constant with the SQL.
    const QList<QVariantList> rows =
        base.rows(QStringLiteral("select %1 from %2 where rowid = ?").arg(parts.join(u','), table), {key});
    // A missing row has a text of its own, so a row that was deleted does not compare equal to its
    // earlier dump.
    if (rows.isEmpty())
        return QStringLiteral("(no row)");
    QStringList values;
    for (const QVariant &value : rows.first())
        values << value.toString();
    return values.join(u'|');
}

// The same on either engine: the server's row in its text form, pictures in hex.
QString rowDump(EngineBase &base, const QString &table, const QString &key, qint64 value)
{
    // The file's overload finds the row by rowid and has no need of the key column's name; the
    // server has no such column, so there `key` goes into the query.
    if (!base.onServer())
        return rowDump(base.file(), table, value);
    // The cast turns the whole row into one text without naming its columns. An invalid value is
    // read as no row found.
    const QVariant row = base.scalar(QStringLiteral("select t::text from %1 t where %2 = ?").arg(table, key), {value});
    return row.isValid() ? row.toString() : QStringLiteral("(no row)");
}

} // namespace

// Qt Test runs a slot once for each row its _data() twin adds. The tests share one pattern: open
// the tables, change the base behind their back with base.exec(), write through a table, then
// compare the message, the table's state and what the base really holds.
class TestTableLock : public QObject
{
    Q_OBJECT

private slots:
    void insertThatStoresNothingIsRefused_data();
    void insertThatStoresNothingIsRefused();
    void insertPastTheLargestKeyIsRefused_data();
    void insertPastTheLargestKeyIsRefused();
    void ignoredChangeOrDeletionIsRefused_data();
    void ignoredChangeOrDeletionIsRefused();
    void longValueChangedMeanwhileIsRefused_data();
    void longValueChangedMeanwhileIsRefused();
    // The test fetches nothing but "engine", so the shared column of engines is all the data it
    // needs.
    void untouchedLongValuesLetTheWriteThrough_data() { engines::engineColumn(); }
    void untouchedLongValuesLetTheWriteThrough();
    void wholeCharactersUpToTheSize_data();
    void wholeCharactersUpToTheSize();
    void invalidUtf8RowCanBeChangedAndDeleted_data();
    void invalidUtf8RowCanBeChangedAndDeleted();
    void invalidUtf8ChangedMeanwhileIsRefused();
};

// Two ways for an INSERT to succeed and leave no row. A trigger before it skips the row; a trigger
// after it deletes a row that really went in, so the count of inserted rows alone would not give
// the second case away.
void TestTableLock::insertThatStoresNothingIsRefused_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("trigger");  // empty: the one keepTrigger() makes
    for (const QString &engine : engines::names()) {
        const bool file = engine == QLatin1String("file");
        // The text is left empty because keepTrigger() asks for an EngineBase, and there is none
        // until the test itself runs.
        QTest::newRow(engines::rowName(engine, QStringLiteral("ignored before insert"))) << engine << QString();
        // The trigger deletes by new.q_id, the key the base has just given, so the two older
        // questions are untouched and the count in the base stays at 2.
        QTest::newRow(engines::rowName(engine, QStringLiteral("removed after insert")))
            << engine
            << (file ? QStringLiteral("CREATE TRIGGER take_back AFTER INSERT ON Questions BEGIN"
                                      " DELETE FROM Questions WHERE q_id = new.q_id; END")
                     : QStringLiteral("CREATE FUNCTION take_back() RETURNS trigger LANGUAGE plpgsql AS"
                                      " $$BEGIN DELETE FROM Questions WHERE q_id = new.q_id; RETURN NULL; END$$;\n"
                                      "CREATE TRIGGER take_back AFTER INSERT ON Questions FOR EACH ROW"
                                      " EXECUTE FUNCTION take_back()"));
    }
}

void TestTableLock::insertThatStoresNothingIsRefused()
{
    QFETCH(QString, engine);
    QFETCH(QString, trigger);

    EngineBase base(engine, rows);
    Tables t(base);
    // The trigger is made after the tables are open, so what they loaded is the plain base with
    // its two questions.
    QVERIFY(base.exec(trigger.isEmpty() ? keepTrigger(base, QStringLiteral("INSERT")) : trigger));
    const int cost = t.quest.fieldIndex(QStringLiteral("q_cost"));
    t.quest.append();
    t.quest.setValue(cost, 300);
    const QString message = errorOf([&] { t.quest.post(); });
    QCOMPARE(message, QStringLiteral("tbQuest: Запись не сохранена: база не сохранила новую строку"));
    // Still being inserted, with the user's value, and nothing made up is shown.
    QCOMPARE(t.quest.state(), Table::State::Inserting);
    QCOMPARE(t.quest.value(cost).toInt(), 300);
    // Two stored rows and the one still being inserted make 3 here, while the base itself counts
    // 2. cancel() below drops the unsaved one.
    QCOMPARE(t.quest.recordCount(), 3);
    QCOMPARE(base.scalar(QStringLiteral("select count(*) from Questions")).toInt(), 2);
    t.quest.cancel();
    QCOMPARE(t.quest.recordCount(), 2);
    // The second record is question 101 again, so nothing of the cancelled insert is left at the
    // end of the list.
    QCOMPARE(t.quest.displayValue(1, 0).toLongLong(), 101);
}

// The file only: AUTOINCREMENT's last key and the file's bytes (the server's keys: tst_engines).
void TestTableLock::insertPastTheLargestKeyIsRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");  // empty: the insert goes through
    const QString used = QStringLiteral("tbThemes: Запись не сохранена: в таблице Themes больше нет "
                                        "свободных номеров строк");
    // This is 2^63 - 1, the largest rowid SQLite has. With it taken, AUTOINCREMENT has no larger
    // key to give and the insert fails.
    QTest::newRow("the largest key in the table") << "INSERT INTO Themes VALUES (9223372036854775807, 'Последняя')"
                                                  << used;
    // AUTOINCREMENT never gives a key again, even one whose row is gone.
    QTest::newRow("the largest key given, its row deleted")
        << "INSERT INTO Themes VALUES (9223372036854775807, 'Последняя');\n"
           "DELETE FROM Themes WHERE th_id = 9223372036854775807"
        << used;
    // With ...806 taken, ...807 is still free, so this insert gets the last key there is.
    QTest::newRow("one key left") << "INSERT INTO Themes VALUES (9223372036854775806, 'Предпоследняя')" << "";
}

void TestTableLock::insertPastTheLargestKeyIsRefused()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);

    TestBase base;
    base.create(TestBase::schema() + rows);
    // The extra row has to be stored before the tables open, so that the count taken below
    // includes it: 3 themes where the row stays, 2 where it was deleted again.
    QVERIFY(base.exec(sql));
    Tables t;
    const int name = t.themes.fieldIndex(QStringLiteral("th_name"));
    const int count = t.themes.recordCount();
    t.themes.append();
    t.themes.setValue(name, QStringLiteral("Новая"));
    // Hashed after opening, append() and setValue(), so the comparison below covers post() and
    // nothing before it.
    const QByteArray before = fileHash(base.basePath());
    // For the row with no message this expects errorOf() to come back empty, that is, post()
    // raised nothing.
    QCOMPARE(errorOf([&] { t.themes.post(); }), message);
    if (message.isEmpty()) {
        // Compared as a 64-bit integer: a double cannot hold 2^63 - 1 exactly and would let a
        // neighbouring key pass.
        QCOMPARE(base.scalar(QStringLiteral("select th_id from Themes where th_name = 'Новая'")),
                 QVariant(qint64(9223372036854775807LL)));
        return;
    }
    // Still being inserted with the user's value, the base as it was.
    QCOMPARE(t.themes.state(), Table::State::Inserting);
    QCOMPARE(t.themes.value(name).toString(), QStringLiteral("Новая"));
    // Equal hashes mean the refused insert changed no byte of the file, AUTOINCREMENT's record of
    // the last key included.
    QCOMPARE(fileHash(base.basePath()), before);
    t.themes.cancel();
    QCOMPARE(t.themes.recordCount(), count);
}

void TestTableLock::ignoredChangeOrDeletionIsRefused_data()
{
    QTest::addColumn<QString>("engine");
    // Chooses both the event the trigger ignores and the call the test makes, so that the two
    // match.
    QTest::addColumn<bool>("remove");
    for (const QString &engine : engines::names()) {
        QTest::newRow(engines::rowName(engine, QStringLiteral("change"))) << engine << false;
        QTest::newRow(engines::rowName(engine, QStringLiteral("deletion"))) << engine << true;
    }
}

// The base reports success for a write it dropped. The table must treat "no row touched" as the
// lock's refusal, keep the record, and leave the user's value in the edit.
void TestTableLock::ignoredChangeOrDeletionIsRefused()
{
    QFETCH(QString, engine);
    QFETCH(bool, remove);

    EngineBase base(engine, rows);
    Tables t(base);
    QVERIFY(base.exec(keepTrigger(base, remove ? QStringLiteral("DELETE") : QStringLiteral("UPDATE"))));
    const QString before = rowDump(base, QStringLiteral("Questions"), QStringLiteral("q_id"), 100);
    // Proves the dump is a real row. Were it "(no row)", the last comparison could pass with the
    // question missing both times.
    QVERIFY(before.contains(QStringLiteral("Нил")));
    const int cost = t.quest.fieldIndex(QStringLiteral("q_cost"));
    if (remove) {
        // No move is needed first: the table opens on its first record, which is question 100.
        QCOMPARE(errorOf([&] { t.quest.remove(); }), refusal);
        QCOMPARE(t.quest.recordCount(), 2);
    } else {
        // setValue() starts the edit by itself, which is why the state is Editing after the
        // refused post() though edit() was not called.
        t.quest.setValue(cost, 555);
        QCOMPARE(errorOf([&] { t.quest.post(); }), refusal);
        QCOMPARE(t.quest.state(), Table::State::Editing);
        QCOMPARE(t.quest.value(cost).toInt(), 555);
    }
    QCOMPARE(rowDump(base, QStringLiteral("Questions"), QStringLiteral("q_id"), 100), before);
}

void TestTableLock::longValueChangedMeanwhileIsRefused_data()
{
    // Each foreign write is crossed with three actions and two moments of reading: 4 x 3 x 2 = 24
    // rows for the file, 3 x 3 x 2 = 18 for another engine.
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("looked");   // the record's long values shown before the edit began
    QTest::addColumn<QString>("action"); // "text", "cost" or "delete"
    for (const QString &engine : engines::names()) {
        const bool file = engine == QLatin1String("file");
        // The new picture differs from the old one in its last byte and has the same length, so
        // comparing lengths would not find the change.
        QStringList writes{QStringLiteral("UPDATE Questions SET q_text = 'Чужой текст' WHERE q_id = 100"),
                           QStringLiteral("UPDATE Questions SET q_text = NULL WHERE q_id = 100"),
                           QStringLiteral("UPDATE Questions SET q_img = x'FFD8FE' WHERE q_id = 100")};
        QStringList names{"text", "text to NULL", "picture"};
        // A text in a picture column: SQLite keeps any kind in any column.
        if (file) {
            // The text spells the picture's bytes in hex but is six characters long, not three
            // bytes. The lock has to see the difference in kind.
            writes << QStringLiteral("UPDATE Questions SET q_img = 'FFD8FF' WHERE q_id = 100");
            names << QStringLiteral("picture to text");
        }
        // `writes` and `names` are paired by index, so an addition to one needs its twin in the
        // other at the same place.
        for (int i = 0; i < writes.size(); ++i) {
            // "text" writes a long field itself, "cost" writes a short one and leaves the long
            // ones alone, "delete" writes no value. The foreign change must stop all three.
            for (const QString action : {"text", "cost", "delete"}) {
                QTest::newRow(engines::rowName(engine, names[i] + QStringLiteral(", shown, ") + action))
                    << engine << writes[i] << true << action;
                QTest::newRow(engines::rowName(engine, names[i] + QStringLiteral(", while editing, ") + action))
                    << engine << writes[i] << false << action;
            }
        }
    }
}

// The editor reads a question, and another program changes a long value of it
// before the change or deletion is written.
void TestTableLock::longValueChangedMeanwhileIsRefused()
{
    QFETCH(QString, engine);
    QFETCH(QString, meanwhile);
    QFETCH(bool, looked);
    QFETCH(QString, action);

    EngineBase base(engine, rows);
    Tables t(base);
    const int text = t.quest.fieldIndex(QStringLiteral("q_text"));
    const int image = t.quest.fieldIndex(QStringLiteral("q_img"));
    const int cost = t.quest.fieldIndex(QStringLiteral("q_cost"));
    // The two moments when the table can come by the old long values: when they are shown, before
    // an edit, or when the edit begins with nobody having looked at them. In the second case
    // "delete" is called with the edit still open.
    if (looked) {
        QCOMPARE(t.quest.value(text).toString(), QStringLiteral("Самая длинная река?"));
        QCOMPARE(t.quest.value(image).toByteArray(), QByteArray("\xFF\xD8\xFF"));
    } else {
        t.quest.edit();
    }
    // The foreign write has to land between the reading above and the write below. The dump is
    // taken after it, so the last line proves that their version survives, not merely that ours is
    // absent.
    QVERIFY(base.exec(meanwhile));
    const QString theirs = rowDump(base, QStringLiteral("Questions"), QStringLiteral("q_id"), 100);
    // None of the foreign writes touches q_answer, so this word shows that the row is still there.
    QVERIFY(theirs.contains(QStringLiteral("Нил")));

    if (action == QLatin1String("delete")) {
        QCOMPARE(errorOf([&] { t.quest.remove(); }), refusal);
        QCOMPARE(t.quest.recordCount(), 2);
    } else {
        const int field = action == QLatin1String("text") ? text : cost;
        // The same variant is set and later compared, so the check after the refusal is on the
        // user's own value in the user's own field.
        const QVariant mine = action == QLatin1String("text") ? QVariant(QStringLiteral("Моя правка")) : QVariant(700);
        t.quest.setValue(field, mine);
        QCOMPARE(errorOf([&] { t.quest.post(); }), refusal);
        // Still in editing with the user's values.
        QCOMPARE(t.quest.state(), Table::State::Editing);
        QCOMPARE(t.quest.value(field), mine);
    }
    QCOMPARE(rowDump(base, QStringLiteral("Questions"), QStringLiteral("q_id"), 100), theirs);
}

// The other side of the lock: a foreign change to a column outside the table's fields, and the
// table's own earlier writes, must not count as conflicts.
void TestTableLock::untouchedLongValuesLetTheWriteThrough()
{
    QFETCH(QString, engine);

    EngineBase base(engine, rows);
    Tables t(base);
    const int text = t.quest.fieldIndex(QStringLiteral("q_text"));
    const int cost = t.quest.fieldIndex(QStringLiteral("q_cost"));
    // Reads the long text before the foreign write, so the lock has an old value in hand to
    // compare.
    QVERIFY(t.quest.value(text).isValid());
    // Another program changes a column the editor does not hold: no conflict.
    QVERIFY(base.exec(QStringLiteral("UPDATE Questions SET q_answer = 'Амазонка' WHERE q_id = 100")));
    t.quest.setValue(text, QStringLiteral("Моя правка"));
    t.quest.post();
    // The second write must be compared with the text the first one stored, 'Моя правка'. Against
    // the text read at the start it would refuse the table's own change.
    t.quest.setValue(cost, 150);
    t.quest.post();
    // Two values are ours and the answer is theirs, so the writes left q_answer alone. A NULL in
    // any of the three would make the joined text NULL.
    QCOMPARE(base.scalar(QStringLiteral("select q_text || '/' || q_cost || '/' || q_answer from Questions"
                                        " where q_id = 100")).toString(),
             QStringLiteral("Моя правка/150/Амазонка"));
    // The long values shown again after the write are the new ones, and lock again.
    QCOMPARE(t.quest.value(text).toString(), QStringLiteral("Моя правка"));
    QVERIFY(base.exec(QStringLiteral("UPDATE Questions SET q_text = 'Чужой' WHERE q_id = 100")));
    QCOMPARE(errorOf([&] { t.quest.remove(); }), refusal);
    // Question 101 has NULL for its text and picture. Its deletion goes through only if the lock
    // takes NULL as equal to NULL, which a plain = in SQL does not.
    t.quest.next();
    t.quest.remove();
    QCOMPARE(base.scalar(QStringLiteral("select count(*) from Questions")).toInt(), 1);
}

void TestTableLock::wholeCharactersUpToTheSize_data()
{
    // One character, but two units in UTF-16 and four bytes in UTF-8, so the three ways of
    // counting give different answers.
    const QString emoji = QStringLiteral("😀");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    for (const QString &engine : engines::names()) {
        // Streams the engine first, in the order of the columns; the caller adds the typed and the
        // stored text.
        const auto row = [&](const char *name) -> QTestData & { return QTest::newRow(engines::rowName(engine, QString::fromUtf8(name))) << engine; };
        // 50 characters in 51 UTF-16 units: a cut at 50 units would leave half of the emoji.
        row("49 letters and an emoji") << QString(49, u'ж') + emoji << QString(49, u'ж') + emoji;
        row("50 emoji") << emoji.repeated(50) << emoji.repeated(50);
        row("49 letters and two emoji") << QString(49, u'ж') + emoji + emoji << QString(49, u'ж') + emoji;
        row("50 letters and an emoji") << QString(50, u'ж') + emoji << QString(50, u'ж');
        // 51 characters become 50, which is 100 UTF-16 units and still fits.
        row("51 emoji") << emoji.repeated(51) << emoji.repeated(50);
    }
}

// The size counts characters as the base's length() does, and no character is cut in half.
void TestTableLock::wholeCharactersUpToTheSize()
{
    QFETCH(QString, engine);
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    EngineBase base(engine, rows);
    Tables t(base);
    const int name = t.cat.fieldIndex(QStringLiteral("cat_name"));
    t.cat.setValue(name, typed);
    t.cat.post();
    // The table shows the shortened name as well, so the screen and the base agree after post().
    QCOMPARE(t.cat.displayValue(0, name).toString(), stored);
    // Compared as bytes in upper-case hex, so half a character that Qt replaced while reading
    // could not hide.
    QCOMPARE(base.scalar(base.pick(QStringLiteral("select hex(cat_name) from Categories where cat_id = 10"),
                                   QStringLiteral("select upper(encode(convert_to(cat_name, 'UTF8'), 'hex'))"
                                                  " from Categories where cat_id = 10"))).toString(),
             QString::fromLatin1(stored.toUtf8().toHex().toUpper()));
    QVERIFY(base.scalar(QStringLiteral("select length(cat_name) from Categories where cat_id = 10")).toInt() <= 50);
    // And the row stays editable.
    t.cat.setValue(t.cat.fieldIndex(QStringLiteral("theme_id")), 2);
    // This write locks on the name stored by the first one. Had the table kept the longer text as
    // typed, the row would now seem changed by somebody else.
    t.cat.post();
    t.cat.remove();
    QCOMPARE(base.scalar(QStringLiteral("select count(*) from Categories where cat_id = 10")).toInt(), 0);
}

// The file only: a server in UTF-8 refuses invalid text before it is stored.
void TestTableLock::invalidUtf8RowCanBeChangedAndDeleted_data()
{
    QTest::addColumn<QString>("bytes");  // cat_name as another program wrote it, in hex
    QTest::addColumn<QString>("action");
    // Letters and the first half of an emoji; a lone continuation byte; an overlong slash.
    for (const char *bytes : {"D0A0D0B5D0BAD0B8F09F", "41FE42", "C0AF"}) {
        // "name" writes over the invalid text, "theme" must leave it alone, "delete" removes its
        // row: 9 rows in all with the three texts.
        for (const char *action : {"name", "theme", "delete"})
            QTest::addRow("%s, %s", bytes, action) << bytes << action;
    }
}

void TestTableLock::invalidUtf8RowCanBeChangedAndDeleted()
{
    QFETCH(QString, bytes);
    QFETCH(QString, action);

    TestBase base;
    base.create(TestBase::schema() + rows);
    // The cast stores the bytes as text without checking them, and the hex keeps the statement
    // itself valid text. The tables open after it and so read the invalid name.
    QVERIFY(base.exec(QStringLiteral("UPDATE Categories SET cat_name = CAST(x'%1' AS TEXT) WHERE cat_id = 10").arg(bytes)));
    Tables t;
    const int name = t.cat.fieldIndex(QStringLiteral("cat_name"));
    const int theme = t.cat.fieldIndex(QStringLiteral("theme_id"));
    // Makes sure the name was really damaged in reading: the replacement character has other bytes
    // than those stored, so a lock that sent the decoded text back would not find the row.
    QVERIFY(t.cat.displayValue(0, name).toString().contains(QChar(QChar::ReplacementCharacter)));
    if (action == QLatin1String("delete")) {
        t.cat.remove();
        QCOMPARE(t.cat.recordCount(), 1);
        QCOMPARE(base.scalar(QStringLiteral("select count(*) from Categories where cat_id = 10")).toInt(), 0);
    } else if (action == QLatin1String("theme")) {
        // Only the theme is set. Writing the decoded name along with it would put replacement
        // characters where the old bytes were.
        t.cat.setValue(theme, 2);
        t.cat.post();
        // The name is left as it was, byte for byte.
        QCOMPARE(base.scalar(QStringLiteral("select hex(cat_name) || '/' || theme_id from Categories"
                                            " where cat_id = 10")).toString(),
                 bytes + QStringLiteral("/2"));
    } else {
        t.cat.setValue(name, QStringLiteral("Реки"));
        t.cat.post();
        QCOMPARE(base.scalar(QStringLiteral("select cat_name from Categories where cat_id = 10")).toString(),
                 QStringLiteral("Реки"));
    }
}

// Two different invalid texts read the same in Qt: the lock tells them apart by their bytes.
void TestTableLock::invalidUtf8ChangedMeanwhileIsRefused()
{
    TestBase base;
    base.create(TestBase::schema() + rows);
    QVERIFY(base.exec(QStringLiteral("UPDATE Categories SET cat_name = CAST(x'41FF' AS TEXT) WHERE cat_id = 10")));
    Tables t;
    const int name = t.cat.fieldIndex(QStringLiteral("cat_name"));
    const QString shown = t.cat.displayValue(0, name).toString();
    QVERIFY(base.exec(QStringLiteral("UPDATE Categories SET cat_name = CAST(x'41FE' AS TEXT) WHERE cat_id = 10")));
    // The premise of the test: the base now holds other bytes, yet Qt reads the same text as
    // before, so comparing texts would find no change.
    QCOMPARE(base.scalar(QStringLiteral("select cat_name from Categories where cat_id = 10")).toString(), shown);
    t.cat.setValue(t.cat.fieldIndex(QStringLiteral("theme_id")), 2);
    QCOMPARE(errorOf([&] { t.cat.post(); }), QStringLiteral("tbCat: Record is changed or deleted by another user"));
    // Ends the refused edit, so that the deletion is tried from a plain record. The bytes first
    // read still count after it, and the deletion is refused too.
    t.cat.cancel();
    QCOMPARE(errorOf([&] { t.cat.remove(); }), QStringLiteral("tbCat: Record is changed or deleted by another user"));
    QCOMPARE(base.scalar(QStringLiteral("select hex(cat_name) || '/' || theme_id from Categories"
                                        " where cat_id = 10")).toString(),
             QStringLiteral("41FE/1"));
}

// Gives a main() with no need of a display. The .moc must be included below, as the Q_OBJECT class
// is declared in a .cpp.
QTEST_GUILESS_MAIN(TestTableLock)
#include "tst_table_lock.moc"
