/*
 * Asks Qt's accessibility interfaces for what a screen reader would be told about the program's
 * windows, and compares it with the expected Russian names, roles and structure. Small helpers
 * turn an object into its interface, name and role; a recursive walk goes down from a window,
 * counts the controls it meets and gathers faults as text, so that comparing them with an empty
 * list prints what went wrong. The tests that read a base first make one in a folder of their own
 * and then build the windows on it. main() must construct the program's Application before any
 * test runs, because it installs the tree being walked.
 */
#include "BoxRecorder.h"
#include "NewGameDriver.h"
#include "TeamGame.h"
#include "TestBase.h"

#include "ui/board/BoardView.h"
#include "ui/board/MnemonicLabel.h"
#include "ui/AccessibleTree.h"
#include "ui/Application.h"
#include "ui/DbNavigator.h"
#include "ui/EditorWindow.h"
#include "ui/MainWindow.h"
#include "ui/QuestionWindow.h"
#include "ui/TeamLabel.h"
#include "ui/ThemeWindow.h"
#include "ui_ThemeWindow.h"
#include "ui_QuestionWindow.h"

#include <QAccessible>

#include <algorithm>
#include <QAccessibleInterface>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

namespace {
// Qt caches the interface it makes for an object, so asking twice gives the same pointer; the
// comparisons of interface pointers further down rest on that. The cache owns the interface, so
// callers must not delete it.
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString nameOf(QObject *object)
{
    // A missing interface gets a text of its own, so that it cannot be mistaken for an interface
    // whose name is empty.
    QAccessibleInterface *i = accessible(object);
    return i ? i->text(QAccessible::Name) : QStringLiteral("(no interface)");
}

QAccessible::Role roleOf(QObject *object)
{
    // NoRole stands for a missing interface: a comparison of roles then fails instead of following
    // a null pointer.
    QAccessibleInterface *i = accessible(object);
    return i ? i->role() : QAccessible::NoRole;
}

QString describe(QAccessibleInterface *i)
{
    // An interface need not have a QObject behind it, hence the "?" and the empty object name. A
    // button Button1 named "Закрыть" comes out as its class followed by «Button1» (Закрыть).
    QObject *o = i->object();
    return QStringLiteral("%1 «%2» (%3)").arg(o ? o->metaObject()->className() : "?", o ? o->objectName() : QString(),
                                              i->text(QAccessible::Name));
}

// Text boxes, grids and the menu bar: Qt's own interfaces list their insides.
bool hasOwnInsides(const QObject *object)
{
    // Grids and text boxes derive from QAbstractScrollArea, but so do the scroll areas that merely
    // hold other controls. Those count as fillers and are excluded here, or the walk would stop at
    // them and miss what they hold.
    auto *area = qobject_cast<const QAbstractScrollArea *>(object);
    return (area && !accessibleTree::isFiller(area)) || qobject_cast<const QMenuBar *>(object);
}

// A screen reader's walk down from `node`: each object reached is counted, and
// what a reader should not meet is said.
void walk(QAccessibleInterface *node, QHash<QObject *, int> &reached, QStringList &faults)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *kid = node->child(i);
        // A null child is a fault in itself. It is skipped after being noted, since the checks
        // below all need an interface.
        if (!kid) {
            faults << QStringLiteral("no child %1 of %2").arg(i).arg(describe(node));
            continue;
        }
        // A new key starts at 0, so a control listed once ends at 1; treeFaults() reports other
        // counts.
        ++reached[kid->object()];
        const QAccessible::Role role = kid->role();
        // These roles belong to plain containers, which tell a listener nothing unless they have a
        // name. A navigation bar also has the role Client but passes, because it is named.
        if (kid->text(QAccessible::Name).isEmpty()
            && (role == QAccessible::Client || role == QAccessible::Pane || role == QAccessible::Section
                || role == QAccessible::Grouping))
            faults << QStringLiteral("unnamed filler %1").arg(describe(kid));
        // child() and indexOfChild() must be each other's inverse: what is handed out at position
        // 2 must also be found at 2.
        if (node->indexOfChild(kid) != i)
            faults << QStringLiteral("%1 not at %2 of its parent").arg(describe(kid)).arg(i);
        // Up from a control, past the fillers it sits on, is the node that listed it.
        QAccessibleInterface *up = kid->parent();
        while (up && accessibleTree::isFiller(qobject_cast<QWidget *>(up->object())))
            up = up->parent();
        // The climb must end at the node that listed the control, even when the control's parent
        // widget is a filler in between.
        if (!up || up->object() != node->object())
            faults << QStringLiteral("%1 does not lead back to %2").arg(describe(kid), describe(node));
        // A grid or text box is counted itself, but its cells and scroll bars are not walked.
        // treeFaults() leaves out the same widgets when it looks for controls that were missed.
        if (!hasOwnInsides(kid->object()))
            walk(kid, reached, faults);
    }
}

