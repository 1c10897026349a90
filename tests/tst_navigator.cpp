/*
 * Tests the ten-button record bar against a real table, from its drawing and focus to the changes
 * it writes. A test creates its base first, then a Bench, which connects to it and binds the bar
 * to a table that is still closed; opening the table is left to the test. From there the clicks
 * act on the table, the table's signals set which buttons are enabled, and the outcome is read
 * both from the table and straight from the base. Where a click may raise a box, a BoxRecorder is
 * set up before it.
 */
#include "BoxRecorder.h"
#include "TestBase.h"

#include "base/Connection.h"
#include "base/Table.h"
#include "ui/DbNavigator.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <memory>

using Button = DbNavigator::Button;
using State = Table::State;

namespace {

// Record numbers count from 0 while the ids count from 1, so "Вторая", with th_id 2, is record 1
// throughout these tests.
const QString threeThemes = QStringLiteral(
    "INSERT INTO Themes (th_id, th_name) VALUES (1, 'Первая');\n"
    "INSERT INTO Themes (th_id, th_name) VALUES (2, 'Вторая');\n"
    "INSERT INTO Themes (th_id, th_name) VALUES (3, 'Третья');\n");

// The order is the bar's order from left to right. Both the button positions and the digits of
// enabledMask depend on it.
const QList<Button> allButtons = {Button::First, Button::Prior, Button::Next, Button::Last, Button::Insert,
                                  Button::Delete, Button::Edit, Button::Post, Button::Cancel, Button::Refresh};

// One enabled flag per button, in bar order, as "0" and "1".
QString enabledMask(const DbNavigator &nav)
{
    // On the first of several records this gives "0011111001": no First or Prior, no Post or
    // Cancel, the other six enabled.
    QString mask;
    for (Button b : allButtons)
        mask += nav.button(b)->isEnabled() ? u'1' : u'0';
    return mask;
}

// A window holding a bar bound to themeTable, and a line edit that holds the focus.
struct Bench
{
    // The order of the members matters. The table is built on the connection, so the connection
    // comes first, and destruction runs backwards: the window with its bar goes first, then the
    // table, then the connection.
    Connection connection;
    // Held by pointer so that a test can destroy the table while the bar is still bound to it.
    std::unique_ptr<Table> table;
    QWidget window;
    QLineEdit *focusHolder = new QLineEdit(&window);
    DbNavigator *nav = new DbNavigator(&window);

    // The base must have been created before this runs. The object name stays tbThemes whatever
    // table is opened, and error texts begin with it.
    explicit Bench(const QString &tableName = QStringLiteral("Themes"))
        : table(std::make_unique<Table>(connection, QStringLiteral("tbThemes"), tableName))
    {
        window.resize(400, 100);
        focusHolder->setGeometry(8, 60, 200, 22);
        nav->setObjectName(QStringLiteral("DBNavigator2"));
        nav->move(8, 8);
        // Binding comes before open(), so the bar has to learn of every later change from the
        // table itself.
        nav->setTable(table.get());
    }

    int nameField() const { return table->fieldIndex(QStringLiteral("th_name")); }
    QString currentName() const { return table->value(nameField()).toString(); }

    // A mouse click sent to the button, unlike a direct call of its slot, has no effect while the
    // button is disabled.
    void click(Button b) { QTest::mouseClick(nav->button(b), Qt::LeftButton); }
};

} // namespace

class TestNavigator : public QObject
{
    Q_OBJECT

private slots:
    void tenEqualButtonsInOrder();
    void glyphsAreDrawnAndDistinct();
    void buttonsTakeNoFocusAndShowNoTooltip();
    void disabledButtonsLookDisabled();
    void enabledRulesFollowTheTable_data();
    void enabledRulesFollowTheTable();
    void unboundOrDestroyedTableDisablesAll();
    void movingButtons_data();
    void movingButtons();
    void insertThenPostWritesTheRow();
    void editPostAndCancel_data();
    void editPostAndCancel();
    void refreshRereadsAndPostsFirst();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void deleteOfUnsavedRecordOnlyDropsIt();
    void refusedChangeShowsErrorBox_data();
    void refusedChangeShowsErrorBox();
};

