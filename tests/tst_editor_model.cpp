#include "TestBase.h"

#include "base/Connection.h"
#include "base/Table.h"
#include "ui/EditorFields.h"
#include "ui/TableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <memory>

using State = Table::State;
using Indicator = TableModel::Indicator;

namespace {
const QString rows = QStringLiteral(
    "INSERT INTO Themes VALUES (1, 'История');\n"
    "INSERT INTO Themes VALUES (2, 'География');\n"
    "INSERT INTO Categories VALUES (1, 'Древний мир', 1);\n"
    "INSERT INTO Categories VALUES (2, 'Реки', 2);\n"
    "INSERT INTO Categories VALUES (3, 'Сироты', 9);\n");

// The categories table as the editor has it, with the themes it looks up.
struct Tables
{
    TestBase base;
    Connection connection;
    Table themes{connection, QStringLiteral("tbThemes"), QStringLiteral("Themes")};
    Table categories{connection, QStringLiteral("tbCat"), QStringLiteral("Categories")};
    std::unique_ptr<TableModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;

    explicit Tables(bool open = true)
    {
        base.create(TestBase::schema() + rows);
        categories.setFieldList(EditorFields::categories(&themes));
        model = std::make_unique<TableModel>(&categories, EditorFields::categoryColumns());
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        if (open) {
            themes.open();
            categories.open();
        }
    }

    int nameColumn() const { return model->columnOfField(QStringLiteral("cat_name")); }
    int themeColumn() const { return model->columnOfField(QStringLiteral("l_theme")); }
    QString name(int row) const { return model->index(row, nameColumn()).data().toString(); }
    int indicator(int row) const { return model->headerData(row, Qt::Vertical, TableModel::IndicatorRole).toInt(); }
};
}

class TestEditorModel : public QObject
{
    Q_OBJECT

private slots:
    void hiddenColumnsAreLeftOut();
    void closedTableIsOneEmptyRow();
    void rowsFollowEveryTableChange();
    void theLastRecordGoingLeavesTheEmptyRow();
    void indicatorFollowsTheRecordState();
    void lookupColumnFollowsTheLookedUpTable();
    void cellTextReachesTheField_data();
    void cellTextReachesTheField();
};

void TestEditorModel::hiddenColumnsAreLeftOut()
{
    Tables t;
    QCOMPARE(t.model->columnCount(), 2);
    QCOMPARE(t.model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("cat_name"));
    QCOMPARE(t.model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("l_theme"));
    QCOMPARE(t.model->columnOfField(QStringLiteral("theme_id")), -1);
    QCOMPARE(t.model->storedWidth(t.nameColumn()), 200);
    // Still there, and set through the lookup.
    QVERIFY(t.categories.fieldIndex(QStringLiteral("theme_id")) >= 0);
    QCOMPARE(t.model->rowCount(), 3);
    QCOMPARE(t.model->index(2, t.themeColumn()).data().toString(), QString());
}

void TestEditorModel::closedTableIsOneEmptyRow()
{
    Tables t(false);
    QCOMPARE(t.model->rowCount(), 1);
    QCOMPARE(t.name(0), QString());
    QCOMPARE(t.model->flags(t.model->index(0, 0)) & Qt::ItemIsEditable, Qt::NoItemFlags);
    QCOMPARE(t.indicator(0), int(Indicator::None));
    t.themes.open();
    t.categories.open();
    QCOMPARE(t.model->rowCount(), 3);
    t.categories.close();
    QCOMPARE(t.model->rowCount(), 1);
    QCOMPARE(t.name(0), QString());
}