// The faults of a window's tree: fillers met, a named control missed or met
// twice, a way back up that does not reach the window; `fillers` must exist,
// be passed by and answer with the window as their parent.
QStringList treeFaults(QWidget *window, const QStringList &fillers)
{
    QHash<QObject *, int> reached;
    QStringList faults;
    // The window is the root of the walk and is not counted itself; `reached` holds what lies
    // below it.
    walk(accessible(window), reached, faults);
    for (auto it = reached.cbegin(); it != reached.cend(); ++it)
        if (it.value() != 1)
            faults << QStringLiteral("%1 met %2 times").arg(describe(accessible(it.key()))).arg(it.value());
    // The reverse check: the walk shows what a reader meets, while this goes through the actual
    // widgets to find those it did not meet.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        bool inside = false;
        // Climbs from the widget to the window. An ancestor that lists its own insides, a menu or
        // a separate window in between means that the walk was not expected to get here.
        for (QWidget *up = w->parentWidget(); up && up != window; up = up->parentWidget())
            inside = inside || hasOwnInsides(up) || qobject_cast<QMenu *>(up) || up->isWindow();
        // An unnamed widget is let through, since fillers and other helpers have no name; a named
        // one has to have been reached.
        if (!inside && !w->isWindow() && !qobject_cast<QMenu *>(w) && !nameOf(w).isEmpty()
            && !reached.contains(w))
            faults << QStringLiteral("%1 not reached").arg(describe(accessible(w)));
    }
    for (const QString &name : fillers) {
        QWidget *filler = window->findChild<QWidget *>(name);
        // Three conditions share one message: the widget exists, it is regarded as a filler, and
        // the walk did not list it. The first keeps a misspelt or renamed filler from passing
        // unnoticed.
        if (!filler || !accessibleTree::isFiller(filler) || reached.contains(filler))
            faults << QStringLiteral("filler %1 not passed by").arg(name);
        else if (QAccessibleInterface *up = accessible(filler)->parent(); !up || up->object() != window)
            faults << QStringLiteral("filler %1 does not lead back to the window").arg(name);
    }
    return faults;
}

}

// Qt Test runs the private slots as tests. A slot ending in _data is not a test: it fills a table,
// and the slot of the same name without the ending runs once for each row, reading the columns
// with QFETCH.
class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void captionIsNamedByItsShownText_data();
    void captionIsNamedByItsShownText();
    void boardCaptionsAndButtons();
    void questionWindowControls();
    void navigatorButtonsAreNamed_data();
    void navigatorButtonsAreNamed();
    void editorAndThemeWindowControlsAreNamed_data();
    void editorAndThemeWindowControlsAreNamed();
    void themeListColumnsAreNamedInRussian();
    void windowsLeadStraightToTheirControls_data();
    void windowsLeadStraightToTheirControls();
    void focusAndUpdatesResolveToTheControls();
};

