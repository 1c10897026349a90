/*
 * Drives a text box bound to a table field with key presses, mouse clicks, the clipboard and input
 * method events, and follows the text from the box to the table's field and on to the base. A
 * change has to reach the field at once, but the base only when the table posts. Bench puts the
 * box, a navigator bar and a second focus target on one table, while storedText() reads the base
 * directly, so a test can tell a field value from a saved one. The order is the same throughout:
 * create the base, build the widgets, open the table, then take the focus and type.
 */
#include "BoxRecorder.h"
#include "TestBase.h"

#include "base/Connection.h"
#include "base/Table.h"
#include "ui/DbMemo.h"
#include "ui/DbNavigator.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <QTextBlock>

#include <memory>
#include <optional>

using Button = DbNavigator::Button;
using State = Table::State;

namespace {

// One record for each kind of text: a single line, two lines joined by char(10), and NULL. Record
// numbers count from 0, so q_id 2 is recNo 1.
const QString threeQuestions = QStringLiteral(
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost) VALUES (1, 'Первый вопрос', 7, 100);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost) VALUES (2, 'Строка один' || char(10) || 'Строка два', 7, 200);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost) VALUES (3, NULL, 7, 300);\n");

// Types text as a keyboard would, one key press per character (QTest::keyClicks
// only knows Latin-1).
void type(QWidget *widget, const QString &text)
{
    // Goes by UTF-16 units, so a character outside the basic plane would arrive as two halves;
    // such text is pasted in these tests, not typed.
    for (QChar ch : text) {
        // A line break has to be sent as the Return key. Other characters get the key code of
        // their capital, as Qt names letter keys, while the text keeps the real case: "ы" goes out
        // with the code of "Ы" and the text "ы".
        if (ch == u'\n')
            QTest::keyClick(widget, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
    }
}

// The editor's questions side in small: the text box bound to q_text, the bar
// on the same table, and a line edit to move the focus to.
struct Bench
{
    // Members are destroyed in reverse order: the window goes first and takes the box and the bar
    // along, while the table they are bound to still exists, and the connection goes last.
    Connection connection;
    Table table{connection, QStringLiteral("tbQuest"), QStringLiteral("Questions")};
    QWidget window;
    // The window owns these three as their parent; the plain pointers are for access and must not
    // be deleted.
    DbMemo *memo = new DbMemo(&window);
    DbNavigator *nav = new DbNavigator(&window);
    QLineEdit *elsewhere = new QLineEdit(&window);

    // Binds the widgets while the table is still closed. Opening it is left to the tests, as some
    // need the closed state.
    Bench()
    {
        window.resize(800, 400);
        memo->setGeometry(456, 280 - 200, 313, 89);
        nav->move(8, 8);
        elsewhere->setGeometry(8, 60, 200, 22);
        memo->setTable(&table, QStringLiteral("q_text"));
        nav->setTable(&table);
    }

    // Shows the window with the text box holding the focus.
    bool showAndFocus()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        // Key events and focus depend on an active window, and activation may arrive late, hence
        // the wait.
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        // The click goes to the viewport because a scroll area receives the mouse there. It also
        // puts the text cursor near the start, so tests that append must move it to the end first.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        // QVERIFY returns without a value when it fails and cannot be used in a function that
        // returns bool, so callers wrap this call in their own QVERIFY.
        return memo->hasFocus();
    }

    int textField() const { return table.fieldIndex(QStringLiteral("q_text")); }
    // The current record's value including unsaved edits, in contrast to storedText().
    QVariant fieldValue() const { return table.value(textField()); }
};

// Asks the base through TestBase and not through the table under test, so an edit that has not
// been posted does not show up.
QVariant storedText(TestBase &base, int id)
{
    return base.scalar(QStringLiteral("SELECT q_text FROM Questions WHERE q_id = %1").arg(id));
}

} // namespace

