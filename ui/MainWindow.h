#pragma once

#include "base/Connection.h"
#include "base/Query.h"
#include "game/Countdown.h"
#include "game/Game.h"
#include "ui/QuestionMedia.h"

#include <QMainWindow>

#include <memory>

class BoardView;
class LayoutScale;
class EditorWindow;
class ThemeWindow;
class QuestionWindow;
class GameFile;
class GameKeeper;
class PlayersHost;
class ScoreStrip;
class FinalStakesWindow;
class TeamChoiceWindow;
class TeamsWindow;
class TwoScreens;

namespace Ui { class MainWindow; }

// The main window: the splash picture between games, the theme line and the
// board during one, and the menu. It owns the one connection to the base, the
// two query objects of the game and the game itself; it wires the commands to
// the game and the windows that show it.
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
    // The host's view of the board.
    BoardView &board() { return *m_board; }
    // The game being played: the board, the open question, teams, scores, undo steps.
    Game &game() { return m_game; }
    GameFile &gameFile();
    ScoreStrip *scoreStrip() const { return m_strip; }
    TeamsWindow *teamsWindow();
    TeamChoiceWindow *teamChoiceWindow();
    FinalStakesWindow *finalStakesWindow();
    // The open question's countdown, followed by every view of it.
    Countdown &countdown() { return m_countdown; }
    // The open question's sound or video, followed by every view of it.
    QuestionMedia &media() { return m_media; }
    // "Два экрана" and the room's window.
    TwoScreens &twoScreens() { return *m_twoScreens; }
    // "Кнопки игроков…": the phones' buttons and the keys given to teams.
    PlayersHost &players() { return *m_players; }

    // Menu commands and the board buttons' handler. They raise on failure;
    // the menu and the buttons call them through the standard error box.
    // "Новая игра": the theme window, then the board of the theme chosen.
    void newGame();
    // A new game on the board of `themeId` under its theme line. A failed
    // read raises once the game holds what was read.
    void playTheme(qint64 themeId, const QString &themeName);
    // A new game of `rounds`, the first one's board shown.
    void playRounds(QList<Round> rounds);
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
    // A board button: its question in the question window, until that
    // closes. A question for one team asks for the team first ("Ставка",
    // "Кот в мешке"); `again`, a question opened again after a restore, is
    // shown as the room last saw it (its team, its stake, its answer).
    void openQuestion(int row, int column, const Game::Restored &again = {});

    // Full screen and back: no frame and no menu bar. The question window
    // follows while it is open.
    void toggleFullScreen();
    // Takes back the game's last step (without teams: the last question
    // closed); false when there is none.
    bool putBack();

    // "Команды…": the teams window; new teams in the middle of a game are
    // asked about first, and every score starts at 0.
    void editTeams();
    // A game an ended program left on this base: offered, then restored (its
    // open question opened again) or forgotten. Files that cannot be trusted
    // are set aside with a message.
    void offerAbandonedGame();

protected:
    void showEvent(QShowEvent *event) override;
    // The program ends with this window: the room's window goes with it.
    void closeEvent(QCloseEvent *event) override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The question window is closing: the game closes the question, and the
    // last one ends the game with its message, said over the question.
    void questionClosing();
    // The waiting question's team (and stake), from `again` or asked; false when not given.
    bool nameTheTeam(const Game::Restored &again);
    // A round over: the next one's board.
    void playNextRound();

    // The final (MainWindowFinal.cpp): a category the host clicked, then
    // whatever its next step asks of the host.
    void finalCategoryChosen(int row);
    void continueFinal();

    // The strip shown with teams; the window grows by it and gives it back.
    void followTeams();
    void placeStrip();
    void showUndoText();

    // Two screens and the timer (MainWindowScreens.cpp).
    void makeTwoScreens();
    void attachHostPanel();
    // The question window as the host's panel (two screens) or the room's
    // only window (one), showing the open question as far as its role allows.
    void followRole();
    void presentOpenQuestion();
    void answerAsked();
    void keepTimer(int seconds);
    // All of the window, its strip included, on its screen.
    void placeOnScreen();

    std::unique_ptr<Ui::MainWindow> ui;
    struct Controls;
    std::unique_ptr<Controls> m_form;
    Connection m_connection;
    Query m_categoryQuery;
    Query m_questionQuery;
    LayoutScale *m_scale = nullptr;
    Game m_game;
    std::unique_ptr<BoardView> m_board;
    EditorWindow *m_editor = nullptr;
    QuestionWindow *m_question = nullptr;
    ThemeWindow *m_themes = nullptr;
    QRect m_normalGeometry;  // the frame's place before full screen

    GameKeeper *m_keeper = nullptr;
    ScoreStrip *m_strip = nullptr;
    TeamsWindow *m_teamsWindow = nullptr;
    TeamChoiceWindow *m_teamChoice = nullptr;
    FinalStakesWindow *m_finalStakes = nullptr;
    int m_stripGrowth = 0;         // what the window grew by for the strip
    bool m_offered = false;

    Countdown m_countdown;
    QuestionMedia m_media;
    TwoScreens *m_twoScreens = nullptr;
    PlayersHost *m_players = nullptr;
};
