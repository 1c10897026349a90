// A long value's brief (its size and first bytes) read without the rest of
// it, on the file and on the server: what it says, what it leaves unread, and
// that the lock check still refuses what another program changed meanwhile.
#include "EngineBase.h"

#include "base/Connection.h"
#include "base/Statement.h"
#include "base/Table.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

const QString rows = QStringLiteral(
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost) VALUES (100, 'Звук', 10, 100);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost) VALUES (101, 'Видео', 10, 200);\n");

const QString refusal = QStringLiteral("tbQuest: Record is changed or deleted by another user");

QString engine()
{
    QFETCH_GLOBAL(QString, engine);
    return engine;
}

// The three tables with a media column as the program's own bases have it.
void make(EngineBase &base)
{
    base.make(rows);
    QVERIFY(base.exec(base.pick(QStringLiteral("ALTER TABLE Questions ADD COLUMN q_media BLOB"),
                                QStringLiteral("ALTER TABLE Questions ADD COLUMN q_media bytea;\n"
                                               "ALTER TABLE Questions ALTER COLUMN q_media SET STORAGE EXTERNAL"))));
}

// A sound's bytes: its tag, then `size` bytes in all of a pattern that tells where each lies.
QByteArray sound(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 23);
    return bytes.replace(0, 3, "ID3");
}

// Stores `value` in question `key`'s q_media as the editor does, on a connection of its own.
void store(const EngineBase &base, qint64 row, const QVariant &value)
{
    Connection connection{BaseLocation(base.location())};
    Table quest(connection, QStringLiteral("tbQuest"), QStringLiteral("Questions"));
    quest.open();
    quest.setRecNo(int(row));
    quest.setValue(quest.fieldIndex(QStringLiteral("q_media")), value);
    quest.post();
}

struct Quest
{
    Connection connection;
    Table table{connection, QStringLiteral("tbQuest"), QStringLiteral("Questions")};
    int media = -1;
    int text = -1;

    explicit Quest(const EngineBase &base) : connection(BaseLocation(base.location()))
    {
        table.open();
        media = table.fieldIndex(QStringLiteral("q_media"));
        text = table.fieldIndex(QStringLiteral("q_text"));
    }
};

} // namespace

class TestTableBrief : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { engines::engineColumn(); }
    void storedValue_data();
    void storedValue();
    void textCountsByItsBytes();
    void editBufferIsDescribed();
    void restIsNotRead();
    void changedMeanwhileIsRefused_data();
    void changedMeanwhileIsRefused();
};

void TestTableBrief::storedValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("headBytes");
    const QByteArray large = sound(20 * 1024 * 1024);
    QTest::newRow("NULL") << QVariant() << 256;
    QTest::newRow("small, all of it") << QVariant(sound(10)) << 256;
    QTest::newRow("small, its start") << QVariant(sound(10)) << 4;
    QTest::newRow("small, no head") << QVariant(sound(10)) << 0;
    QTest::newRow("20 MB") << QVariant(large) << 256;
}

void TestTableBrief::storedValue()
{
    QFETCH(QVariant, value);
    QFETCH(int, headBytes);
    EngineBase base(engine());
    make(base);
    store(base, 1, value);

    Quest q(base);
    q.table.setRecNo(1);
    const ValueBrief brief = q.table.valueBrief(q.media, headBytes);
    const QByteArray bytes = value.toByteArray();
    QCOMPARE(brief.isNull, value.isNull());
    QCOMPARE(brief.size, bytes.size());
    QCOMPARE(brief.head, bytes.first(std::min<qsizetype>(headBytes, bytes.size())));
    // The other row's, and the same once the whole value is held.
    q.table.setRecNo(0);
    QVERIFY(q.table.valueBrief(q.media, headBytes).isNull);
    q.table.setRecNo(1);
    QCOMPARE(q.table.value(q.media).toByteArray(), bytes);
    QCOMPARE(q.table.valueBrief(q.media, headBytes).head, brief.head);
    QCOMPARE(q.table.valueBrief(q.media, headBytes).size, brief.size);
}

void TestTableBrief::textCountsByItsBytes()
{
    EngineBase base(engine());
    make(base);
    // SQLite keeps text in a binary column as it is; the server's text column stands for it there.
    QVERIFY(base.exec(base.pick(QStringLiteral("UPDATE Questions SET q_media = 'Звук ID3' WHERE q_id = 100"),
                                QStringLiteral("UPDATE Questions SET q_text = 'Звук ID3' WHERE q_id = 100"))));
    Quest q(base);
    const int field = base.onServer() ? q.text : q.media;
    const QByteArray utf8 = QStringLiteral("Звук ID3").toUtf8();
    for (const int headBytes : {3, 256}) {
        const ValueBrief brief = q.table.valueBrief(field, headBytes);
        QVERIFY(!brief.isNull);
        QCOMPARE(brief.size, utf8.size());
        QCOMPARE(brief.head, utf8.first(std::min<qsizetype>(headBytes, utf8.size())));
    }
    // A small field is described from its value.
    QCOMPARE(q.table.valueBrief(q.table.fieldIndex(QStringLiteral("q_cost")), 256).head, QByteArray("100"));
}

