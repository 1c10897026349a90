/*
 * Drives the main window as a user would, by triggering menu actions found by object name, over a
 * temporary base that a test creates, or leaves out to see the failure reported. A BoxRecorder
 * made before the windows collects the message boxes, so a test can compare their texts or show
 * that none came up. Tests that play a game build the whole set of windows and go through the
 * theme window; those of the layout and menu make a MainWindow alone. Further tests feed tables of
 * rows to the helpers for titles, error texts and font faces. The program has its own main because
 * one test relies on how Application delivers events.
 */
#include "BoxRecorder.h"
#include "Faces.h"
#include "NewGameDriver.h"
#include "TestBase.h"

#include "base/DataError.h"
#include "ui/board/BoardView.h"
#include "ui/board/Look.h"
#include "ui/board/MnemonicLabel.h"
#include "ui/Application.h"
#include "ui/Boxes.h"
#include "ui/MainWindow.h"
#include "ui/ThemeWindow.h"
#include "ui/Startup.h"
#include "ui_ThemeWindow.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>

namespace {
// Added after TestBase::schema(), which makes the tables. The category points to theme 3 and holds
// two questions, of 100 and 200, so a board built from it has two buttons.
const char themeThree[] =
    "INSERT INTO Themes VALUES (3, 'Что угодно');\n"
    "INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
    "INSERT INTO Questions (q_text, category_id, q_cost, q_answer) VALUES ('Кто?', 1, 100, 'Лев');\n"
    "INSERT INTO Questions (q_text, category_id, q_cost, q_answer) VALUES ('Где?', 1, 200, 'Там');\n";

// New game, then Enter in the theme window once it shows.
void newGameWithEnter(Windows &windows)
{
    // Calls the overload that takes a theme window and an action; N6 is the New game command.
    newGameWithEnter(*windows.themeWindow, child<QAction>(windows.mainWindow.get(), "N6"));
}

// An object whose handler fails, as a menu command's might.
class Failing : public QObject
{
public:
    bool event(QEvent *e) override
    {
        // The exception leaves event() and rises into the code that delivers the event, which is
        // where it has to be caught. Other events go to QObject as usual.
        if (e->type() == QEvent::User)
            throw DataError(QStringLiteral("ADOQuery1: Field 'x' not found"));
        return QObject::event(e);
    }
};
}

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void windowMatchesItsLayout();
    // Qt Test runs a slot ending in _data before the slot of the same name, then runs that one
    // once for each row.
    void facesNotInstalledAreLeftOut_data();
    void facesNotInstalledAreLeftOut();
    void formsFacesAreDrawnAsTheirNamesAsk();
    void menuHoldsItsCommands();
    void questionMarkDoesNothing();
    void newGameSetsThemeLineAndBuildsThemeThree();
    void missingBaseIsReportedAndRecoveredWithoutRestart();
    void exitClosesTheMainWindow();
    void missingAccessLayerShowsTheApplicationError();
    void applicationTitleFollowsTheProgramFile_data();
    void applicationTitleFollowsTheProgramFile();
    void errorTextGetsItsFullStop_data();
    void errorTextGetsItsFullStop();
    void handlerErrorsReachTheErrorBox();
};

