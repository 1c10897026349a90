// A table's declared columns on either engine: as the table declares them,
// and read anew each time, so a column another program adds is seen at the
// next opening.
#include "EngineBase.h"

#include "base/Connection.h"

namespace {
// "name:type" of each column, "*" after the row key's.
QStringList described(const QList<DeclaredColumn> &columns)
{
    QStringList out;
    for (const DeclaredColumn &c : columns)
        out << c.name.toLower() + u':' + c.type + (c.rowKey ? QStringLiteral("*") : QString());
    return out;
}
} // namespace

class TestDeclaredColumns : public QObject
{
    Q_OBJECT

private slots:
    void columnsAddedMeanwhileAreSeen_data() { engines::engineColumn(); }
    void columnsAddedMeanwhileAreSeen();
};

void TestDeclaredColumns::columnsAddedMeanwhileAreSeen()
{
    QFETCH(QString, engine);
    EngineBase base(engine, QString());
    Connection connection(BaseLocation(base.location()));
    connection.open();
    const QStringList first = described(connection.declaredColumns(QStringLiteral("Categories")));
    QCOMPARE(first, QStringList({"cat_id:INTEGER*", "cat_name:NVARCHAR(50)", "theme_id:INTEGER"}));
    // The same the second time, and a table's key known meanwhile changes nothing.
    QCOMPARE(connection.rowKey(QStringLiteral("Categories")), base.pick(QStringLiteral("rowid"), QStringLiteral("\"cat_id\"")));
    QCOMPARE(described(connection.declaredColumns(QStringLiteral("Categories"))), first);

    QVERIFY(base.exec(QStringLiteral("ALTER TABLE Categories ADD COLUMN cat_note TEXT")));
    QCOMPARE(described(connection.declaredColumns(QStringLiteral("Categories"))),
             first + QStringList{QStringLiteral("cat_note:TEXT")});
    // No such table: no columns, and none later either until it is made.
    QVERIFY(connection.declaredColumns(QStringLiteral("Notes")).isEmpty());
    QVERIFY(base.exec(QStringLiteral("CREATE TABLE Notes (note_text TEXT)")));
    QCOMPARE(described(connection.declaredColumns(QStringLiteral("Notes"))), QStringList{QStringLiteral("note_text:TEXT")});
}

QTEST_MAIN(TestDeclaredColumns)
#include "tst_declared_columns.moc"