// init() and cleanup() run around every test function and every data row, so no case sees the
// edits of another. Tests that need different contents declare a local base and bench and work
// with that pair throughout.
class TestDbMemo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void longTextWrapsWithoutScrollBars();
    void veryLongLineWrapsAnywhere();
    void showsTheCurrentRecordsText();
    void closedTableIsEmptyAndReadOnly();
    void readOnlyWhileBrowsingButTakesFocus();
    void editingKeysStartEditing_data();
    void editingKeysStartEditing();
    void escRestoresTheStoredText();
    void textReachesTheFieldAsTyped();
    void textReachesTheBaseWhenPosted_data();
    void textReachesTheBaseWhenPosted();
    void cancelDropsTypedText();
    void typingIntoEmptyTableStartsNewRecord();
    void barInsertWhileTypingAddsQuestion();
    void textKeptExactly_data();
    void textKeptExactly();
    void refusedPostKeepsTypedText();
    void pastedTextKeepsWholeCharactersUpToTheSize_data();
    void pastedTextKeepsWholeCharactersUpToTheSize();

private:
    // Optional, so that each case can build a fresh object with emplace() and destroy it at a
    // chosen moment with reset().
    std::optional<TestBase> m_base;
    std::optional<Bench> m_bench;
};

void TestDbMemo::init()
{
    // Most cases run on three questions, the text box bound to their q_text.
    m_base.emplace();
    m_base->create(TestBase::schema() + threeQuestions);
    // The table stays closed here; closedTableIsEmptyAndReadOnly() relies on that.
    m_bench.emplace();
}

void TestDbMemo::cleanup()
{
    // The bench goes first, so that its table and connection are gone before the base they work
    // on.
    m_bench.reset();
    m_base.reset();
}

void TestDbMemo::longTextWrapsWithoutScrollBars()
{
    DbMemo memo;
    memo.resize(313, 89);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    // One paragraph of 360 characters, too wide for 313 pixels, then twenty short lines, too many
    // for a height of 89: either scroll bar would have a reason to appear.
    memo.setPlainText(QStringLiteral("слово ").repeated(60) + u'\n' + QStringLiteral("строка\n").repeated(20));
    // A paragraph wider than the box is broken into lines at its width...
    QTRY_VERIFY(memo.document()->firstBlock().lineCount() > 1);
    // ...and no scroll bar appears, however much text there is.
    QVERIFY(!memo.horizontalScrollBar()->isVisible());
    QVERIFY(!memo.verticalScrollBar()->isVisible());
}