void TestAccessibility::captionIsNamedByItsShownText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("Звери") << QStringLiteral("Звери");
    QTest::newRow("a marker") << QStringLiteral("Зв&ери - 300") << QStringLiteral("Звери - 300");
    QTest::newRow("a doubled marker") << QStringLiteral("Рок && джаз") << QStringLiteral("Рок & джаз");
    // Read from the left, the first two markers make one shown "&" and the third marks the "b",
    // which leaves "a&b".
    QTest::newRow("three markers") << QStringLiteral("a&&&b") << QStringLiteral("a&b");
    // A marker with no character after it marks nothing and is not shown.
    QTest::newRow("a marker at the end") << QStringLiteral("Конец&") << QStringLiteral("Конец");
    QTest::newRow("empty") << QString() << QString();
}

// A caption is a label to a screen reader, named by what it shows, and the
// name follows the text.
void TestAccessibility::captionIsNamedByItsShownText()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QWidget window;
    auto *label = new MnemonicLabel(&window);
    // A first text is set and checked before the row's own, so that the second check proves the
    // name follows a change and was not merely taken once.
    label->setText(QStringLiteral("до"));
    window.show();
    QCOMPARE(nameOf(label), QStringLiteral("до"));
    label->setText(text);
    QCOMPARE(roleOf(label), QAccessible::StaticText);
    QCOMPARE(nameOf(label), name);
    QAccessibleInterface *i = accessible(label);
    QCOMPARE(i->object(), label);
    QVERIFY(i->isValid());
    QCOMPARE(i->parent()->object(), &window);
    // Holds because the window was shown above; a label in a hidden window is reported as
    // invisible.
    QVERIFY(!i->state().invisible);
}

// The main window's theme line, the board's captions and its buttons, as a screen reader finds them.
void TestAccessibility::boardCaptionsAndButtons()
{
    // Declared before the windows, so it is destroyed after them: its folder stays current and
    // base.mdb stays in place while they live.
    TestBase base;
    BoxRecorder recorder;
    // The category names carry a doubled and a single marker on purpose, to show that both the
    // captions and the buttons' descriptions drop them. Each category has one question, which
    // gives two captions and two buttons below.
    base.create(TestBase::schema()
                + "INSERT INTO Themes VALUES (3, 'Варконий');\n"
                  "INSERT INTO Categories VALUES (1, 'Рок && джаз', 3);\n"
                  "INSERT INTO Categories VALUES (2, 'Зв&ери', 3);\n"
                  "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (1, 'Кто?', 1, 100, 'Я');\n"
                  "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (2, 'Где?', 2, 300, 'Тут');\n");
    MainWindow main;
    ThemeWindow themes(main.connection());
    main.attach(nullptr, nullptr, &themes);
    main.show();
    // The board is filled by a new game, so this has to come before captions or buttons are looked
    // at. Theme 3 is the only one on offer.
    newGameWithEnter(themes, child<QAction>(&main, "N6"));
    QCOMPARE(roleOf(child<MnemonicLabel>(&main, "Label1")), QAccessible::StaticText);
    QCOMPARE(nameOf(child<MnemonicLabel>(&main, "Label1")), QStringLiteral("Тема игры: Варконий"));
    BoardView &board = main.board();
    QCOMPARE(board.captions().size(), 2);
    QCOMPARE(roleOf(board.captions()[0]), QAccessible::StaticText);
    QCOMPARE(nameOf(board.captions()[0]), QStringLiteral("Рок & джаз"));
    QCOMPARE(nameOf(board.captions()[1]), QStringLiteral("Звери"));
    QCOMPARE(board.buttons().size(), 2);
    QCOMPARE(roleOf(board.buttons()[0]), QAccessible::Button);
    // A button's name is the cost alone; its category is told separately, as the description.
    QCOMPARE(nameOf(board.buttons()[0]), QStringLiteral("100"));
    QCOMPARE(nameOf(board.buttons()[1]), QStringLiteral("300"));
    // After the cost, the row's category, without its markers.
    QCOMPARE(accessible(board.buttons()[0])->text(QAccessible::Description), QStringLiteral("Рок & джаз"));
    QCOMPARE(accessible(board.buttons()[1])->text(QAccessible::Description), QStringLiteral("Звери"));
    QCOMPARE(nameOf(child<QLabel>(&main, "Image1")), QStringLiteral("Заставка"));
    QVERIFY(recorder.boxes().isEmpty());
}