void TestMainWindow::windowMatchesItsLayout()
{
    // Declared before the window so that it is destroyed after it: the base outlives what may
    // still be using it.
    TestBase base;
    base.create(TestBase::schema());
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Тарвелла"));
    QCOMPARE(window.centralWidget()->size(), QSize(802, 602));
    QCOMPARE(window.font().pixelSize(), 11);
    // QFontInfo gives the face really used for drawing, where QFont::family() would give back just
    // the name asked for.
    QCOMPARE(QFontInfo(window.font()).family(), faceOf(msSansSerifFamilies));
    QVERIFY(window.windowFlags() & Qt::WindowMinMaxButtonsHint);

    QLabel *splash = child<QLabel>(&window, "Image1");
    QCOMPARE(splash->geometry(), QRect(0, 0, 800, 600));
    QCOMPARE(splash->pixmap().size(), QSize(800, 600));
    QVERIFY(splash->isVisible());

    MnemonicLabel *line = child<MnemonicLabel>(&window, "Label1");
    QCOMPARE(line->pos(), QPoint(171, 8));
    QCOMPARE(line->text(), QString());
    QCOMPARE(line->font().pixelSize(), 21);
    QVERIFY(line->font().bold());
    QCOMPARE(line->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    // The picture is drawn over the theme line.
    QVERIFY(window.centralWidget()->findChildren<QWidget *>().indexOf(line)
            < window.centralWidget()->findChildren<QWidget *>().indexOf(splash));
    QCOMPARE(splash->parentWidget()->palette().color(QPalette::Window), QColor(58, 110, 165));
}

void TestMainWindow::menuHoldsItsCommands()
{
    TestBase base;
    base.create(TestBase::schema());
    MainWindow window;
    const QList<QAction *> top = window.menuBar()->actions();
    QCOMPARE(top.size(), 3);
    QCOMPARE(top[0]->text(), QStringLiteral("Файл"));
    QCOMPARE(top[1]->text(), QStringLiteral("Действия"));
    QCOMPARE(top[2]->text(), QStringLiteral("?"));
    QVERIFY(!top[2]->menu());
    // The old items keep their places and have no keys; the host's items come
    // after them, each showing its key.
    QStringList items;
    // The third top item has no menu, so the loop stops before it; menu() would be null there.
    for (int i = 0; i < 2; ++i) {
        for (QAction *item : top[i]->menu()->actions()) {
            if (item->isSeparator()) {
                items << QStringLiteral("-");
                continue;
            }
            // One string holds name, text and key, such as "FullScreen=Во весь экран|F11"; an item
            // without a key ends at the bar. A single comparison then covers the order of the
            // items as well.
            items << item->objectName() + u'=' + item->text() + u'|' + item->shortcut().toString();
            QVERIFY(!item->text().contains(u'&'));
        }
    }
    QCOMPARE(items, QStringList({"N6=Новая игра|", "OpenBase=Открыть базу…|", "N3=Выход|", "N4=Редактировать вопросы|", "N7=Обновить данные|",
                                 "-", "PutBack=Вернуть закрытый вопрос|Ctrl+Z", "FullScreen=Во весь экран|F11",
                                 "Teams=Команды…|", "TwoScreens=Два экрана|F12", "PlayersButtons=Кнопки игроков…|"}));
}

void TestMainWindow::questionMarkDoesNothing()
{
    TestBase base;
    base.create(TestBase::schema() + themeThree);
    BoxRecorder recorder;
    MainWindow window;
    window.show();
    child<QAction>(&window, "N5")->trigger();
    QCOMPARE(recorder.count(), 0);
    QVERIFY(window.isVisible());
    // The picture still showing and a board without buttons mean that no game began, though the
    // base has a theme to play.
    QVERIFY(child<QLabel>(&window, "Image1")->isVisible());
    QCOMPARE(window.board().buttons().size(), 0);
}

// New game opens the theme window; Enter there plays theme 3 under its name.
void TestMainWindow::newGameSetsThemeLineAndBuildsThemeThree()
{
    TestBase base;
    base.create(TestBase::schema() + themeThree);
    BoxRecorder recorder;
    std::optional<Windows> windows = makeWindows();
    MainWindow &window = *windows->mainWindow;
    window.show();
    newGameWithEnter(*windows);
    QCOMPARE(recorder.count(), 0);
    MnemonicLabel *line = child<MnemonicLabel>(&window, "Label1");
    QCOMPARE(line->text(), QStringLiteral("Тема игры: Что угодно"));
    // Before a game the same label is empty and 21 pixels high; a game sets both the text and this
    // larger size.
    QCOMPARE(line->font().pixelSize(), 40);
    QVERIFY(line->font().bold());
    QCOMPARE(QFontInfo(line->font()).family(), faceOf(msSansSerifFamilies));
    QCOMPARE(line->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    // The label has grown to fit its text, so a long theme name is not cut at the old width.
    QCOMPARE(line->size(), line->sizeHint());
    QVERIFY(line->isVisible());
    // The picture lies over the theme line, so the line can be seen only once the picture is
    // hidden; isVisible() does not tell whether a sibling covers it.
    QVERIFY(child<QLabel>(&window, "Image1")->isHidden());
    QCOMPARE(window.board().buttons().size(), 2);
    QCOMPARE(window.board().buttons()[1]->text(), QStringLiteral("200"));

    // A second New game in the middle of a game replaces the board.
    QPointer<QPushButton> first = window.board().buttons()[0];
    newGameWithEnter(*windows);
    QVERIFY(first.isNull());
    QCOMPARE(window.board().buttons().size(), 2);
}

void TestMainWindow::missingBaseIsReportedAndRecoveredWithoutRestart()
{
    // create() is not called yet, so there is no base file when the windows are made.
    TestBase base;
    BoxRecorder recorder;
    std::optional<Windows> windows = makeWindows();
    QVERIFY(windows.has_value());
    // The connection and each of the editor's three tables, tried again in turn
    // (the theme window's waits for New game); each box names the file and what to do.
    const QString missing = base.missingBaseText();
    // One box for the connection and three for the tables make a list of four equal texts.
    QCOMPARE(recorder.texts(), QStringList(4, missing));
    for (const boxes::Box &box : recorder.boxes()) {
        QCOMPARE(box.kind, boxes::Kind::Error);
        QCOMPARE(box.caption, boxes::applicationTitle());
    }
    MainWindow &window = *windows->mainWindow;
    window.show();
    QVERIFY(child<QLabel>(&window, "Image1")->isVisible());

    // The theme window cannot open: nothing changes.
    recorder.clear();
    // Triggered directly, without the Enter helper: no theme window comes up to take the key.
    child<QAction>(&window, "N6")->trigger();
    QCOMPARE(recorder.texts(), QStringList({missing}));
    QCOMPARE(child<MnemonicLabel>(&window, "Label1")->text(), QString());
    QVERIFY(child<QLabel>(&window, "Image1")->isVisible());
    QCOMPARE(window.board().buttons().size(), 0);

    // The base appears while the same windows stay alive, so the game below works only if opening
    // is tried again and the earlier failure is not remembered.
    base.create(TestBase::schema() + themeThree);
    recorder.clear();
    newGameWithEnter(*windows);
    QCOMPARE(recorder.count(), 0);
    QCOMPARE(window.board().buttons().size(), 2);
    // The refresh command must find its tables as well, now that the base is there.
    child<QAction>(&window, "N7")->trigger();
    QCOMPARE(recorder.count(), 0);
}

void TestMainWindow::exitClosesTheMainWindow()
{
    TestBase base;
    base.create(TestBase::schema() + themeThree);
    BoxRecorder recorder;
    std::optional<Windows> windows = makeWindows();
    MainWindow &window = *windows->mainWindow;
    window.show();
    newGameWithEnter(*windows);
    QCOMPARE(window.board().buttons().size(), 2);
    // Taken in the middle of a game: the window closes at once, and the empty recorder shows that
    // no box is put up on the way out.
    child<QAction>(&window, "N3")->trigger();
    QVERIFY(!window.isVisible());
    QCOMPARE(recorder.count(), 0);
}

void TestMainWindow::missingAccessLayerShowsTheApplicationError()
{
    TestBase base;
    BoxRecorder recorder;
    try {
        // The base file does not exist here either, yet the error caught is the one about the
        // driver: it is looked for first.
        Connection connection(BaseLocation(), QStringLiteral("QNOSUCHDRIVER"));
        // QFAIL returns from the test, so the checks of the box below are not reached if no
        // exception comes.
        QFAIL("a connection was made without its driver");
    } catch (const AccessLayerError &e) {
        reportAccessLayerError(e);
    }
    QCOMPARE(recorder.count(), 1);
    const boxes::Box box = recorder.boxes().first();
    QCOMPARE(box.kind, boxes::Kind::ApplicationError);
    QCOMPARE(box.caption, QStringLiteral("Application Error"));
    // The address differs between builds and runs, so any 8 to 16 capital hexadecimal digits will
    // do; the rest of the text must match, down to the two blanks after the first sentence and the
    // closing line break.
    const QRegularExpression form(QStringLiteral(
        "^Exception EAccessLayerError in module tst_mainwindow at [0-9A-F]{8,16}\\.\n"
        "Error creating object\\.  Движка базы данных «QNOSUCHDRIVER» в этой программе нет: она собрана без него\\.\n$"));
    QVERIFY2(form.match(box.text).hasMatch(), qPrintable(box.text));
}

void TestMainWindow::applicationTitleFollowsTheProgramFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    // The rows add up to this rule: drop the folders, cut at the first full stop, keep the first
    // letter as it is and make the rest small. TARVELLA becomes Tarvella, and tARVELLA.bin becomes
    // tarvella. The folders have to go first, since in "./tARVELLA.bin" the first full stop is the
    // one of the folder.
    QTest::newRow("plain") << "/usr/bin/tarvella" << "tarvella";
    QTest::newRow("capitals") << "/opt/TARVELLA" << "Tarvella";
    QTest::newRow("first full stop") << "C:/games/Quiz.Board.exe" << "Quiz";
    QTest::newRow("mixed") << "./tARVELLA.bin" << "tarvella";
}

void TestMainWindow::applicationTitleFollowsTheProgramFile()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    QCOMPARE(boxes::applicationTitle(file), title);
}

