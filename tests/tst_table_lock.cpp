// Writes under a second writer: what the lock check compares, and writes the
// base accepted without storing anything.
#include "TestBase.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Table.h"
#include "ui/EditorFields.h"

#include <QSqlQuery>
#include <QTest>

namespace {

const QString rows = QStringLiteral(
    "INSERT INTO Themes (th_id, th_name) VALUES (1, 'История');\n"
    "INSERT INTO Themes (th_id, th_name) VALUES (2, 'Наука');\n"
    "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (10, 'Реки', 1);\n"
    "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (11, 'Горы', 2);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer) VALUES"
    " (100, 'Самая длинная река?', 10, x'FFD8FF', 100, 'Нил');\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer) VALUES"
    " (101, NULL, 11, NULL, 200, 'Эверест');\n");

const QString refusal = QStringLiteral("tbQuest: Record is changed or deleted by another user");

struct Tables
{
    Connection connection;
    Table themes{connection, QStringLiteral("tbThemes"), QStringLiteral("Themes")};
    Table cat{connection, QStringLiteral("tbCat"), QStringLiteral("Categories")};
    Table quest{connection, QStringLiteral("tbQuest"), QStringLiteral("Questions")};

    Tables()
    {
        cat.setFieldList(EditorFields::categories(&themes));
        quest.setFieldList(EditorFields::questions(&cat));
        themes.open();
        cat.open();
        quest.open();
    }
};

// Every stored column of one row, as the other connection reads it, bytes exact.
QString rowDump(TestBase &base, const QString &table, qint64 key)
{
    QSqlQuery cols(base.other());
    cols.exec(QStringLiteral("select name from pragma_table_info('%1')").arg(table));
    QStringList parts;
    while (cols.next())
        parts << QStringLiteral("quote(\"%1\")").arg(cols.value(0).toString());
    QSqlQuery q(base.other());
    q.prepare(QStringLiteral("select %1 from %2 where rowid = ?").arg(parts.join(u','), table));
    q.addBindValue(key);
    if (!q.exec() || !q.next())
        return QStringLiteral("(no row)");
    QStringList values;
    for (int i = 0; i < parts.size(); ++i)
        values << q.value(i).toString();
    return values.join(u'|');
}

} // namespace

class TestTableLock : public QObject
{
    Q_OBJECT

private slots:
    void insertThatStoresNothingIsRefused_data();
    void insertThatStoresNothingIsRefused();
    void ignoredChangeOrDeletionIsRefused_data();
    void ignoredChangeOrDeletionIsRefused();
};

void TestTableLock::insertThatStoresNothingIsRefused_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("ignored before insert")
        << "CREATE TRIGGER keep_out BEFORE INSERT ON Questions BEGIN SELECT RAISE(IGNORE); END";
    QTest::newRow("removed after insert")
        << "CREATE TRIGGER take_back AFTER INSERT ON Questions BEGIN"
           " DELETE FROM Questions WHERE q_id = new.q_id; END";
}

void TestTableLock::insertThatStoresNothingIsRefused()
{
    QFETCH(QString, trigger);

    TestBase base;
    base.create(TestBase::schema() + rows);
    Tables t;
    QVERIFY(base.exec(trigger));
    const int cost = t.quest.fieldIndex(QStringLiteral("q_cost"));
    t.quest.append();
    t.quest.setValue(cost, 300);
    const QString message = errorOf([&] { t.quest.post(); });
    QCOMPARE(message, QStringLiteral("tbQuest: Запись не сохранена: база не сохранила новую строку"));
    // Still being inserted, with the user's value, and nothing made up is shown.
    QCOMPARE(t.quest.state(), Table::State::Inserting);
    QCOMPARE(t.quest.value(cost).toInt(), 300);
    QCOMPARE(t.quest.recordCount(), 3);
    QCOMPARE(base.scalar(QStringLiteral("select count(*) from Questions")).toInt(), 2);
    t.quest.cancel();
    QCOMPARE(t.quest.recordCount(), 2);
    QCOMPARE(t.quest.displayValue(1, 0).toLongLong(), 101);
}

void TestTableLock::ignoredChangeOrDeletionIsRefused_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("remove");
    QTest::newRow("change") << "CREATE TRIGGER keep BEFORE UPDATE ON Questions BEGIN SELECT RAISE(IGNORE); END"
                            << false;
    QTest::newRow("deletion") << "CREATE TRIGGER keep BEFORE DELETE ON Questions BEGIN SELECT RAISE(IGNORE); END"
                              << true;
}

void TestTableLock::ignoredChangeOrDeletionIsRefused()
{
    QFETCH(QString, trigger);
    QFETCH(bool, remove);

    TestBase base;
    base.create(TestBase::schema() + rows);
    Tables t;
    QVERIFY(base.exec(trigger));
    const QString before = rowDump(base, QStringLiteral("Questions"), 100);
    const int cost = t.quest.fieldIndex(QStringLiteral("q_cost"));
    if (remove) {
        QCOMPARE(errorOf([&] { t.quest.remove(); }), refusal);
        QCOMPARE(t.quest.recordCount(), 2);
    } else {
        t.quest.setValue(cost, 555);
        QCOMPARE(errorOf([&] { t.quest.post(); }), refusal);
        QCOMPARE(t.quest.state(), Table::State::Editing);
        QCOMPARE(t.quest.value(cost).toInt(), 555);
    }
    QCOMPARE(rowDump(base, QStringLiteral("Questions"), 100), before);
}

QTEST_GUILESS_MAIN(TestTableLock)
#include "tst_table_lock.moc"
