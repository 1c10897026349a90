/*
 * Checks the item model that shows a Table in a grid: its rows, cell texts, record marks, signals
 * and edits. Each test builds a Tables, which creates a base with known rows, two tables, the
 * model over the categories, and Qt's model tester attached to it. The tester watches every later
 * change, so wrongly bracketed row signals fail a test that asserts nothing about them. Tests
 * change the table directly or through the model, then compare the model with the table and, after
 * a post, with the base. The model has at least one row at all times, an empty one when there is
 * no record.
 */
#include "BoxRecorder.h"
#include "DamagedBase.h"
#include "TestBase.h"

#include "base/Connection.h"
#include "base/Table.h"
#include "ui/EditorFields.h"
#include "ui/TableModel.h"

#include <QAbstractItemModelTester>
#include <QHash>
#include <QSignalSpy>
#include <QTableView>

#include <functional>
#include <memory>

using State = Table::State;
using Indicator = TableModel::Indicator;

namespace {
// The third category refers to theme 9, which does not exist, so its lookup shows no name. The two
// themes must stay the first two lines, because manyCategories() cuts them out by position.
const QString rows = QStringLiteral(
    "INSERT INTO Themes VALUES (1, 'История');\n"
    "INSERT INTO Themes VALUES (2, 'География');\n"
    "INSERT INTO Categories VALUES (1, 'Древний мир', 1);\n"
    "INSERT INTO Categories VALUES (2, 'Реки', 2);\n"
    "INSERT INTO Categories VALUES (3, 'Сироты', 9);\n");

// The two themes and `count` categories named "Категория 1", "Категория 2", ...
QString manyCategories(int count)
{
    const QString themes = rows.section(u'\n', 0, 1) + u'\n';
    // The recursion below yields 1 before it tests the limit, so a count of 0 would still insert
    // one category.
    if (count == 0)
        return themes;
    // For a count of 3 the numbers are 1, 2 and 3, and the themes 2, 1 and 2. A single statement
    // keeps the cases with 5000 rows quick to set up.
    return themes + QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
        " INSERT INTO Categories (cat_name, theme_id) SELECT 'Категория ' || i, 1 + i % 2 FROM n;\n").arg(count);
}

// The categories table as the editor has it, with the themes it looks up.
struct Tables
{
    // The order of the members matters: they are destroyed from the last to the first, so the
    // tester goes before the model, the model before the tables, and the tables before the
    // connection they were given.
    TestBase base;
    // Collects the texts of message boxes, so a test can check that none came, or exactly which
    // one.
    BoxRecorder boxes;
    Connection connection;
    // Declared before the categories, whose lookup field holds a pointer to this table.
    Table themes{connection, QStringLiteral("tbThemes"), QStringLiteral("Themes")};
    Table categories{connection, QStringLiteral("tbCat"), QStringLiteral("Categories")};
    std::unique_ptr<TableModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;

    // With open set to false both tables stay closed and the test opens them itself. The data
    // replaces the default rows and is run right after the schema.
    explicit Tables(bool open = true, const QString &data = rows)
    {
        base.create(TestBase::schema() + data);
        categories.setFieldList(EditorFields::categories(&themes));
        model = std::make_unique<TableModel>(&categories, EditorFields::categoryColumns());
        // Attached while the tables are still closed, so it also sees the change from the empty
        // row to the records. In QtTest mode a broken rule fails the running test.
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        if (open) {
            // The themes are opened first, so that their names can be looked up when the
            // categories open.
            themes.open();
            categories.open();
        }
    }

    // The columns are found by field name, since hidden fields make model columns and table fields
    // count differently.
    int nameColumn() const { return model->columnOfField(QStringLiteral("cat_name")); }
    int themeColumn() const { return model->columnOfField(QStringLiteral("l_theme")); }
    QString name(int row) const { return model->index(row, nameColumn()).data().toString(); }
    // The mark comes through the vertical header under a role of the model's own, as an int to
    // compare with an Indicator.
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
    void tableSignalsBracketItsRowChanges();
    void modelTesterOverSituations_data();
    void modelTesterOverSituations();
    void setDataTakesTheCurrentRecordOnly_data();
    void setDataTakesTheCurrentRecordOnly();
    void submitPostsAChangedRecordAndRevertCancels();
};

