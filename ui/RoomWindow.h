#pragma once

#include <QWidget>

#include <memory>

class BoardView;
class Connection;
class Countdown;
class Game;
class LayoutScale;
class PlayersHost;
class QLabel;
class QScreen;
class QStackedWidget;
class QTimer;
class QuestionMedia;
class QuestionWindow;
class RoomPlayers;
class ScoreStrip;

// The room's window on a screen of its own, full screen: what the main and
// question windows show, followed from the game (its board a second view of
// it, its open question) and the countdown; never the answer before the reveal. It takes no input (clicks
// and keys do nothing, it never takes the focus) and says it is closed only
// when the window manager closed it.
class RoomWindow : public QWidget
{
    Q_OBJECT
public:
    struct Parts
    {
        Game *game = nullptr;
        Countdown *countdown = nullptr;
        QuestionMedia *media = nullptr;  // the open question's sound or video
        Connection *connection = nullptr;  // where a question's pictures are read
        QWidget *host = nullptr;  // given the focus back should this window get it
        QuestionWindow *question = nullptr;  // the host's, whose scrolling the room's view follows
        PlayersHost *players = nullptr;  // the players' buttons, shown while they are on
    };

    explicit RoomWindow(const Parts &parts, QWidget *parent = nullptr);
    ~RoomWindow() override;

    // Full screen on `screen`, without taking the focus.
    void showOn(QScreen *screen);

    // The room's view of the board, and the page it is drawn on.
    BoardView *board() const { return m_board.get(); }
    QWidget *boardPage() const { return m_boardPage; }
    QuestionWindow *questionView() const { return m_questionView; }
    ScoreStrip *strip() const { return m_strip; }
    // The players' buttons shown; null without them.
    RoomPlayers *players() const { return m_players; }
    // The page shown: the board's or the question's.
    QWidget *currentPage() const;
    QLabel *announcement() const { return m_announcement; }

signals:
    // The window manager closed the window (not the program).
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void questionOpened();
    void answerRevealed();
    void followTeams();
    // `text` on the announcement's page, large, whole on it.
    void announce(const QString &text);
    void fitAnnouncement();
    static bool isInput(const QEvent *event);
    void giveFocusBack();
    // Painted after the host's question window, which is shown next.
    void holdUntilHostPainted();
    void watchHostWindow();
    void release();

    Parts m_parts;
    QStackedWidget *m_pages;
    QWidget *m_boardPage;
    // A question for one team before it shows; the end of a round or of the
    // game with the standings, until the next board.
    QLabel *m_announcement;
    LayoutScale *m_boardScale;
    std::unique_ptr<BoardView> m_board;
    QuestionWindow *m_questionView;
    ScoreStrip *m_strip;
    RoomPlayers *m_players = nullptr;
    bool m_closing = false;  // the program itself closes the window
    QTimer *m_holdLimit;     // the longest the room's page waits for the host's window
    bool m_holding = false;
};
