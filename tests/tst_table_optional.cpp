/*
 * Checks how a table opens when its list of wanted fields marks some of them optional, and how it
 * shortens a text to the column's size. A test creates a Questions table with varying columns,
 * gives the Table the same field list, opens it and compares the fields it ended up with. An
 * optional column that is absent or of a kind not accepted is left out, while a missing required
 * one makes open() fail. The list must be set before open(), and the base must be created before
 * that.
 */
#include "TestBase.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Table.h"

#include <QCoreApplication>
#include <QTest>

namespace {
// `extra` goes straight after the last column, so it is empty or starts with a comma.
QString questions(const QString &extra)
{
    return QStringLiteral("CREATE TABLE Questions (q_id INTEGER PRIMARY KEY AUTOINCREMENT, q_text TEXT, q_img BLOB%1);\n"
                          "INSERT INTO Questions (q_id, q_text) VALUES (1, 'Кто?');\n")
        .arg(extra);
}

WantedField wanted(const QString &name, const QList<Kind> &accepted, bool optional)
{
    WantedField field;
    field.name = name;
    field.accepted = accepted;
    field.optional = optional;
    return field;
}

// The answer is accepted as any of three text kinds, q_en as an integer alone. The first two
// fields are required.
QList<WantedField> fieldList()
{
    return {wanted(QStringLiteral("q_id"), {Kind::AutoInc}, false),
            wanted(QStringLiteral("q_img"), {Kind::Blob}, false),
            wanted(QStringLiteral("q_answer"), {Kind::Memo, Kind::String, Kind::WideString}, true),
            wanted(QStringLiteral("q_en"), {Kind::Integer}, true)};
}
}

class TestTableOptional : public QObject
{
    Q_OBJECT

private slots:
    void optionalFieldsFollowTheBase_data();
    void optionalFieldsFollowTheBase();
    void requiredFieldStillFails();
    void sizedTextIsNeverCutInsideACharacter();
};

void TestTableOptional::optionalFieldsFollowTheBase_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<int>("answerKind");   // -1: left out
    QTest::addColumn<int>("answerSize");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("both, as the sample") << ", q_answer VARCHAR(255), q_en INTEGER DEFAULT 1"
                                         << int(Kind::String) << 255 << true;
    QTest::newRow("wide answer") << ", q_answer NVARCHAR(80), q_en INTEGER" << int(Kind::WideString) << 80 << true;
    // TEXT has no length, so its size is 0, and a BOOLEAN column passes as an integer.
    QTest::newRow("long answer") << ", q_answer TEXT, q_en BOOLEAN" << int(Kind::Memo) << 0 << true;
    QTest::newRow("neither") << "" << -1 << 0 << false;
    // The column exists, but REAL is not an accepted kind: an optional field is then dropped as if
    // it were absent, with no error.
    QTest::newRow("q_en of another kind") << ", q_answer VARCHAR(255), q_en REAL" << int(Kind::String) << 255 << false;
    QTest::newRow("answer of another kind") << ", q_answer INTEGER, q_en INTEGER" << -1 << 0 << true;
}

void TestTableOptional::optionalFieldsFollowTheBase()
{
    QFETCH(QString, extra);
    QFETCH(int, answerKind);
    QFETCH(int, answerSize);
    QFETCH(bool, enabled);
    TestBase base;
    base.create(questions(extra));
    Connection connection;
    Table table(connection, QStringLiteral("tbQuest"), QStringLiteral("Questions"));
    table.setFieldList(fieldList());
    table.open();
    QVERIFY(table.isOpen());
    // The two conditions add 0 or 1 each to the two required fields: 4 for "both", 3 with one of
    // them dropped, 2 for "neither".
    QCOMPARE(table.fieldCount(), 2 + (answerKind >= 0) + enabled);
    const int answer = table.fieldIndex(QStringLiteral("q_answer"));
    QCOMPARE(answer >= 0, answerKind >= 0);
    if (answer >= 0) {
        QCOMPARE(int(table.field(answer).kind), answerKind);
        QCOMPARE(table.field(answer).size, answerSize);
    }
    QCOMPARE(table.fieldIndex(QStringLiteral("q_en")) >= 0, enabled);
    // The fields that are there are written as before.
    table.setValue(table.fieldIndex(QStringLiteral("q_img")), QByteArray("\x01\x02", 2));
    table.post();
    QCOMPARE(base.scalar(QStringLiteral("select hex(q_img) from Questions")).toString(), QStringLiteral("0102"));
}

void TestTableOptional::requiredFieldStillFails()
{
    TestBase base;
    // q_answer is there and q_img is not, so the failure comes from the required field alone.
    base.create(QStringLiteral("CREATE TABLE Questions (q_id INTEGER PRIMARY KEY, q_text TEXT, q_answer VARCHAR(255));\n"));
    Connection connection;
    Table table(connection, QStringLiteral("tbQuest"), QStringLiteral("Questions"));
    table.setFieldList(fieldList());
    try {
        table.open();
        QFAIL("opened without q_img");
    } catch (const DataError &e) {
        QCOMPARE(e.message(), QStringLiteral("tbQuest: Field 'q_img' not found"));
    }
    QVERIFY(!table.isOpen());
}

void TestTableOptional::sizedTextIsNeverCutInsideACharacter()
{
    TestBase base;
    base.create(questions(QStringLiteral(", q_answer VARCHAR(5), q_en INTEGER")));
    Connection connection;
    Table table(connection, QStringLiteral("tbQuest"), QStringLiteral("Questions"));
    table.setFieldList(fieldList());
    table.open();
    const int answer = table.fieldIndex(QStringLiteral("q_answer"));
    // Five characters as the base counts them: the emoji is one.
    table.setValue(answer, QStringLiteral("абвг😀"));
    table.post();
    QCOMPARE(base.scalar(QStringLiteral("select q_answer from Questions")).toString(), QStringLiteral("абвг😀"));
    // Six characters: the first five stay and the emoji goes whole.
    table.setValue(answer, QStringLiteral("абвгд😀"));
    table.post();
    QCOMPARE(base.scalar(QStringLiteral("select q_answer from Questions")).toString(), QStringLiteral("абвгд"));
    // The emoji is inside the limit here. Five UTF-16 units would end after "аб😀в"; five
    // characters reach one letter further, to "аб😀вг".
    table.setValue(answer, QStringLiteral("аб😀вгд"));
    table.post();
    QCOMPARE(base.scalar(QStringLiteral("select q_answer from Questions")).toString(), QStringLiteral("аб😀вг"));
    QCOMPARE(base.scalar(QStringLiteral("select length(q_answer) from Questions")).toInt(), 5);
}

QTEST_GUILESS_MAIN(TestTableOptional)
#include "tst_table_optional.moc"