// A line with no place to break costs Qt time that grows with its square when
// it looks for word boundaries; such a line is wrapped anywhere instead, and
// ordinary texts keep their word wrapping.
void TestDbMemo::veryLongLineWrapsAnywhere()
{
    // Written before the table is opened, so that open() already reads the long line.
    QVERIFY(m_base->exec(QStringLiteral("UPDATE Questions SET q_text = '%1' WHERE q_id = 2")
                             .arg(QString(200000, u'ж'))));
    m_bench->table.open();
    QVERIFY(m_bench->showAndFocus());
    // The first question is short and gives the ordinary mode to compare with.
    QCOMPARE(m_bench->memo->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Record 1 is the question with q_id 2, the one that was just lengthened.
    m_bench->table.setRecNo(1);
    QCOMPARE(m_bench->memo->text().size(), 200000);
    QCOMPARE(m_bench->memo->wordWrapMode(), QTextOption::WrapAnywhere);
    // Wrapping anywhere must still wrap. The layout may be finished later, so the check is
    // repeated until it holds or times out.
    QTRY_VERIFY(m_bench->memo->document()->firstBlock().lineCount() > 1);
    m_bench->table.setRecNo(0);
    QCOMPARE(m_bench->memo->text(), QStringLiteral("Первый вопрос"));
    // The mode follows the text shown: leaving the long line brings word wrapping back.
    QCOMPARE(m_bench->memo->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TestDbMemo::showsTheCurrentRecordsText()
{
    TestBase &base = *m_base;
    Bench &bench = *m_bench;
    bench.table.open();
    QCOMPARE(bench.memo->text(), QStringLiteral("Первый вопрос"));
    bench.table.next();
    QCOMPARE(bench.memo->text(), QStringLiteral("Строка один\nСтрока два"));
    bench.table.next();
    // The third question is NULL in the base and shows as an empty box.
    QCOMPARE(bench.memo->text(), QString());

    // Re-read after another program changed the text.
    QVERIFY(base.exec("UPDATE Questions SET q_text = 'Другой текст' WHERE q_id = 3;\n"));
    // The other program's change becomes visible through refresh(), which stays on the same
    // record.
    bench.table.refresh();
    QCOMPARE(bench.memo->text(), QStringLiteral("Другой текст"));

    // An insert shows an empty text; cancelling it shows the record again.
    bench.table.insert();
    QCOMPARE(bench.memo->text(), QString());
    QVERIFY(!bench.memo->isReadOnly());
    // Cancelling an insert returns to the record that was current before it, here the third.
    bench.table.cancel();
    QCOMPARE(bench.memo->text(), QStringLiteral("Другой текст"));
    QVERIFY(bench.memo->isReadOnly());
}

void TestDbMemo::closedTableIsEmptyAndReadOnly()
{
    Bench &bench = *m_bench;
    QVERIFY(bench.showAndFocus());
    QVERIFY(bench.memo->text().isEmpty());
    QVERIFY(bench.memo->isReadOnly());
    // Keys typed with the table closed must neither open it nor leave letters in the box. An open
    // table without records behaves differently, see typingIntoEmptyTableStartsNewRecord().
    type(bench.memo, QStringLiteral("abc"));
    QCOMPARE(bench.table.state(), State::Closed);
    QVERIFY(bench.memo->text().isEmpty());

    bench.table.open();
    QCOMPARE(bench.memo->text(), QStringLiteral("Первый вопрос"));
    bench.table.close();
    QVERIFY(bench.memo->text().isEmpty());
    QVERIFY(bench.memo->isReadOnly());
}

void TestDbMemo::readOnlyWhileBrowsingButTakesFocus()
{
    Bench &bench = *m_bench;
    bench.table.open();
    QVERIFY(bench.memo->isReadOnly());
    QVERIFY(bench.showAndFocus());

    // Moving about and copying change nothing.
    QTest::keyClick(bench.memo, Qt::Key_End);
    // From the end of the text, Shift+Left selects the last letter, the "с" of "вопрос".
    QTest::keyClick(bench.memo, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(bench.memo->textCursor().selectedText(), QStringLiteral("с"));
    QTest::keyClick(bench.memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("с"));
    // The box gets these keys too and must tell them from editing ones: moving, selecting and
    // Ctrl+C leave the table browsing.
    QCOMPARE(bench.table.state(), State::Browsing);
    QVERIFY(bench.memo->isReadOnly());

    // The bar acting on the table leaves the focus in the text box.
    QTest::mouseClick(bench.nav->button(Button::Next), Qt::LeftButton);
    QCOMPARE(bench.memo->text(), QStringLiteral("Строка один\nСтрока два"));
    QVERIFY(bench.memo->hasFocus());
}

void TestDbMemo::editingKeysStartEditing_data()
{
    QTest::addColumn<int>("key");        // 0: keyText comes from an input method
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<int>("cursorAt");   // where the cursor is put first; -1 selects all
    QTest::addColumn<QString>("expected");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // 13, the position behind the last letter.
    const int end = QStringLiteral("Первый вопрос").size();
    QTest::newRow("character") << int(QChar(u'Ы').unicode()) << none << "ы" << end << "Первый вопросы";
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << "" << end << "Первый вопро";
    // Position 6 lies between "Первый" and the space, so the space moves to the start of the new
    // line.
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << "" << 6 << "Первый\n вопрос";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << "" << 0 << "ервый вопрос";
    QTest::newRow("paste") << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier) << "" << end
                           << "Первый вопрос?!";
    // With everything selected the cut leaves an empty text, which must reach the field like any
    // other.
    QTest::newRow("cut") << int(Qt::Key_X) << Qt::KeyboardModifiers(Qt::ControlModifier) << "" << -1 << "";
    QTest::newRow("composed input") << 0 << none << "ж" << 0 << "жПервый вопрос";
}

void TestDbMemo::editingKeysStartEditing()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, keyText);
    QFETCH(int, cursorAt);
    QFETCH(QString, expected);

    TestBase base;
    base.create(TestBase::schema() + threeQuestions);
    Bench bench;
    bench.table.open();
    QVERIFY(bench.showAndFocus());
    // Supplies the "?!" that the paste row expects; the other rows do not read it.
    QGuiApplication::clipboard()->setText(QStringLiteral("?!"));
    if (cursorAt < 0) {
        bench.memo->selectAll();
    } else {
        // textCursor() returns a copy, so the moved cursor has to be handed back with
        // setTextCursor().
        QTextCursor cursor = bench.memo->textCursor();
        cursor.setPosition(cursorAt);
        bench.memo->setTextCursor(cursor);
    }

    if (key == 0) {
        // The box is still read-only here, a state in which Qt's text editors switch input methods
        // off. sendEvent() would deliver the event regardless, so the attribute needs a check of
        // its own.
        QVERIFY(bench.memo->testAttribute(Qt::WA_InputMethodEnabled));
        QInputMethodEvent composed;
        composed.setCommitString(keyText);
        QApplication::sendEvent(bench.memo, &composed);
    } else {
        QTest::sendKeyEvent(QTest::Click, bench.memo, Qt::Key(key), keyText, modifiers);
    }

    QCOMPARE(bench.table.state(), State::Editing);
    QVERIFY(!bench.memo->isReadOnly());
    // The key that starts the editing must also take effect: it may not be used up by the switch
    // from read-only.
    QCOMPARE(bench.memo->text(), expected);
    // In the field at once, and nothing in the base.
    QCOMPARE(bench.fieldValue().toString(), expected);
    QVERIFY(bench.table.isModified());
    QCOMPARE(storedText(base, 1).toString(), QStringLiteral("Первый вопрос"));
}

void TestDbMemo::escRestoresTheStoredText()
{
    TestBase &base = *m_base;
    Bench &bench = *m_bench;
    bench.table.open();
    QVERIFY(bench.showAndFocus());
    bench.memo->moveCursor(QTextCursor::End);
    type(bench.memo, QStringLiteral(" и ещё"));
    QCOMPARE(bench.memo->text(), QStringLiteral("Первый вопрос и ещё"));

    // Esc in the box takes back the text alone; giving up the whole record is the bar's Cancel,
    // tested in cancelDropsTypedText().
    QTest::keyClick(bench.memo, Qt::Key_Escape);
    QCOMPARE(bench.memo->text(), QStringLiteral("Первый вопрос"));
    QCOMPARE(bench.table.state(), State::Editing);  // the record is not cancelled
    QVERIFY(!bench.memo->isReadOnly());

    // Restored means the field's text as the box took the focus with it.
    type(bench.memo, QStringLiteral("Новый"));
    bench.elsewhere->setFocus();
    // Just "Новый", without the old text around it: Esc leaves the restored text selected, so the
    // first letter typed replaces it.
    QCOMPARE(bench.fieldValue().toString(), QStringLiteral("Новый"));
    // Coming back to the box sets a new mark for Esc: from here it restores "Новый", although the
    // base still holds the older text.
    bench.memo->setFocus();
    type(bench.memo, QStringLiteral(" лишнее"));
    QTest::keyClick(bench.memo, Qt::Key_Escape);
    QCOMPARE(bench.memo->text(), QStringLiteral("Новый"));
    QCOMPARE(storedText(base, 1).toString(), QStringLiteral("Первый вопрос"));
}

void TestDbMemo::textReachesTheFieldAsTyped()
{
    TestBase &base = *m_base;
    Bench &bench = *m_bench;
    bench.table.open();
    QVERIFY(bench.showAndFocus());
    bench.memo->selectAll();
    type(bench.memo, QStringLiteral("Заме"));
    // Checked in the middle of a word with the focus still in the box: the field may not wait for
    // the box to lose it.
    QCOMPARE(bench.fieldValue().toString(), QStringLiteral("Заме"));
    type(bench.memo, QStringLiteral("нён"));
    QCOMPARE(bench.fieldValue().toString(), QStringLiteral("Заменён"));
    // Undone and done again, too.
    QTest::keySequence(bench.memo, QKeySequence::Undo);
    // How much one undo takes back is Qt's decision, so the field is compared with the box and not
    // with a fixed text. The next check makes sure that something was undone.
    QCOMPARE(bench.fieldValue().toString(), bench.memo->text());
    QVERIFY(bench.memo->text() != QStringLiteral("Заменён"));
    QTest::keySequence(bench.memo, QKeySequence::Redo);
    QCOMPARE(bench.fieldValue().toString(), QStringLiteral("Заменён"));

    // Leaving the box must neither save nor alter what is already in the field.
    QTest::mouseClick(bench.elsewhere, Qt::LeftButton);
    QVERIFY(bench.elsewhere->hasFocus());
    QCOMPARE(bench.fieldValue().toString(), QStringLiteral("Заменён"));
    QVERIFY(bench.table.isModified());
    QCOMPARE(bench.table.state(), State::Editing);
    QCOMPARE(storedText(base, 1).toString(), QStringLiteral("Первый вопрос"));  // saved only when posted

    bench.table.post();
    QCOMPARE(storedText(base, 1).toString(), QStringLiteral("Заменён"));
    QCOMPARE(bench.memo->text(), QStringLiteral("Заменён"));
    QVERIFY(bench.memo->isReadOnly());
}

void TestDbMemo::textReachesTheBaseWhenPosted_data()
{
    QTest::addColumn<Button>("button");
    QTest::addColumn<int>("rowAfter");

    // The bar never takes the focus: the text is in the field as the table posts.
    QTest::newRow("Post") << Button::Post << 1;
    // Next has to save the changed record before moving on, from row 1 to row 2.
    QTest::newRow("Next") << Button::Next << 2;
    QTest::newRow("Refresh") << Button::Refresh << 1;
}

void TestDbMemo::textReachesTheBaseWhenPosted()
{
    QFETCH(Button, button);
    QFETCH(int, rowAfter);

    TestBase base;
    base.create(TestBase::schema() + threeQuestions);
    Bench bench;
    bench.table.open();
    // Moves to the question with q_id 2, row 1, whose text already has two lines.
    bench.table.next();
    QVERIFY(bench.showAndFocus());
    bench.memo->moveCursor(QTextCursor::End);
    type(bench.memo, QStringLiteral("\nСтрока три"));

    QTest::mouseClick(bench.nav->button(button), Qt::LeftButton);

    QVERIFY(bench.memo->hasFocus());
    QCOMPARE(bench.table.state(), State::Browsing);
    QCOMPARE(bench.table.recNo(), rowAfter);
    // Asked for by q_id, so the check finds the edited question even after Next has moved the
    // table on.
    QCOMPARE(storedText(base, 2).toString(), QStringLiteral("Строка один\nСтрока два\nСтрока три"));
}

void TestDbMemo::cancelDropsTypedText()
{
    TestBase &base = *m_base;
    Bench &bench = *m_bench;
    bench.table.open();
    QVERIFY(bench.showAndFocus());
    type(bench.memo, QStringLiteral("мусор"));
    QCOMPARE(bench.table.state(), State::Editing);

    // Unlike Esc, the bar's Cancel ends the editing, and the box becomes read-only again.
    QTest::mouseClick(bench.nav->button(Button::Cancel), Qt::LeftButton);
    QCOMPARE(bench.table.state(), State::Browsing);
    QCOMPARE(bench.memo->text(), QStringLiteral("Первый вопрос"));
    QVERIFY(bench.memo->isReadOnly());
    QCOMPARE(storedText(base, 1).toString(), QStringLiteral("Первый вопрос"));
}

void TestDbMemo::typingIntoEmptyTableStartsNewRecord()
{
    TestBase base;
    // The schema alone, so the table opens without any record.
    base.create(TestBase::schema());
    Bench bench;
    bench.table.open();
    QVERIFY(bench.table.isEmpty());
    QVERIFY(bench.showAndFocus());

    type(bench.memo, QStringLiteral("Новый вопрос"));
    // With no record to edit, the first letter starts an insert and is itself kept in the text.
    QCOMPARE(bench.table.state(), State::Inserting);
    // The table already counts the unsaved record, while the base has none until the post.
    QCOMPARE(bench.table.recordCount(), 1);
    QCOMPARE(bench.memo->text(), QStringLiteral("Новый вопрос"));
    QCOMPARE(base.scalar("SELECT count(*) FROM Questions").toInt(), 0);

    QTest::mouseClick(bench.nav->button(Button::Post), Qt::LeftButton);
    QCOMPARE(bench.table.state(), State::Browsing);
    QCOMPARE(base.scalar("SELECT count(*) FROM Questions").toInt(), 1);
    QCOMPARE(base.scalar("SELECT q_text FROM Questions").toString(), QStringLiteral("Новый вопрос"));
    QCOMPARE(base.scalar("SELECT q_en FROM Questions").toInt(), 1);  // the base's default
    QCOMPARE(bench.memo->text(), QStringLiteral("Новый вопрос"));
}

void TestDbMemo::barInsertWhileTypingAddsQuestion()
{
    TestBase &base = *m_base;
    Bench &bench = *m_bench;
    bench.table.open();
    bench.table.next();
    QVERIFY(bench.showAndFocus());

    // The bar does not take the focus, so typing can go on in the box right after the insert.
    QTest::mouseClick(bench.nav->button(Button::Insert), Qt::LeftButton);
    QVERIFY(bench.memo->hasFocus());
    QCOMPARE(bench.table.state(), State::Inserting);
    QVERIFY(bench.memo->text().isEmpty());
    QVERIFY(!bench.memo->isReadOnly());
    type(bench.memo, QStringLiteral("Вставлен"));
    QTest::mouseClick(bench.nav->button(Button::Post), Qt::LeftButton);

    QCOMPARE(bench.table.state(), State::Browsing);
    QCOMPARE(bench.table.recordCount(), 4);
    QCOMPARE(base.scalar("SELECT count(*) FROM Questions").toInt(), 4);
    // The base assigns the id; asking for ids above 3 finds the new row without assuming which
    // number it got.
    QCOMPARE(base.scalar("SELECT q_text FROM Questions WHERE q_id > 3").toString(), QStringLiteral("Вставлен"));
    QCOMPARE(bench.memo->text(), QStringLiteral("Вставлен"));
}

void TestDbMemo::textKeptExactly_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");

    QTest::newRow("Russian, several lines")
        << "Столица Франции?\nОтвет — Париж.\n" << "Ё" << "Столица Франции?\nОтвет — Париж.\nЁ";
    // A text stored with CR LF keeps that style: the Return typed at its end is written as CR LF
    // too, not as a bare line feed.
    QTest::newRow("Windows line breaks kept") << "Первая\r\nВторая" << "\nТретья" << "Первая\r\nВторая\r\nТретья";
    // Qt's toPlainText() turns no-break spaces into ordinary ones, so a text taken from the box
    // that way would fail this row.
    QTest::newRow("blanks, tabs, no-break space")
        << "  100\u00a0руб.\tи\t\tвсё  " << "." << "  100\u00a0руб.\tи\t\tвсё  .";
    QTest::newRow("empty lines") << "\n\nтекст\n\n" << "!" << "\n\nтекст\n\n!";
    // A null string is stored as NULL; with no line break there to follow, the one typed is
    // written as a plain line feed.
    QTest::newRow("from nothing") << QString() << "Один\nДва" << "Один\nДва";
    QTest::newRow("long")
        << QString(QStringLiteral("Очень длинная строка без переносов. ")).repeated(200) << "конец"
        << QString(QStringLiteral("Очень длинная строка без переносов. ")).repeated(200) + "конец";
    // Longer than a line the question window hands over whole: here it stays whole too.
    QTest::newRow("300,000 letters in one line") << QString(300000, u'ж') << "!" << QString(300000, u'ж') + u'!';
}