void TestEditorModel::rowsFollowEveryTableChange()
{
    Tables t;
    QSignalSpy inserted(t.model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(t.model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(t.model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(t.model.get(), &QAbstractItemModel::modelReset);

    t.categories.setRecNo(1);
    t.categories.insert();
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 1);
    QCOMPARE(t.model->rowCount(), 4);
    QCOMPARE(t.name(1), QString());
    QCOMPARE(t.name(2), QStringLiteral("Реки"));

    t.categories.cancel();
    QCOMPARE(removed.size(), 1);
    QCOMPARE(t.model->rowCount(), 3);

    t.categories.append();
    t.model->setCellText(t.nameColumn(), QStringLiteral("Моря"));
    QVERIFY(!changed.isEmpty());
    t.categories.post();
    QCOMPARE(t.model->rowCount(), 4);
    QCOMPARE(t.name(3), QStringLiteral("Моря"));

    t.categories.setRecNo(0);
    t.categories.remove();
    QCOMPARE(removed.size(), 2);
    QCOMPARE(t.name(0), QStringLiteral("Реки"));

    t.categories.refresh();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(t.model->rowCount(), 3);
    QCOMPARE(t.base.scalar(QStringLiteral("select count(*) from Categories")).toInt(), 3);
}

void TestEditorModel::theLastRecordGoingLeavesTheEmptyRow()
{
    Tables t;
    for (int i = 0; i < 3; ++i)
        t.categories.remove();
    QVERIFY(t.categories.isEmpty());
    QCOMPARE(t.model->rowCount(), 1);
    QCOMPARE(t.name(0), QString());
    QVERIFY(!t.model->isRecordRow(0));
    // A first record takes the empty row's place.
    t.categories.append();
    QCOMPARE(t.model->rowCount(), 1);
    QVERIFY(t.model->isRecordRow(0));
    QCOMPARE(t.indicator(0), int(Indicator::Inserting));
    t.categories.cancel();
    QCOMPARE(t.model->rowCount(), 1);
}

void TestEditorModel::indicatorFollowsTheRecordState()
{
    Tables t;
    QSignalSpy marks(t.model.get(), &QAbstractItemModel::headerDataChanged);
    QCOMPARE(t.indicator(0), int(Indicator::Browsing));
    QCOMPARE(t.indicator(1), int(Indicator::None));
    t.categories.setRecNo(1);
    QCOMPARE(t.indicator(0), int(Indicator::None));
    QCOMPARE(t.indicator(1), int(Indicator::Browsing));
    QVERIFY(!marks.isEmpty());
    t.categories.edit();
    QCOMPARE(t.indicator(1), int(Indicator::Editing));
    t.categories.cancel();
    QCOMPARE(t.indicator(1), int(Indicator::Browsing));
    t.categories.insert();
    QCOMPARE(t.indicator(1), int(Indicator::Inserting));
}

void TestEditorModel::lookupColumnFollowsTheLookedUpTable()
{
    Tables t;
    QSignalSpy changed(t.model.get(), &QAbstractItemModel::dataChanged);
    QCOMPARE(t.model->index(0, t.themeColumn()).data().toString(), QStringLiteral("История"));
    t.themes.setValue(t.themes.fieldIndex(QStringLiteral("th_name")), QStringLiteral("Древность"));
    t.themes.post();
    QVERIFY(std::any_of(changed.cbegin(), changed.cend(), [&](const QList<QVariant> &args) {
        return args.at(0).toModelIndex().column() <= t.themeColumn()
            && args.at(1).toModelIndex().column() >= t.themeColumn();
    }));
    QCOMPARE(t.model->index(0, t.themeColumn()).data().toString(), QStringLiteral("Древность"));

    // Choosing by the looked-up key shows the new name at once.
    QVERIFY(t.model->setData(t.model->index(0, t.themeColumn()), 2));
    QCOMPARE(t.categories.state(), State::Editing);
    QCOMPARE(t.model->index(0, t.themeColumn()).data().toString(), QStringLiteral("География"));
}

void TestEditorModel::cellTextReachesTheField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("text") << "Моря" << QVariant(QStringLiteral("Моря"));
    QTest::newRow("empty is no value") << "" << QVariant();
    QTest::newRow("cut to size") << QString(60, u'ы') << QVariant(QString(50, u'ы'));
}

void TestEditorModel::cellTextReachesTheField()
{
    QFETCH(QString, text);
    QFETCH(QVariant, stored);
    Tables t;
    t.model->setCellText(t.nameColumn(), text);
    t.categories.post();
    const QVariant value = t.base.scalar(QStringLiteral("select cat_name from Categories where cat_id = 1"));
    QCOMPARE(value.isNull(), stored.isNull());
    if (!stored.isNull())
        QCOMPARE(value.toString(), stored.toString());
}

QTEST_MAIN(TestEditorModel)
#include "tst_editor_model.moc"
