#pragma once

#include "base/Connection.h"
#include "base/Query.h"
#include "game/Board.h"
#include "game/Countdown.h"
#include "game/GameState.h"
#include "game/OpenQuestion.h"

#include <QMainWindow>

#include <memory>

class LayoutScale;
class QPushButton;
class EditorWindow;
class ThemeWindow;
class QuestionWindow;
class GameFile;
class GameKeeper;
class ScoreStrip;
class TeamsWindow;
class TwoScreens;

namespace Ui { class MainWindow; }

// The main window: the splash picture between games, the theme line and the
// board during one, and the menu. It owns the one connection to the base and
// the two query objects of the game.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Raises AccessLayerError when the database access layer cannot be made.
    explicit MainWindow(const BaseLocation &base = BaseLocation(), QWidget *parent = nullptr);
    ~MainWindow() override;

    // The windows made after this one.
    void attach(EditorWindow *editor, QuestionWindow *question, ThemeWindow *themes = nullptr);

    Connection &connection() { return m_connection; }
    Board &board() { return *m_board; }
    // The game being played: teams, scores, closed questions, undo steps.
    GameState &game() { return m_game; }
    GameFile &gameFile();
    ScoreStrip *scoreStrip() const { return m_strip; }
    TeamsWindow *teamsWindow();
    // The question open now and its countdown, followed by every view of it.
    OpenQuestion &openQuestionState() { return m_open; }
    Countdown &countdown() { return m_countdown; }
    // "Два экрана" and the room's window.
    TwoScreens &twoScreens() { return *m_twoScreens; }

    // Menu commands and the board buttons' handler. They raise on failure;
    // the menu and the buttons call them through the standard error box.
    // "Новая игра": the theme window, then the board of the theme chosen.
    void newGame();
    // "Открыть базу…": a base file or a server, asked for; then openBaseAt().
    void openBase();
    // Plays with the base at `location` from now on, and keeps it for the next
    // start. Opened first: a base that cannot be opened raises, and the one
    // open stays. The board goes; the editor's and the theme window's tables
    // are read from the new base.
    void openBaseAt(const BaseLocation &location);
    // "Выход".
    void quit();
    // "Редактировать вопросы": the editor, modally.
    void editQuestions();
    // "Обновить данные": the editor's tables and the theme window's, read again.
    void refreshData();
    // A board button: its question in the question window, until that closes.
    void openQuestion(QPushButton *button);

    // Full screen and back: no frame and no menu bar. The question window
    // follows while it is open.
    void toggleFullScreen();
    // Puts the last question closed in this game back on the board; false
    // when there is none. With teams: takes back the game's last step, a score
    // change or a closed question.
    bool putBack();

    // "Команды…": the teams window; new teams in the middle of a game are
    // asked about first, and every score starts at 0.
    void editTeams();
    // A game an ended program left: offered, then restored or forgotten.
    // Files that cannot be trusted are set aside with a message.
    void offerAbandonedGame();

protected:
    void showEvent(QShowEvent *event) override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The question window is closing: the board counts the question, and the
    // last one ends the game with its message, said over the question.
    void questionClosing();

    // A board of `themeId` under its theme line, and a new game on it.
    void startBoard(qint64 themeId, const QString &themeName);
    void teamScored(int team, bool right);
    // The strip shown with teams; the window grows by it and gives it back.
    void followTeams();
    void placeStrip();
    void showUndoText();

    // Two screens and the timer (MainWindowScreens.cpp).
    void makeTwoScreens();
    void attachHostPanel();
    // The question window as the host's panel (two screens) or the room's
    // only window (one), showing `m_open` as far as its role allows.
    void followRole();
    void presentOpenQuestion();
    void answerAsked();
    void keepTimer(int seconds);

    std::unique_ptr<Ui::MainWindow> ui;
    Connection m_connection;
    Query m_categoryQuery;
    Query m_questionQuery;
    LayoutScale *m_scale = nullptr;
    std::unique_ptr<Board> m_board;
    EditorWindow *m_editor = nullptr;
    QuestionWindow *m_question = nullptr;
    ThemeWindow *m_themes = nullptr;
    QRect m_normalGeometry;  // the frame's place before full screen
    QPushButton *m_openButton = nullptr;  // the button whose question is open
    QString m_openCaption;                // its title line, markers taken out
    qint64 m_openCost = 0;                // its cost: 0 when it has none

    GameState m_game;
    GameKeeper *m_keeper = nullptr;
    ScoreStrip *m_strip = nullptr;
    TeamsWindow *m_teamsWindow = nullptr;
    int m_stripGrowth = 0;         // what the window grew by for the strip
    bool m_offered = false;

    OpenQuestion m_open;
    Countdown m_countdown;
    TwoScreens *m_twoScreens = nullptr;
};