void TestDbMemo::textKeptExactly()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, written);

    TestBase base;
    base.create(TestBase::schema());
    // The text is bound as a parameter, so it reaches the base unaltered, and a null string
    // becomes SQL NULL where an empty one would stay an empty text.
    QCOMPARE(base.write(QStringLiteral("INSERT INTO Questions (q_id, q_text) VALUES (1, ?)"),
                        {stored.isNull() ? QVariant() : QVariant(stored)}),
             1);
    Bench bench;
    bench.table.open();
    QCOMPARE(bench.memo->text(), stored);
    QVERIFY(bench.showAndFocus());
    bench.memo->moveCursor(QTextCursor::End);
    type(bench.memo, typed);
    QTest::mouseClick(bench.nav->button(Button::Post), Qt::LeftButton);

    QCOMPARE(bench.table.state(), State::Browsing);
    QCOMPARE(storedText(base, 1).toString(), written);
    // The box must agree with the base after the post as well, line breaks included.
    QCOMPARE(bench.memo->text(), written);
}

void TestDbMemo::refusedPostKeepsTypedText()
{
    TestBase &base = *m_base;
    Bench &bench = *m_bench;
    bench.table.open();
    QVERIFY(bench.showAndFocus());
    bench.memo->moveCursor(QTextCursor::End);
    type(bench.memo, QStringLiteral("?"));
    // Another column of the same record changes in the base after the editing began. The post must
    // notice this even though q_text itself was not touched there.
    QVERIFY(base.exec("UPDATE Questions SET q_cost = 999 WHERE q_id = 1;\n"));

    // Has to exist before the click, as the error box comes up while the post is being handled.
    BoxRecorder recorder;
    QTest::mouseClick(bench.nav->button(Button::Post), Qt::LeftButton);

    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.boxes().at(0).kind, boxes::Kind::Error);
    // The message opens with the name given to the table in Bench.
    QVERIFY2(recorder.texts().at(0).startsWith(QStringLiteral("tbQuest: ")), qPrintable(recorder.texts().at(0)));
    // A refused post leaves the record in editing with the typed text in both box and field, so
    // nothing the user wrote is lost.
    QCOMPARE(bench.table.state(), State::Editing);
    QCOMPARE(bench.memo->text(), QStringLiteral("Первый вопрос?"));
    QCOMPARE(bench.fieldValue().toString(), QStringLiteral("Первый вопрос?"));
    QCOMPARE(storedText(base, 1).toString(), QStringLiteral("Первый вопрос"));
}