// Ten buttons of 24 pixels fill the width of 240 exactly, so button i starts at i * 24 with no
// gaps. The bar needs neither a window nor a table for this.
void TestNavigator::tenEqualButtonsInOrder()
{
    DbNavigator nav;
    QCOMPARE(nav.size(), QSize(240, 25));
    QCOMPARE(nav.sizeHint(), QSize(240, 25));
    for (int i = 0; i < allButtons.size(); ++i) {
        const QToolButton *b = nav.button(allButtons[i]);
        QVERIFY(b);
        QCOMPARE(b->parentWidget(), &nav);
        QCOMPARE(b->geometry(), QRect(i * 24, 0, 24, 25));
    }
    // Counting the children shows that the bar holds no button beyond those in the list.
    QCOMPARE(nav.findChildren<QToolButton *>().size(), 10);
}

// Each glyph is rendered at 16 x 16 and compared pixel by pixel with the ones before it, so two
// buttons sharing a picture are caught as well as a blank one.
void TestNavigator::glyphsAreDrawnAndDistinct()
{
    DbNavigator nav;
    QList<QImage> seen;
    for (Button b : allButtons) {
        const QIcon icon = nav.button(b)->icon();
        QVERIFY(!icon.isNull());
        const QImage image = icon.pixmap(QSize(16, 16)).toImage();
        // Something is drawn: not every pixel is the same.
        bool drawn = false;
        // The corner pixel stands for the background, and both loops stop at the first pixel that
        // differs from it.
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = image.pixel(x, y) != image.pixel(0, 0);
        QVERIFY2(drawn, qPrintable(QStringLiteral("button %1 has an empty glyph").arg(int(b))));
        QVERIFY2(!seen.contains(image), qPrintable(QStringLiteral("button %1 repeats a glyph").arg(int(b))));
        seen << image;
    }
}

namespace {
// The darkest grey level drawn on a button, its frame aside (the glyph's middle 16 x 16).
int darkestInk(QToolButton *button)
{
    // grab() renders the button as it looks in its present state, so the same function serves for
    // enabled and disabled buttons.
    const QImage image = button->grab().toImage();
    const QRect glyph(QPoint(0, 0), QSize(16, 16));
    // Moves the square so that its centre meets the button's. For a 24 x 25 image the centres are
    // (11, 12) and (7, 7), so it moves by (4, 5) and covers x 4 to 19 and y 5 to 20, clear of the
    // frame.
    const QRect middle = glyph.translated(image.rect().center() - glyph.center());
    // Starts at white, so any darker pixel replaces it.
    int darkest = 255;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}
}

void TestNavigator::disabledButtonsLookDisabled()
{
    // A bar without a table has every button disabled: each glyph is drawn no
    // darker than the disabled text beside it, far from the enabled glyphs' black.
    TestBase base;
    base.create(TestBase::schema() + threeThemes);
    Bench bench;
    bench.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
    const QPalette palette = bench.nav->button(Button::First)->palette();
    const int disabledText = qGray(palette.color(QPalette::Disabled, QPalette::ButtonText).rgb());
    // Keeps the two limits of this test apart: with disabled text above 96, a disabled glyph is at
    // least 89 after the allowance of 8, while an enabled one has to get below 32.
    QVERIFY(disabledText > 96);
    // The bar was bound to a closed table until now; this takes the table away altogether.
    bench.nav->setTable(nullptr);
    for (Button b : allButtons)
        QVERIFY2(darkestInk(bench.nav->button(b)) >= disabledText - 8, qPrintable(QString::number(int(b))));
    // Disabling the bar as a whole must give the same look as disabling the buttons one by one.
    bench.nav->setEnabled(false);
    QVERIFY(darkestInk(bench.nav->button(Button::First)) >= disabledText - 8);

    // The bar must be enabled again before the table can have any effect on its buttons.
    bench.nav->setEnabled(true);
    bench.nav->setTable(bench.table.get());
    bench.table->open();
    // In the middle of three records both directions are possible, so the four buttons looked at
    // below are all enabled.
    bench.table->next();
    for (Button b : {Button::First, Button::Next, Button::Insert, Button::Refresh})
        QVERIFY2(darkestInk(bench.nav->button(b)) < 32, qPrintable(QString::number(int(b))));
}