void TestTableBrief::editBufferIsDescribed()
{
    EngineBase base(engine());
    make(base);
    store(base, 0, sound(1000));
    Quest q(base);
    QCOMPARE(q.table.valueBrief(q.media, 8).size, 1000);
    // An unposted value, then the stored one again after cancel.
    q.table.setValue(q.media, sound(20));
    QCOMPARE(q.table.valueBrief(q.media, 8).size, 20);
    QCOMPARE(q.table.valueBrief(q.media, 8).head, sound(8));
    q.table.setValue(q.media, QVariant());
    QVERIFY(q.table.valueBrief(q.media, 8).isNull);
    q.table.cancel();
    QCOMPARE(q.table.valueBrief(q.media, 8).size, 1000);
    // A new record: NULL until given a value.
    q.table.append();
    QVERIFY(q.table.valueBrief(q.media, 8).isNull);
    q.table.setValue(q.media, sound(30));
    QCOMPARE(q.table.valueBrief(q.media, 8).size, 30);
    q.table.cancel();
    // No current record, a field out of range, a closed table.
    QVERIFY(q.table.valueBrief(-1, 8).isNull);
    QVERIFY(q.table.valueBrief(q.table.fieldCount(), 8).isNull);
    q.table.close();
    QVERIFY(q.table.valueBrief(q.media, 8).isNull);
    QVERIFY(base.exec(QStringLiteral("DELETE FROM Questions")));
    q.table.open();
    QCOMPARE(q.table.recNo(), -1);
    QVERIFY(q.table.valueBrief(q.media, 8).isNull);
}

// The brief's read (the one the table runs) never goes past the first bytes:
// on the file, a value whose tail is unreadable still gives its brief; on the
// server, it touches a few pages where reading the value whole touches all of
// them. The lock check's fingerprint reads the whole value in the base, so
// this is the read alone.
void TestTableBrief::restIsNotRead()
{
    EngineBase base(engine());
    make(base);
    QByteArray value = sound(4 * 1024 * 1024);
    const QByteArray marker("-- three megabytes in --");
    value.replace(3 * 1024 * 1024, marker.size(), marker);
    store(base, 0, value);
    Connection connection{BaseLocation(base.location())};
    connection.ensureOpen();
    const QString brief = QStringLiteral("select %1 from Questions where q_id = 100")
                              .arg(connection.briefColumns(QStringLiteral("q_media")).replace(u'?', QStringLiteral("256")));
    if (base.onServer()) {
        // The pages a statement touches, as the server counts them.
        const auto pages = [&](const QString &select) {
            const QString plan = base.scalar(QStringLiteral("explain (analyze, buffers, format json) ") + select).toString();
            const QJsonObject top = QJsonDocument::fromJson(plan.toUtf8()).array().first().toObject()[u"Plan"].toObject();
            return top[u"Shared Hit Blocks"].toInt() + top[u"Shared Read Blocks"].toInt();
        };
        const int whole = pages(QStringLiteral("select md5(q_media) from Questions where q_id = 100"));
        QVERIFY2(whole > 400, qPrintable(QString::number(whole)));
        const int read = pages(brief);
        QVERIFY2(read < 20, qPrintable(QString::number(read)));
        Statement briefRead(connection, brief);
        QVERIFY(briefRead.step());
        QCOMPARE(briefRead.int64(0), value.size());
        QCOMPARE(briefRead.value(1).toByteArray(), value.first(256));
        return;
    }
    // An overflow page well into the value points past the file's end.
    {
        QFile file(base.file().basePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qsizetype at = file.readAll().indexOf(marker);
        QVERIFY(at > 3 * 1024 * 1024);
        QVERIFY(file.seek(at - at % 4096));
        QCOMPARE(file.write("\x7F\xFF\xFF\xFF", 4), 4);
    }
    QVERIFY(!errorOf([&] {
                 Statement read(connection, QStringLiteral("select q_media from Questions where q_id = 100"));
                 read.step();
             }).isEmpty());
    const std::optional<ValueBrief> read =
        connection.readBrief(QStringLiteral("Questions"), QStringLiteral("q_media"), 100, 256);
    QVERIFY(read.has_value());
    QCOMPARE(read->size, value.size());
    QCOMPARE(read->head, value.first(256));
}

void TestTableBrief::changedMeanwhileIsRefused_data()
{
    QTest::addColumn<QString>("mine");  // what the editor then writes
    QTest::newRow("its text") << QStringLiteral("text");
    QTest::newRow("its media") << QStringLiteral("media");
    QTest::newRow("deletion") << QStringLiteral("delete");
}

// The label shows a question's brief; another program changes its media
// before the editor writes the question.
void TestTableBrief::changedMeanwhileIsRefused()
{
    QFETCH(QString, mine);
    EngineBase base(engine());
    make(base);
    store(base, 0, sound(5000));
    Quest q(base);
    QCOMPARE(q.table.valueBrief(q.media, 256).size, 5000);
    // Of the same size and start: only the whole value's print tells them apart.
    QByteArray theirs = sound(5000);
    theirs[4000] = 'Z';
    store(base, 0, theirs);

    if (mine == QLatin1String("delete")) {
        QCOMPARE(errorOf([&] { q.table.remove(); }), refusal);
    } else {
        if (mine == QLatin1String("text"))
            q.table.setValue(q.text, QStringLiteral("Моя правка"));
        else
            q.table.setValue(q.media, sound(10));
        QCOMPARE(errorOf([&] { q.table.post(); }), refusal);
        q.table.cancel();
    }
    Quest other(base);
    QCOMPARE(other.table.value(other.media).toByteArray(), theirs);
    QCOMPARE(other.table.value(other.text).toString(), QStringLiteral("Звук"));
}

QTEST_GUILESS_MAIN(TestTableBrief)
#include "tst_table_brief.moc"