void TestMainWindow::facesNotInstalledAreLeftOut_data()
{
    // Liberation Sans and DejaVu Sans come with the program's package.
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("kept");
    const QString liberation = QStringLiteral("Liberation Sans"), dejavu = QStringLiteral("DejaVu Sans");
    const QString missing = QStringLiteral("No Such Face 1"), other = QStringLiteral("No Such Face 2");
    // Missing names are dropped only from the front, up to the first installed one; from there on
    // the list stays as it was, missing names included. If nothing is installed, the whole list is
    // kept and does not become empty.
    QTest::newRow("one missing first") << QStringList{missing, liberation, dejavu} << QStringList{liberation, dejavu};
    QTest::newRow("two missing first") << QStringList{missing, other, dejavu} << QStringList{dejavu};
    QTest::newRow("installed first") << QStringList{dejavu, missing} << QStringList{dejavu, missing};
    QTest::newRow("a missing one between") << QStringList{missing, liberation, other, dejavu}
                                           << QStringList{liberation, other, dejavu};
    QTest::newRow("none installed") << QStringList{missing, other} << QStringList{missing, other};
    QTest::newRow("none asked") << QStringList{} << QStringList{};
}

void TestMainWindow::facesNotInstalledAreLeftOut()
{
    QFETCH(QStringList, asked);
    QFETCH(QStringList, kept);
    QCOMPARE(look::installedFirst(asked), kept);
}