void TestNavigator::buttonsTakeNoFocusAndShowNoTooltip()
{
    TestBase base;
    base.create(TestBase::schema() + threeThemes);
    Bench bench;
    bench.table->open();
    bench.window.show();
    QApplication::setActiveWindow(&bench.window);
    // A widget can hold the focus only in an active window, so hasFocus() would fail below without
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&bench.window));
    bench.focusHolder->setFocus();
    QVERIFY(bench.focusHolder->hasFocus());

    QCOMPARE(bench.nav->focusPolicy(), Qt::NoFocus);
    for (Button b : allButtons) {
        QToolButton *button = bench.nav->button(b);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(button->toolTip().isEmpty());
        // Sending the help event directly skips the hover delay, so a tooltip would show at once
        // if there were one.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &help);
        QVERIFY(!QToolTip::isVisible());
    }
    // Clicking a button leaves the focus where it was.
    bench.click(Button::Next);
    // The record and the state are checked to make sure the clicks really worked; otherwise an
    // unmoved focus would prove nothing.
    QCOMPARE(bench.table->recNo(), 1);
    bench.click(Button::Edit);
    QCOMPARE(bench.table->state(), State::Editing);
    QVERIFY(bench.focusHolder->hasFocus());
}

// Each row replays its steps on a fresh table and gives the expected mask. Moves depend on whether
// a record lies on that side, Post and Cancel on a pending change, and Insert, Delete and Edit on
// whether the table can be changed.
void TestNavigator::enabledRulesFollowTheTable_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("enabled");  // First Prior Next Last Insert Delete Edit Post Cancel Refresh

    const QString view = QStringLiteral("CREATE VIEW ThemeView AS SELECT th_id, th_name FROM Themes;\n");
    const QString one = QStringLiteral("INSERT INTO Themes (th_id, th_name) VALUES (1, 'Одна');\n");
    const QString themes = QStringLiteral("Themes");

    QTest::newRow("closed") << threeThemes << themes << QStringList{} << "0000000000";
    QTest::newRow("first of three") << threeThemes << themes << QStringList{"open"} << "0011111001";
    QTest::newRow("middle") << threeThemes << themes << QStringList{"open", "next"} << "1111111001";
    QTest::newRow("last") << threeThemes << themes << QStringList{"open", "last"} << "1100111001";
    QTest::newRow("only record") << one << themes << QStringList{"open"} << "0000111001";
    // With no records there is nothing to delete, but Insert, Edit and Refresh stay enabled.
    QTest::newRow("empty") << QString() << themes << QStringList{"open"} << "0000101001";
    // While a record is being changed, Edit goes off and Post and Cancel come on. The moves stay
    // enabled.
    QTest::newRow("editing") << threeThemes << themes << QStringList{"open", "next", "edit"} << "1111110111";
    QTest::newRow("inserting") << threeThemes << themes << QStringList{"open", "next", "insert"} << "1111110111";
    // The new record is the last one, so only the moves backwards remain, whereas an insert in the
    // middle keeps both directions.
    QTest::newRow("inserting at the end") << threeThemes << themes << QStringList{"open", "append"} << "1100110111";
    // The unsaved record is the only one, so no move is possible, yet Delete is enabled because it
    // can drop that record.
    QTest::newRow("inserting into empty") << QString() << themes << QStringList{"open", "insert"} << "0000110111";
    QTest::newRow("cancelled insert") << threeThemes << themes << QStringList{"open", "insert", "cancel"}
                                      << "0011111001";
    QTest::newRow("posted edit") << threeThemes << themes << QStringList{"open", "last", "edit", "post"}
                                 << "1100111001";
    // Deleting the first of two records leaves a single one, so the moves that were possible
    // before must go off.
    QTest::newRow("deleted down to one") << one + QStringLiteral("INSERT INTO Themes VALUES (2, 'Две');\n")
                                         << themes << QStringList{"open", "remove"} << "0000111001";
    QTest::newRow("closed again") << threeThemes << themes << QStringList{"open", "next", "close"} << "0000000000";
    // A view cannot be written to, so only the moves remain; Refresh is off as well.
    QTest::newRow("cannot be changed") << threeThemes + view << QStringLiteral("ThemeView")
                                       << QStringList{"open", "next"} << "1111000000";
    QTest::newRow("cannot be changed, empty") << view << QStringLiteral("ThemeView") << QStringList{"open"}
                                              << "0000000000";
}