void TestDbMemo::pastedTextKeepsWholeCharactersUpToTheSize_data()
{
    // One character for the base but two UTF-16 units in a QString, so the two ways of counting
    // give different results.
    const QString emoji = QStringLiteral("😀");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("cursorAt");   // in UTF-16 units
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    // 50 characters in 51 units: it fits, and a limit counted in units would cut the emoji in
    // half.
    QTest::newRow("49 letters and an emoji") << QString() << 0 << QString(49, u'ж') + emoji
                                             << QString(49, u'ж') + emoji;
    // 51 characters are cut to 50, which is 100 units.
    QTest::newRow("an emoji too many") << QString() << 0 << emoji.repeated(51) << emoji.repeated(50);
    // 48 letters leave room for two characters. Of the three pasted in the middle the emoji and
    // "a" go in and "b" is dropped; the 24 letters behind the cursor stay.
    QTest::newRow("dropped where it went in")
        << QString(48, u'ж') << 24 << emoji + QStringLiteral("ab") << QString(24, u'ж') + emoji + u'a' + QString(24, u'ж');
    // 49 emoji take 98 units, so position 98 is the end of the text, and there is room for one
    // more character.
    QTest::newRow("after an emoji") << emoji.repeated(49) << 98 << QStringLiteral("ab") << emoji.repeated(49) + u'a';
}