void TestAccessibility::questionWindowControls()
{
    QuestionWindow window;
    window.fill(QStringLiteral("Зв&ери - 100"), QStringLiteral("Кто рычит?"), QStringLiteral("Лев"));
    window.show();
    window.revealAnswer();
    Ui::QuestionWindow &f = window.form();
    QCOMPARE(roleOf(f.Label1), QAccessible::StaticText);
    QCOMPARE(nameOf(f.Label1), QStringLiteral("Звери - 100"));
    // Refilling the same window must rename the caption: "Звери - 100" may not linger when the
    // next question is shown.
    window.fill(QStringLiteral("Реки - 200"), QString(), QString());
    QCOMPARE(nameOf(f.Label1), QStringLiteral("Реки - 200"));
    // Puts the first question back, because the checks below read its text and answer from the two
    // memos.
    window.fill(QStringLiteral("Звери - 100"), QStringLiteral("Кто рычит?"), QStringLiteral("Лев"));
    window.revealAnswer();

    QCOMPARE(roleOf(f.Memo1), QAccessible::EditableText);
    QCOMPARE(nameOf(f.Memo1), QStringLiteral("Текст вопроса"));
    // The value ends in a line break that fill() was not given, so the expected text has one more
    // character than the question.
    QCOMPARE(accessible(f.Memo1)->text(QAccessible::Value), QStringLiteral("Кто рычит?\n"));
    QVERIFY(accessible(f.Memo1)->state().readOnly);
    QCOMPARE(roleOf(f.Memo2), QAccessible::EditableText);
    QCOMPARE(nameOf(f.Memo2), QStringLiteral("Ответ"));
    QCOMPARE(accessible(f.Memo2)->text(QAccessible::Value), QStringLiteral("Лев\n"));
    QCOMPARE(roleOf(f.Image1), QAccessible::Graphic);
    QCOMPARE(nameOf(f.Image1), QStringLiteral("Рисунок к ответу"));
    QCOMPARE(roleOf(f.Button1), QAccessible::Button);
    QCOMPARE(nameOf(f.Button1), QStringLiteral("Закрыть"));
    QCOMPARE(roleOf(f.Button2), QAccessible::Button);
    QCOMPARE(nameOf(f.Button2), QStringLiteral("Правильный ответ"));
}

void TestAccessibility::navigatorButtonsAreNamed_data()
{
    // The column holds the enumerator itself, and QFETCH must name exactly this type or the test
    // stops.
    QTest::addColumn<DbNavigator::Button>("button");
    QTest::addColumn<QString>("name");
    using B = DbNavigator::Button;
    QTest::newRow("First") << B::First << QStringLiteral("Первая запись");
    QTest::newRow("Prior") << B::Prior << QStringLiteral("Предыдущая запись");
    QTest::newRow("Next") << B::Next << QStringLiteral("Следующая запись");
    QTest::newRow("Last") << B::Last << QStringLiteral("Последняя запись");
    QTest::newRow("Insert") << B::Insert << QStringLiteral("Добавить запись");
    QTest::newRow("Delete") << B::Delete << QStringLiteral("Удалить запись");
    QTest::newRow("Edit") << B::Edit << QStringLiteral("Изменить запись");
    QTest::newRow("Post") << B::Post << QStringLiteral("Сохранить изменения");
    QTest::newRow("Cancel") << B::Cancel << QStringLiteral("Отменить изменения");
    QTest::newRow("Refresh") << B::Refresh << QStringLiteral("Обновить записи");
}