void TestNavigator::enabledRulesFollowTheTable()
{
    QFETCH(QString, rows);
    QFETCH(QString, tableName);
    QFETCH(QStringList, steps);
    QFETCH(QString, enabled);

    TestBase base;
    base.create(TestBase::schema() + rows);
    Bench bench(tableName);
    // The bar is bound first, so what it shows comes from the table's signals.
    Table &t = *bench.table;
    // The steps are plain words so that the data rows stay readable. An unknown word fails the
    // test rather than being skipped.
    for (const QString &step : std::as_const(steps)) {
        if (step == u"open") t.open();
        else if (step == u"next") t.next();
        else if (step == u"last") t.last();
        else if (step == u"edit") t.edit();
        else if (step == u"insert") t.insert();
        else if (step == u"append") t.append();
        else if (step == u"cancel") t.cancel();
        else if (step == u"post") t.post();
        else if (step == u"remove") t.remove();
        else if (step == u"close") t.close();
        else QFAIL(qPrintable(step));
    }
    QCOMPARE(enabledMask(*bench.nav), enabled);
}

void TestNavigator::unboundOrDestroyedTableDisablesAll()
{
    TestBase base;
    base.create(TestBase::schema() + threeThemes);
    Bench bench;
    bench.table->open();
    // The middle record has the most buttons enabled, so the change to all zeros is easiest to see
    // from here.
    bench.table->next();
    QCOMPARE(enabledMask(*bench.nav), QStringLiteral("1111111001"));

    bench.nav->setTable(nullptr);
    QCOMPARE(enabledMask(*bench.nav), QStringLiteral("0000000000"));
    bench.click(Button::Next);  // disabled: nothing happens
    QCOMPARE(bench.table->recNo(), 1);

    // Binding again must read the table's present state at once, since the table sends no new
    // signal at this point.
    bench.nav->setTable(bench.table.get());
    QCOMPARE(enabledMask(*bench.nav), QStringLiteral("1111111001"));
    // The table is destroyed while bound. The bar must drop its pointer by itself, or table()
    // would return a dangling one.
    bench.table.reset();
    QCOMPARE(bench.nav->table(), nullptr);
    QCOMPARE(enabledMask(*bench.nav), QStringLiteral("0000000000"));
}

// Record numbers are counted from 0. Prior and Next start where a step of one gives a different
// result from First and Last: from 2, Prior ends at 1 and First at 0.
void TestNavigator::movingButtons_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<Button>("button");
    QTest::addColumn<int>("to");

    QTest::newRow("First") << 2 << Button::First << 0;
    QTest::newRow("Prior") << 2 << Button::Prior << 1;
    QTest::newRow("Next") << 0 << Button::Next << 1;
    QTest::newRow("Last") << 0 << Button::Last << 2;
}

void TestNavigator::movingButtons()
{
    QFETCH(int, from);
    QFETCH(Button, button);
    QFETCH(int, to);

    TestBase base;
    base.create(TestBase::schema() + threeThemes);
    Bench bench;
    bench.table->open();
    bench.table->setRecNo(from);
    bench.click(button);
    QCOMPARE(bench.table->recNo(), to);
    // Moving must not start an edit.
    QCOMPARE(bench.table->state(), State::Browsing);
}

void TestNavigator::insertThenPostWritesTheRow()
{
    TestBase base;
    base.create(TestBase::schema() + threeThemes);
    Bench bench;
    bench.table->open();
    bench.table->next();

    bench.click(Button::Insert);
    QCOMPARE(bench.table->state(), State::Inserting);
    // The new record takes the place of the current one and pushes it down, so the number stays 1.
    // The table already counts four records while the base still has three, until Post writes the
    // new one.
    QCOMPARE(bench.table->recNo(), 1);
    QCOMPARE(bench.table->recordCount(), 4);
    QCOMPARE(base.scalar("SELECT count(*) FROM Themes").toInt(), 3);
    QCOMPARE(enabledMask(*bench.nav), QStringLiteral("1111110111"));

    bench.table->setValue(bench.nameField(), QStringLiteral("Новая"));
    bench.click(Button::Post);
    QCOMPARE(bench.table->state(), State::Browsing);
    QCOMPARE(base.scalar("SELECT count(*) FROM Themes").toInt(), 4);
    QCOMPARE(base.scalar("SELECT count(*) FROM Themes WHERE th_name = 'Новая'").toInt(), 1);
    // Still a middle record, now with nothing pending: Edit is on again, Post and Cancel are off.
    QCOMPARE(enabledMask(*bench.nav), QStringLiteral("1111111001"));
}