// A text box on a text field of 50 characters counts them as the base does.
void TestDbMemo::pastedTextKeepsWholeCharactersUpToTheSize()
{
    QFETCH(QString, stored);
    QFETCH(int, cursorAt);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);

    TestBase base;
    base.create(TestBase::schema());
    QCOMPARE(base.write(QStringLiteral("INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (1, ?, 1)"),
                        {stored.isNull() ? QVariant() : QVariant(stored)}),
             1);
    Connection connection;
    Table table(connection, QStringLiteral("tbCat"), QStringLiteral("Categories"));
    QWidget window;
    window.resize(400, 200);
    // The window owns the box and is declared after the table, so both are gone before the table
    // is destroyed.
    auto *memo = new DbMemo(&window);
    memo->setGeometry(8, 8, 313, 89);
    memo->setTable(&table, QStringLiteral("cat_name"));
    table.open();
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(memo->hasFocus());
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(cursorAt);
    memo->setTextCursor(cursor);
    // Pasting brings the text in as one piece, so the limit has to be applied to the whole
    // insertion and not key by key.
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo->text(), expected);
    table.post();
    // Compares the stored bytes, where half an emoji could not pass unnoticed: a whole one is
    // F09F9880. SQLite's hex() writes capitals, hence toUpper().
    QCOMPARE(base.scalar(QStringLiteral("SELECT hex(cat_name) FROM Categories WHERE cat_id = 1")).toString(),
             QString::fromLatin1(expected.toUtf8().toHex().toUpper()));
}

// Widgets need a QApplication, which this main creates before the tests run.
QTEST_MAIN(TestDbMemo)
#include "tst_dbmemo.moc"