// Leaving the missing faces out changes nothing drawn: the same face, the same metrics.
void TestMainWindow::formsFacesAreDrawnAsTheirNamesAsk()
{
    for (const auto &[made, families] : {std::pair{look::msSansSerif(11, true), msSansSerifFamilies},
                                         std::pair{look::arial(40, true), arialFamilies}}) {
        // Built from the full list of names, with nothing left out, to set against the font made
        // by look.
        QFont asked;
        asked.setFamilies(families);
        // The size is copied from the font under test, so a difference found below comes from the
        // face and not from the size.
        asked.setPixelSize(made.pixelSize());
        asked.setBold(true);
        QCOMPARE(QFontInfo(made).family(), QFontInfo(asked).family());
        const QString text = QStringLiteral("Тема игры: Что угодно — 100");
        QCOMPARE(QFontMetrics(made).boundingRect(text), QFontMetrics(asked).boundingRect(text));
    }
}

void TestMainWindow::errorTextGetsItsFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    // The rows fit one comparison: a full stop is added when the last character's code is above
    // that of the full stop itself, 46. So "5" (53), ":" (58), "?" (63) and letters get one, while
    // a blank (32), "!" (33), "'" (39), ")" (41), "," (44) and "-" (45) do not. An empty message
    // stays empty.
    QTest::newRow("letter") << "no such table: x" << "no such table: x.";
    QTest::newRow("cyrillic") << "Ошибка" << "Ошибка.";
    QTest::newRow("digit") << "code 5" << "code 5.";
    QTest::newRow("question mark") << "Delete record?" << "Delete record?.";
    QTest::newRow("colon") << "failed:" << "failed:.";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("exclamation") << "Stop!" << "Stop!";
    QTest::newRow("quote") << "Field 'x'" << "Field 'x'";
    QTest::newRow("bracket") << "(x)" << "(x)";
    QTest::newRow("comma") << "a," << "a,";
    QTest::newRow("hyphen") << "a-" << "a-";
    QTest::newRow("blank") << "a " << "a ";
    QTest::newRow("empty") << "" << "";
}

void TestMainWindow::errorTextGetsItsFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(boxes::errorText(message), text);
}

void TestMainWindow::handlerErrorsReachTheErrorBox()
{
    BoxRecorder recorder;
    Failing failing;
    // The event must come from new, because the queue takes ownership of a posted event and
    // deletes it after delivery.
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    // Delivers the event at once, without an event loop, and touches nothing but this object's
    // events of this type. If the exception were not caught on the way, it would come out here and
    // no box would be recorded.
    QCoreApplication::sendPostedEvents(&failing, QEvent::User);
    // The message thrown ends in a letter, so the box shows it with a full stop added.
    QCOMPARE(recorder.texts(), QStringList({"ADOQuery1: Field 'x' not found."}));
    QCOMPARE(recorder.boxes().first().kind, boxes::Kind::Error);
}

int main(int argc, char *argv[])
{
    // QTEST_MAIN would make a plain QApplication, which does not turn an exception from a handler
    // into an error box. It is made before the test object because widgets and fonts need a
    // running application.
    Application app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