// Both ways of finishing start from the same edit of "Вторая". Post must carry the new name into
// the base, and Cancel must bring the old one back to the table.
void TestNavigator::editPostAndCancel_data()
{
    QTest::addColumn<Button>("finish");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");

    QTest::newRow("Post") << Button::Post << "Изменена" << "Изменена";
    QTest::newRow("Cancel") << Button::Cancel << "Вторая" << "Вторая";
}

void TestNavigator::editPostAndCancel()
{
    QFETCH(Button, finish);
    QFETCH(QString, shown);
    QFETCH(QString, stored);

    TestBase base;
    base.create(TestBase::schema() + threeThemes);
    Bench bench;
    bench.table->open();
    bench.table->next();

    bench.click(Button::Edit);
    QCOMPARE(bench.table->state(), State::Editing);
    bench.table->setValue(bench.nameField(), QStringLiteral("Изменена"));
    // A value that is set stays in the table until it is posted, so the base must still have the
    // old name here.
    QCOMPARE(base.scalar("SELECT th_name FROM Themes WHERE th_id = 2").toString(), QStringLiteral("Вторая"));

    bench.click(finish);
    QCOMPARE(bench.table->state(), State::Browsing);
    QCOMPARE(bench.table->recNo(), 1);
    QCOMPARE(bench.currentName(), shown);
    QCOMPARE(base.scalar("SELECT th_name FROM Themes WHERE th_id = 2").toString(), stored);
}

void TestNavigator::refreshRereadsAndPostsFirst()
{
    TestBase base;
    base.create(TestBase::schema() + threeThemes);
    Bench bench;
    bench.table->open();
    bench.table->last();

    // Added behind the table's back, with the id 0, so that after a new reading it comes before
    // the other three. The current record then moves from 2 to 3.
    QVERIFY(base.exec("INSERT INTO Themes (th_id, th_name) VALUES (0, 'Извне');\n"));
    bench.table->edit();
    bench.table->setValue(bench.nameField(), QStringLiteral("Третья!"));
    // The edit is still pending at the click. Refresh has to post it before reading again, or the
    // changed name would be lost.
    bench.click(Button::Refresh);

    QCOMPARE(bench.table->state(), State::Browsing);
    QCOMPARE(base.scalar("SELECT th_name FROM Themes WHERE th_id = 3").toString(), QStringLiteral("Третья!"));
    QCOMPARE(bench.table->recordCount(), 4);
    // The same record stays current, now one row further down.
    QCOMPARE(bench.table->recNo(), 3);
    QCOMPARE(bench.currentName(), QStringLiteral("Третья!"));
}

// After OK the third record moves up into the place of the deleted one, so the record number is 1
// in both cases and only the name tells them apart.
void TestNavigator::deleteAsksFirst_data()
{
    QTest::addColumn<boxes::Answer>("answer");
    QTest::addColumn<int>("rowsLeft");
    QTest::addColumn<QString>("currentAfter");

    QTest::newRow("OK deletes") << boxes::Answer::Ok << 2 << "Третья";
    QTest::newRow("Cancel keeps") << boxes::Answer::Cancel << 3 << "Вторая";
}

void TestNavigator::deleteAsksFirst()
{
    QFETCH(boxes::Answer, answer);
    QFETCH(int, rowsLeft);
    QFETCH(QString, currentAfter);

    TestBase base;
    base.create(TestBase::schema() + threeThemes);
    Bench bench;
    bench.table->open();
    bench.table->next();

    BoxRecorder recorder;
    // The answer has to be set before the click, because the question is asked and answered within
    // it.
    recorder.answerNext(answer);
    bench.click(Button::Delete);

    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.boxes().at(0).kind, boxes::Kind::Confirm);
    QCOMPARE(recorder.boxes().at(0).caption, QStringLiteral("Confirm"));
    QCOMPARE(recorder.boxes().at(0).text, QStringLiteral("Delete record?"));
    QCOMPARE(bench.table->recordCount(), rowsLeft);
    QCOMPARE(base.scalar("SELECT count(*) FROM Themes").toInt(), rowsLeft);
    // The total alone would not show which record went, so the one with the id 2 is looked for by
    // itself.
    QCOMPARE(base.scalar("SELECT count(*) FROM Themes WHERE th_id = 2").toInt(), rowsLeft == 3 ? 1 : 0);
    QCOMPARE(bench.table->recNo(), 1);
    QCOMPARE(bench.currentName(), currentAfter);
}