// Each button of a navigation bar is a button named by what it does, with no
// tooltip, and a closed table's bar says its buttons are disabled.
void TestAccessibility::navigatorButtonsAreNamed()
{
    QFETCH(DbNavigator::Button, button);
    QFETCH(QString, name);
    // No table is given to this bar, which is why the button is expected to be disabled below.
    DbNavigator bar;
    bar.show();
    QToolButton *b = bar.button(button);
    QAccessibleInterface *i = accessible(b);
    QVERIFY(i);
    QCOMPARE(i->role(), QAccessible::Button);
    QCOMPARE(i->text(QAccessible::Name), name);
    QVERIFY(i->state().disabled);
    QCOMPARE(b->toolTip(), QString());
    QCOMPARE(i->parent()->object(), &bar);
    // The name of a bar standing alone. The editor's three bars are named after their own tables,
    // as the next table of rows shows.
    QCOMPARE(nameOf(&bar), QStringLiteral("Навигация по записям"));
}

// Each of the editor's controls, and the theme window's list, by what it holds.
void TestAccessibility::editorAndThemeWindowControlsAreNamed_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // Roles are stored as int, so both the rows and the comparison convert them explicitly.
    QTest::addColumn<int>("role");
    const QString editor = QStringLiteral("editor");
    QTest::newRow("themes grid") << editor << "DBGrid1" << "Темы" << int(QAccessible::Table);
    QTest::newRow("categories grid") << editor << "DBGrid2" << "Категории" << int(QAccessible::Table);
    QTest::newRow("questions grid") << editor << "DBGrid3" << "Вопросы" << int(QAccessible::Table);
    QTest::newRow("question text") << editor << "DBMemo1" << "Текст вопроса" << int(QAccessible::EditableText);
    QTest::newRow("answer") << editor << "DBMemo2" << "Ответ" << int(QAccessible::EditableText);
    // The picture is expected as static text here, whereas the question window's Image1 has the
    // role Graphic.
    QTest::newRow("picture") << editor << "DBImage1" << "Картинка вопроса" << int(QAccessible::StaticText);
    QTest::newRow("sound or video") << editor << "QuestionMedia" << "Звук или видео вопроса" << int(QAccessible::StaticText);
    QTest::newRow("choose sound or video") << editor << "ChooseMediaButton" << "Выбрать звук или видео" << int(QAccessible::Button);
    QTest::newRow("remove sound or video") << editor << "RemoveMediaButton" << "Убрать звук или видео" << int(QAccessible::Button);
    QTest::newRow("in play") << editor << "DBCheckBox1" << "В игре" << int(QAccessible::CheckBox);
    QTest::newRow("questions bar") << editor << "DBNavigator1" << "Навигация по вопросам" << int(QAccessible::Client);
    QTest::newRow("themes bar") << editor << "DBNavigator2" << "Навигация по темам" << int(QAccessible::Client);
    QTest::newRow("categories bar") << editor << "DBNavigator3" << "Навигация по категориям" << int(QAccessible::Client);
    // DBGrid1 is the name of a control in both windows with the same accessible name, so the
    // "window" column decides which one is looked at.
    QTest::newRow("theme list") << "themes" << "DBGrid1" << "Темы" << int(QAccessible::Table);
}

void TestAccessibility::editorAndThemeWindowControlsAreNamed()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    TestBase base;
    base.create(TestBase::schema() + "INSERT INTO Themes VALUES (3, 'Варконий');\n");
    BoxRecorder recorder;
    MainWindow main;
    EditorWindow editor(main.connection());
    ThemeWindow themes(main.connection());
    themes.form();
    // The two windows are of different classes, so one branch is cast to QWidget * to give the
    // conditional a common type.
    QWidget *shown = window == QLatin1String("editor") ? static_cast<QWidget *>(&editor) : &themes;
    shown->show();
    QWidget *widget = shown->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(nameOf(widget), name);
    QCOMPARE(int(roleOf(widget)), role);
    QVERIFY(recorder.boxes().isEmpty());
}