// A field without a visible column has no model column, and asking for it gives -1, but the table
// still has it. The lookup needs it, as theme_id is where a chosen theme is stored.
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
    // Category 3 refers to the missing theme 9: the cell is empty and not an error.
    QCOMPARE(t.model->index(2, t.themeColumn()).data().toString(), QString());
}

// The empty row of a closed table can be neither edited nor marked as current. Opening replaces it
// with the three records, and closing brings it back.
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
    // The spies are made after the tables were opened, so the reset of opening is not counted.
    QSignalSpy inserted(t.model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(t.model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(t.model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(t.model.get(), &QAbstractItemModel::modelReset);

    // insert() puts the new record in front of the current one: with record 1 current it becomes
    // row 1, and "Реки" moves from 1 to 2.
    t.categories.setRecNo(1);
    t.categories.insert();
    QCOMPARE(inserted.size(), 1);
    // The arguments of rowsInserted are the parent, the first row and the last row; index 1 is the
    // first row.
    QCOMPARE(inserted.first().at(1).toInt(), 1);
    QCOMPARE(t.model->rowCount(), 4);
    QCOMPARE(t.name(1), QString());
    QCOMPARE(t.name(2), QStringLiteral("Реки"));

    t.categories.cancel();
    QCOMPARE(removed.size(), 1);
    QCOMPARE(t.model->rowCount(), 3);

    t.categories.append();
    // Needs no row: the text goes to the current record, which is the one just appended.
    t.model->setCellText(t.nameColumn(), QStringLiteral("Моря"));
    QVERIFY(!changed.isEmpty());
    t.categories.post();
    QCOMPARE(t.model->rowCount(), 4);
    QCOMPARE(t.name(3), QStringLiteral("Моря"));

    t.categories.setRecNo(0);
    t.categories.remove();
    // The second removal; the first was the cancelled insert.
    QCOMPARE(removed.size(), 2);
    QCOMPARE(t.name(0), QStringLiteral("Реки"));

    // A refresh reports one reset instead of single row changes. Three categories plus "Моря" less
    // the deleted one leave three.
    t.categories.refresh();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(t.model->rowCount(), 3);
    QCOMPARE(t.base.scalar(QStringLiteral("select count(*) from Categories")).toInt(), 3);
}

// Between one record and none the row count stays 1, so the count cannot tell the two apart;
// isRecordRow() can.
void TestEditorModel::theLastRecordGoingLeavesTheEmptyRow()
{
    Tables t;
    // Each removal makes a remaining record current, so the same call empties the table without
    // any moves.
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

// One row at a time carries a mark, and it shows the state of the record. Moving from row 0 to row
// 1 has to clear the old mark as well as set the new one, and views learn of it through
// headerDataChanged.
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
    // The new record takes row 1, so the mark stays on that row and only changes its kind.
    t.categories.insert();
    QCOMPARE(t.indicator(1), int(Indicator::Inserting));
}

// The model listens to two tables: a new theme name has to repaint cells of categories that were
// not themselves changed.
void TestEditorModel::lookupColumnFollowsTheLookedUpTable()
{
    Tables t;
    QSignalSpy changed(t.model.get(), &QAbstractItemModel::dataChanged);
    QCOMPARE(t.model->index(0, t.themeColumn()).data().toString(), QStringLiteral("История"));
    t.themes.setValue(t.themes.fieldIndex(QStringLiteral("th_name")), QStringLiteral("Древность"));
    t.themes.post();
    // Any one signal will do if its range covers the lookup column: the arguments are the top left
    // and the bottom right index, and the column must lie between them.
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

// A null variant in the second column means that the field must be stored as null.
void TestEditorModel::cellTextReachesTheField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("text") << "Моря" << QVariant(QStringLiteral("Моря"));
    QTest::newRow("empty is no value") << "" << QVariant();
    // 60 letters are typed and the first 50 are stored, without an error.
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
    // Null is compared first, because toString() turns null into an empty string and would hide
    // the difference.
    QCOMPARE(value.isNull(), stored.isNull());
    if (!stored.isNull())
        QCOMPARE(value.toString(), stored.toString());
}

// A model has to announce a row change before the count changes and finish it afterwards. Each
// signal is therefore noted with the number of records at that moment: an insert into three rows
// must give "+? 3" and then "+ 4".
void TestEditorModel::tableSignalsBracketItsRowChanges()
{
    Tables t;
    // Each signal with the rows the table holds as it comes.
    QStringList seen;
    // Returns a slot that remembers its own mark. The table is captured by reference, so the count
    // is read when the signal comes and not when it is connected.
    const auto note = [&](const char *name) {
        return [&seen, &t, name] { seen << QStringLiteral("%1 %2").arg(name).arg(t.categories.recordCount()); };
    };
    connect(&t.categories, &Table::rowsAboutToBeInserted, this, note("+?"));
    connect(&t.categories, &Table::rowsInserted, this, note("+"));
    connect(&t.categories, &Table::rowsAboutToBeRemoved, this, note("-?"));
    connect(&t.categories, &Table::rowsRemoved, this, note("-"));
    connect(&t.categories, &Table::rowsAboutToBeReset, this, note("0?"));
    connect(&t.categories, &Table::rowsReset, this, note("0"));
    t.categories.insert();
    t.categories.cancel();
    t.categories.remove();
    // Written past the table, which gives no signal until refresh() reads the row: "0? 2", then "0
    // 3".
    QVERIFY(t.base.exec(QStringLiteral("INSERT INTO Categories (cat_name) VALUES ('Извне');\n")));
    t.categories.refresh();
    t.categories.close();
    t.categories.open();
    QCOMPARE(seen, QStringList({"+? 3", "+ 4", "-? 4", "- 3", "-? 3", "- 2", "0? 2", "0 3", "0? 3", "0 0",
                                "0? 0", "0 3"}));
}

// The steps are words looked up in the actions of the test below. Rows and stored records differ
// while an insert is not posted (4 rows, 3 stored) and when there is no record (1 row, 0 stored).
void TestEditorModel::modelTesterOverSituations_data()
{
    QTest::addColumn<int>("records");    // categories in the base
    QTest::addColumn<QString>("steps");  // done in order, through the model where it has a way
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<int>("stored");     // categories in the file afterwards

    QTest::newRow("empty") << 0 << "" << 1 << 0;
    QTest::newRow("empty, a first record") << 0 << "append type" << 1 << 0;
    QTest::newRow("empty, the first record posted") << 0 << "append type submit" << 1 << 1;
    QTest::newRow("empty, the first record cancelled") << 0 << "append type revert" << 1 << 0;
    QTest::newRow("closed") << 3 << "close" << 1 << 3;
    QTest::newRow("closed and opened") << 3 << "close open" << 3 << 3;
    QTest::newRow("one row") << 1 << "" << 1 << 1;
    QTest::newRow("one row, deleted") << 1 << "remove" << 1 << 0;
    QTest::newRow("one row, another inserted before") << 1 << "insert type submit" << 2 << 2;
    QTest::newRow("large") << 5000 << "" << 5000 << 5000;
    QTest::newRow("large, insert in the middle") << 5000 << "middle insert type submit" << 5001 << 5001;
    QTest::newRow("large, delete in the middle") << 5000 << "middle remove" << 4999 << 4999;
    // The step "elsewhere" adds two rows to the base, which the refresh then brings in.
    QTest::newRow("large, refresh") << 5000 << "elsewhere refresh" << 5002 << 5002;
    QTest::newRow("during insert") << 3 << "next insert" << 4 << 3;
    QTest::newRow("during append") << 3 << "append type" << 4 << 3;
    // An insert with nothing typed is dropped on leaving it, so neither count grows; with typed
    // text, leaving it would be a change to post.
    QTest::newRow("untouched insert left") << 3 << "insert next" << 3 << 3;
    QTest::newRow("delete") << 3 << "next remove" << 2 << 2;
    QTest::newRow("delete of the last row") << 3 << "last remove" << 2 << 2;
    QTest::newRow("delete while editing") << 3 << "next type remove" << 2 << 2;
    QTest::newRow("cancel of an insert") << 3 << "insert revert" << 3 << 3;
    QTest::newRow("cancel of a changed insert") << 3 << "next insert type revert" << 3 << 3;
    // Removing an unsaved insert takes away only the new row; the three stored ones stay.
    QTest::newRow("delete of an unsaved insert") << 3 << "insert type remove" << 3 << 3;
    QTest::newRow("refresh") << 3 << "next refresh" << 3 << 3;
    QTest::newRow("refresh with rows added elsewhere") << 3 << "elsewhere refresh" << 5 << 5;
    QTest::newRow("refresh posting a change first") << 3 << "type refresh" << 3 << 3;
    QTest::newRow("refresh that fails") << 3 << "damaged" << 3 << 3;
}

void TestEditorModel::modelTesterOverSituations()
{
    QFETCH(int, records);
    QFETCH(QString, steps);
    QFETCH(int, rowsAfter);
    QFETCH(int, stored);
    Tables t(true, manyCategories(records));
    // A view as a grid has it, standing on the current record: it asks the
    // model to submit whenever its current row changes.
    QTableView view;
    view.setModel(t.model.get());
    // The record number is raised to at least 0, so a table without a record puts the view on the
    // empty row.
    const auto follow = [&] { view.setCurrentIndex(t.model->index(std::max(t.categories.recNo(), 0), 0)); };
    follow();
    const auto current = [&] { return t.model->index(std::max(t.categories.recNo(), 0), t.nameColumn()); };
    // The lambdas capture the locals by reference and run only inside this function. A failed
    // QVERIFY in one of them leaves just that lambda: the failure is recorded and the loop goes
    // on.
    const QHash<QString, std::function<void()>> actions{
        {"open", [&] { t.categories.open(); }},
        {"close", [&] { t.categories.close(); }},
        {"next", [&] { t.categories.next(); }},
        {"last", [&] { t.categories.last(); }},
        {"middle", [&] { t.categories.setRecNo(records / 2); }},
        {"insert", [&] { t.categories.insert(); }},
        {"append", [&] { t.categories.append(); }},
        {"remove", [&] { t.categories.remove(); }},
        {"refresh", [&] { t.categories.refresh(); }},
        {"type", [&] { QVERIFY(t.model->setData(current(), QStringLiteral("Новая"))); }},
        {"submit", [&] { QVERIFY(t.model->submit()); }},
        {"revert", [&] { t.model->revert(); }},
        {"elsewhere", [&] {
             QVERIFY(t.base.exec(QStringLiteral("INSERT INTO Categories (cat_name) VALUES ('Извне 1');\n"
                                                "INSERT INTO Categories (cat_name) VALUES ('Извне 2');\n")));
         }},
        // A refresh that cannot read the keys: the rows stay as they were.
        {"damaged", [&] {
             // The damage object lives only within this step. The error must reach the caller, and
             // the record count must be as before.
             PageDamage damage(t.base, QStringLiteral("Categories"), QByteArray(8, '\xff'));
             QVERIFY(!errorOf([&] { t.categories.refresh(); }).isEmpty());
             QCOMPARE(t.categories.recordCount(), records);
         }},
    };
    // Empty parts are skipped, so a case without steps runs none and checks the tables as opened.
    for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
        // For an unknown word the const hash would return an empty function, and calling that
        // throws. This check names the word instead.
        QVERIFY2(actions.contains(step), qPrintable(step));
        actions[step]();
        follow();
    }
    QCOMPARE(t.model->rowCount(), rowsAfter);
    // Holds in every case: as many rows as records, but never fewer than one.
    QCOMPARE(t.model->rowCount(), std::max(1, t.categories.recordCount()));
    // Each row shows its own record, around the current one and at both ends.
    const int here = std::max(t.categories.recNo(), 0);
    // The list may hold rows twice or out of range. With a single record it is 0, -1, 0, 1, 0, and
    // the check below drops -1 and 1; without records it drops all of them.
    for (int row : {0, here - 1, here, here + 1, t.categories.recordCount() - 1}) {
        if (row < 0 || row >= t.categories.recordCount())
            continue;
        // Takes the table's field index, not the model's column. A null name has to appear as
        // empty text.
        const QVariant name = t.categories.displayValue(row, t.categories.fieldIndex(QStringLiteral("cat_name")));
        QCOMPARE(t.name(row), name.isNull() ? QString() : name.toString());
    }
    QCOMPARE(t.base.scalar(QStringLiteral("select count(*) from Categories")).toInt(), stored);
    // The failed refresh is no exception: its error is thrown to the caller and not shown in a
    // box.
    QCOMPARE(t.boxes.count(), 0);
}

// The last column is the text of the expected message box, empty for none. Record 0 is current in
// all cases.
void TestEditorModel::setDataTakesTheCurrentRecordOnly_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("box");
    QTest::newRow("text") << 0 << "cat_name" << int(Qt::EditRole) << QVariant("Моря") << true << "";
    QTest::newRow("empty text") << 0 << "cat_name" << int(Qt::EditRole) << QVariant("") << true << "";
    QTest::newRow("a lookup's key") << 0 << "l_theme" << int(Qt::EditRole) << QVariant(2) << true << "";
    // The message names theme_id, the key field behind the lookup, and not the column that was
    // set.
    QTest::newRow("a key that is no number")
        << 0 << "l_theme" << int(Qt::EditRole) << QVariant("два") << false
        << "'два' is not a valid integer value for field 'theme_id'";
    // Refused silently, as is the wrong role in the next case: setData() returns false and no box
    // appears.
    QTest::newRow("another row") << 1 << "cat_name" << int(Qt::EditRole) << QVariant("Моря") << false << "";
    QTest::newRow("display role") << 0 << "cat_name" << int(Qt::DisplayRole) << QVariant("Моря") << false << "";
}