// The question is the same as for a stored record, but an OK only throws the pending insert away;
// no row of the base may change.
void TestNavigator::deleteOfUnsavedRecordOnlyDropsIt()
{
    TestBase base;
    base.create(TestBase::schema() + threeThemes);
    Bench bench;
    bench.table->open();
    bench.table->next();
    bench.click(Button::Insert);
    bench.table->setValue(bench.nameField(), QStringLiteral("Несохранённая"));

    // No answer is set this time, so the test relies on the recorder's default letting the
    // deletion go ahead.
    BoxRecorder recorder;
    bench.click(Button::Delete);

    QCOMPARE(recorder.texts(), QStringList{QStringLiteral("Delete record?")});
    QCOMPARE(bench.table->state(), State::Browsing);
    QCOMPARE(bench.table->recordCount(), 3);
    // The record that was current before the insert is current again.
    QCOMPARE(bench.currentName(), QStringLiteral("Вторая"));
    QCOMPARE(base.scalar("SELECT count(*) FROM Themes").toInt(), 3);
    QCOMPARE(base.scalar("SELECT count(*) FROM Themes WHERE th_name = 'Несохранённая'").toInt(), 0);
    // The names are compared as well, since a count of three would also fit a wrong row deleted
    // and the new one written.
    QCOMPARE(base.scalar("SELECT group_concat(th_name, ',') FROM Themes").toString(),
             QStringLiteral("Первая,Вторая,Третья"));
}

void TestNavigator::refusedChangeShowsErrorBox_data()
{
    QTest::addColumn<Button>("button");
    QTest::addColumn<State>("stateAfter");
    QTest::addColumn<QString>("shownAfter");

    // A refused post stays in editing with the user's value; a refused deletion leaves the record.
    QTest::newRow("Post") << Button::Post << State::Editing << "Моя правка";
    QTest::newRow("Delete") << Button::Delete << State::Browsing << "Вторая";
}

// The table holds the row as it was read, and the row in the base is then changed from outside.
// The write must be refused with an error box instead of overwriting the other program's value.
void TestNavigator::refusedChangeShowsErrorBox()
{
    QFETCH(Button, button);
    QFETCH(State, stateAfter);
    QFETCH(QString, shownAfter);

    TestBase base;
    base.create(TestBase::schema() + threeThemes);
    Bench bench;
    bench.table->open();
    bench.table->next();
    QCOMPARE(bench.currentName(), QStringLiteral("Вторая"));  // the row as read
    // For Post the edit must begin before the outside change, so that the edit rests on the old
    // values. Delete needs no preparation.
    if (button == Button::Post) {
        bench.click(Button::Edit);
        bench.table->setValue(bench.nameField(), QStringLiteral("Моя правка"));
    }
    // Another program changes the row meanwhile.
    QVERIFY(base.exec("UPDATE Themes SET th_name = 'Чужая правка' WHERE th_id = 2;\n"));

    BoxRecorder recorder;
    bench.click(button);

    const QList<boxes::Box> shown = recorder.boxes();
    // Post shows the error alone. Delete shows its question and then the error, so the error is
    // looked for in the last box.
    QCOMPARE(shown.size(), button == Button::Delete ? 2 : 1);  // the confirmation first
    QCOMPARE(shown.last().kind, boxes::Kind::Error);
    // The text begins with the object name of the table, not with the name of the table in the
    // base.
    QVERIFY2(shown.last().text.startsWith(QStringLiteral("tbThemes: ")), qPrintable(shown.last().text));
    QCOMPARE(bench.table->state(), stateAfter);
    QCOMPARE(bench.table->recordCount(), 3);
    QCOMPARE(bench.table->recNo(), 1);
    // Neither case reads the row again: after Post the user's own text is still there to be kept
    // or cancelled, and after Delete the name first read is still shown.
    QCOMPARE(bench.currentName(), shownAfter);
    QCOMPARE(base.scalar("SELECT th_name FROM Themes WHERE th_id = 2").toString(), QStringLiteral("Чужая правка"));
}

// The bar and its window are widgets, so the QApplication that this macro creates here is
// required.
QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