// The theme list shows no header; a screen reader hears its columns by what
// they hold, not by the fields' names.
void TestAccessibility::themeListColumnsAreNamedInRussian()
{
    TestBase base;
    base.create(TestBase::schema() + "INSERT INTO Themes VALUES (3, 'Варконий');\n");
    BoxRecorder recorder;
    MainWindow main;
    ThemeWindow themes(main.connection());
    // Opened before the window is shown, so that the list has its columns and its one row when
    // they are asked for.
    themes.themeTable.open();
    QTableView *list = themes.form().DBGrid1;
    themes.show();
    QVERIFY(QTest::qWaitForWindowExposed(&themes));
    QVERIFY(list->horizontalHeader()->isHidden());
    QAccessibleInterface *table = accessible(list);
    QVERIFY(table && table->tableInterface());
    QStringList headers;
    // The header is hidden on the screen, yet its cells must still be among the table's children;
    // they are picked out by role and compared in column order.
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface *cell = table->child(i);
        if (cell && cell->role() == QAccessible::ColumnHeader)
            headers << cell->text(QAccessible::Name);
    }
    QCOMPARE(headers, QStringList({QStringLiteral("Номер темы"), QStringLiteral("Тема")}));
    QCOMPARE(table->tableInterface()->columnDescription(0), QStringLiteral("Номер темы"));
    QCOMPARE(table->tableInterface()->columnDescription(1), QStringLiteral("Тема"));
    // The cells still say what they hold.
    QAccessibleTableCellInterface *cell = table->tableInterface()->cellAt(0, 1)->tableCellInterface();
    QCOMPARE(table->tableInterface()->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("Варконий"));
    // Qt makes these header interfaces afresh and leaves them to the caller.
    const QList<QAccessibleInterface *> headerCells = cell->columnHeaderCells();
    // The cell has one header above it, so first() below is valid.
    QCOMPARE(headerCells.size(), 1);
    // Copied before the interfaces are deleted, and compared after that, so a wrong name does not
    // keep them from being freed.
    const QString headerName = headerCells.first()->text(QAccessible::Name);
    // deleteAccessibleInterface() takes an id, and an interface gets one by being registered.
    for (QAccessibleInterface *header : headerCells)
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
    QCOMPARE(headerName, QStringLiteral("Тема"));
    QVERIFY(recorder.boxes().isEmpty());
}

void TestAccessibility::windowsLeadStraightToTheirControls_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("fillers");
    // The name Qt itself gives to the viewport of a scroll area.
    const QString viewport = QStringLiteral("qt_scrollarea_viewport");
    QTest::newRow("main window") << "main" << QStringList({"client", "scrollArea", viewport, "surface"});
    QTest::newRow("editor") << "editor" << QStringList({"scrollArea", viewport, "surface"});
    QTest::newRow("theme window") << "themes" << QStringList();
    // The frame of team buttons is a filler too; the test plays with two teams, so it has
    // something to hold.
    QTest::newRow("question window") << "question" << QStringList({"scrollArea", viewport, "surface", "TeamButtons"});
}