void TestEditorModel::setDataTakesTheCurrentRecordOnly()
{
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, taken);
    QFETCH(QString, box);
    Tables t;
    QSignalSpy changed(t.model.get(), &QAbstractItemModel::dataChanged);
    const QModelIndex cell = t.model->index(row, t.model->columnOfField(field));
    QCOMPARE(t.model->setData(cell, value, role), taken);
    // A refused value must not leave the record in editing, even when it got as far as the
    // conversion to a number.
    QCOMPARE(t.categories.state(), taken ? State::Editing : State::Browsing);
    QCOMPARE(changed.isEmpty(), !taken);
    // The whole list is compared, so a second box would fail too.
    QCOMPARE(t.boxes.texts(), box.isEmpty() ? QStringList() : QStringList{box});
    if (taken && field == QLatin1String("l_theme"))
        QCOMPARE(cell.data().toString(), QStringLiteral("География"));
}

// submit() returns true when there is nothing to post and false only when the post was refused. A
// record opened but not changed is not posted and stays in editing until it is reverted.
void TestEditorModel::submitPostsAChangedRecordAndRevertCancels()
{
    Tables t;
    // Nothing to post while browsing, nor for a record opened but not changed.
    QVERIFY(t.model->submit());
    t.categories.edit();
    QVERIFY(t.model->submit());
    QCOMPARE(t.categories.state(), State::Editing);
    t.model->revert();
    QCOMPARE(t.categories.state(), State::Browsing);

    QVERIFY(t.model->setData(t.model->index(0, t.nameColumn()), QStringLiteral("Моря")));
    t.model->revert();
    QCOMPARE(t.name(0), QStringLiteral("Древний мир"));
    // The same edit again, now posted: the first one was undone by revert() and never reached the
    // base.
    QVERIFY(t.model->setData(t.model->index(0, t.nameColumn()), QStringLiteral("Моря")));
    QVERIFY(t.model->submit());
    QCOMPARE(t.categories.state(), State::Browsing);
    QCOMPARE(t.base.scalar(QStringLiteral("select cat_name from Categories where cat_id = 1")).toString(),
             QStringLiteral("Моря"));

    // Refused by the base: one box, the record still in editing with the value.
    QVERIFY(t.model->setData(t.model->index(0, t.nameColumn()), QStringLiteral("Озёра")));
    // Changes the stored row behind the table's back, so it no longer matches what the table read,
    // and the post is refused.
    QVERIFY(t.base.exec(QStringLiteral("UPDATE Categories SET cat_name = 'Извне' WHERE cat_id = 1;\n")));
    QVERIFY(!t.model->submit());
    QCOMPARE(t.boxes.count(), 1);
    // The box starts with the name the table was given when it was constructed.
    QVERIFY2(t.boxes.texts().first().startsWith(QStringLiteral("tbCat: ")), qPrintable(t.boxes.texts().first()));
    QCOMPARE(t.categories.state(), State::Editing);
    QCOMPARE(t.name(0), QStringLiteral("Озёра"));
}

// Includes the widget application that the QTableView above needs.
QTEST_MAIN(TestEditorModel)
#include "tst_editor_model.moc"