// From each window a screen reader walks straight to its captions, buttons,
// grids, text boxes, check boxes and pictures, each once, in a game of two
// teams; from each of them the way up leads back to the window.
void TestAccessibility::windowsLeadStraightToTheirControls()
{
    QFETCH(QString, window);
    QFETCH(QStringList, fillers);
    TeamGame game({QStringLiteral("Совы"), QStringLiteral("Ежи")});
    EditorWindow editor(game.main.connection());
    ThemeWindow themes(game.main.connection());
    themes.themeTable.open();
    QCOMPARE(game.main.board().buttons().size(), 3);
    QCOMPARE(game.main.findChildren<TeamLabel *>().size(), 2);
    // The question window is examined from inside whileOpen(), while a click on the first button
    // keeps it open. The faults are carried out of the lambda and compared afterwards.
    if (window == QLatin1String("question")) {
        QStringList faults;
        QVERIFY(game.whileOpen(game.button(0), [&] {
            // "Закрыть", "Правильный ответ", and each team's "+" and "−"; no
            // timer, since none was set.
            const QList<QPushButton *> buttons = game.question.findChildren<QPushButton *>();
            // With two teams this is 2 + 4 = 6. Only visible buttons count, so one that exists but
            // is hidden does not disturb the sum.
            QCOMPARE(std::count_if(buttons.begin(), buttons.end(), [](QPushButton *b) { return b->isVisible(); }),
                     2 + 2 * 2);
            faults = treeFaults(&game.question, fillers);
            game.question.close();
        }));
        QCOMPARE(faults, QStringList());
        return;
    }
    QWidget *shown = window == QLatin1String("main") ? static_cast<QWidget *>(&game.main)
        : window == QLatin1String("editor")          ? static_cast<QWidget *>(&editor)
                                                     : &themes;
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // Comparing with an empty list, rather than testing for emptiness, makes a failure show the
    // fault's text.
    QCOMPARE(treeFaults(shown, fillers), QStringList());
    QVERIFY(game.recorder.boxes().isEmpty());
}

// A control's own events and the window's focus still find the control, and
// a point on the board finds its button, past the fillers it sits on.
void TestAccessibility::focusAndUpdatesResolveToTheControls()
{
    TeamGame game({});
    QPushButton *button = game.button(1);
    MnemonicLabel *caption = game.main.board().captions().front();
    QAccessibleInterface *window = accessible(&game.main);
    button->setFocus();
    // Changed after the window exists, with a marker inside, so the name read below shows both
    // that it was updated and that the marker was dropped.
    caption->setText(QStringLiteral("Пт&ицы"));
    // What the screen reader's bridge is handed for the control's events.
    QAccessibleEvent focus(button, QAccessible::Focus);
    QAccessibleInterface *focused = focus.accessibleInterface();
    QVERIFY(focused);
    QCOMPARE(focused->object(), button);
    QCOMPARE(focused->role(), QAccessible::Button);
    QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("200"));
    // The same pointer is expected, not just an equal name: window and event must resolve to one
    // cached interface.
    QCOMPARE(window->focusChild(), focused);
    // The button counts as a direct child of the window although several widgets lie between them;
    // -1 would mean it was not listed.
    QVERIFY(window->indexOfChild(focused) >= 0);
    QAccessibleEvent renamed(caption, QAccessible::NameChanged);
    QCOMPARE(renamed.accessibleInterface(), accessible(caption));
    QCOMPARE(accessible(caption)->text(QAccessible::Name), QStringLiteral("Птицы"));
    QVERIFY(window->indexOfChild(accessible(caption)) >= 0);
    // Up from the button, past its fillers, to the window.
    int steps = 0;
    // Ends at the window, at a missing parent or after ten steps, so a loop in the parents fails
    // the comparison below instead of hanging the test.
    QAccessibleInterface *up = focused->parent();
    for (; up && up != window && steps < 10; up = up->parent())
        ++steps;
    QCOMPARE(up, window);
    // childAt() takes screen coordinates, so the button's centre is converted from its own.
    const QPoint centre = button->mapToGlobal(button->rect().center());
    QCOMPARE(window->childAt(centre.x(), centre.y()), focused);
    QVERIFY(game.recorder.boxes().isEmpty());
}

// The program's own application object, which installs what a screen reader walks.
int main(int argc, char *argv[])
{
    // Written out because QTEST_MAIN would make a plain QApplication. The result of qExec()
    // becomes the exit code, and 0 means that no test failed.
    Application app(argc, argv);
    TestAccessibility test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accessibility.moc"
