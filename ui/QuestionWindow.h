#pragma once

#include <QDialog>
#include <QPixmap>
#include <QSize>
#include <QElapsedTimer>
#include <QRect>

#include <memory>
#include <optional>

class Connection;
class Countdown;
class DataError;
class FittedText;
class Game;
class LayoutScale;
class MediaView;
class PictureLayout;
class QuestionMedia;
class QKeyEvent;
class QScreen;
class TeamButtons;
class TimerLabel;
class QPushButton;

namespace Ui { class QuestionWindow; }

// The question window: made once, hidden, refilled for every question. It never
// closes on Esc; every way of closing emits closing() exactly once, before the window hides.
class QuestionWindow : public QDialog
{
    Q_OBJECT
public:
    explicit QuestionWindow(QWidget *parent = nullptr);
    ~QuestionWindow() override;

    // Fills the window for one question, answer and portrait hidden.
    void fill(const QString &title, const QString &text, const QString &answer);

    // The question whose own picture "Правильный ответ" shows, read from the
    // base only when the answer is revealed; a picture question's is read and
    // shown now. Call after fill(), which forgets it.
    void setPicture(Connection *connection, qint64 questionId);

    // "Правильный ответ": shows the answer and its picture.
    void revealAnswer();

    // The controls, made when the window is first filled, shown or asked for,
    // so that starting the program does not pay for a window not yet seen.
    Ui::QuestionWindow &form();

    void setVisible(bool visible) override;

    // Full screen on `screen` from the next showing (or now, when shown);
    // none: back to the window's normal size and place.
    void followFullScreen(QScreen *screen);

    // The game whose teams score here: with teams, a row of "+" and "−" per team
    // below the window's controls (the window grows by it) and the keys 1…8,
    // Shift+1…8. Without teams the window is as it always was.
    void setGame(Game *game);
    // The row of teams, or null before there is one.
    TeamButtons *teamButtons() const { return m_teamButtons; }

    // Who the window is for. Alone: the one screen, as it always was. Host:
    // the host's panel beside a room's window, showing the answer from the
    // opening; "Показать ответ" asks for it in the room. Room: a view inside
    // the room's window, without buttons, its answer given only at the reveal.
    enum class Role { Alone, Host, Room };
    void setRole(Role role);
    Role role() const { return m_role; }
    // The room has seen the answer: the host's button says so.
    void markRevealedInRoom();
    // The room's view of a question before the reveal: no answer, and no
    // picture of one, in any control. The reveal fills it again, with the answer.
    void fillForRoom(const QString &title, const QString &text);

    // The countdown shown large here once started, and (but in the room) its
    // button and the T key. None, or one of no length: as it always was.
    void setCountdown(Countdown *countdown);

    // The room's view: its question's text scrolls as `host`'s does where it
    // does not show whole either.
    void followScrolling(QuestionWindow *host);

    // The open question's sound or video: alone and in the room, in the
    // picture's place until the answer shows (a picture question's picture
    // then comes with the answer); but in the room, "Пауза" / "Играть",
    // "Сначала" and how far it played, in the row above the buttons. None, or
    // a question without: the window as it always was.
    void setMedia(QuestionMedia *media);
    MediaView *mediaView() const { return m_mediaView; }
    QPushButton *pauseButton() const { return m_pauseButton; }
    QPushButton *restartButton() const { return m_restartButton; }
    TimerLabel *timerLabel() const { return m_timerLabel; }
    QPushButton *timerButton() const { return m_timerButton; }

signals:
    // F11 in this window: the main window decides for both.
    void fullScreenAsked();
    // The window is closing and still shown: what the closing leads to (the end
    // of the game) is said over it.
    void closing();
    // A team's "+" (right) or "−" was pressed, by the mouse or its key.
    void teamScored(int team, bool right);
    // "Правильный ответ" or "Показать ответ" was pressed.
    void answerAsked();
    // F12 in this window: the main window turns two screens on or off.
    void twoScreensAsked();

public slots:
    // Esc does not close the question window.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The teams' row: made with the form, shown with teams, kept below the
    // scrolled controls and scaled with them.
    void makeTeamButtons();
    void followTeams();
    void placeTeamButtons();
    bool teamKey(const QKeyEvent *event);
    void showPictureQuestion();
    // The question's own picture, large, with the answer; false when it has none.
    bool showOwnPicture();
    // A read of the question's picture failed: said once a question, by the
    // host's window only (the room's view reads the same base).
    void sayPictureNotRead(const DataError &error);
    std::optional<qint64> m_failureSaidFor;  // the question whose failed read was said

    std::unique_ptr<Ui::QuestionWindow> ui;
    struct Controls;
    std::unique_ptr<Controls> m_form;
    std::unique_ptr<PictureLayout> m_pictureLayout;
    // Scaled, the question's text is fitted to the room it has.
    FittedText *m_questionText = nullptr;
    void followQuestionText();
    Connection *m_connection = nullptr;
    qint64 m_questionId = 0;
    bool m_pictureShown = false;   // this question's picture is in Image1
    QPixmap m_portrait;            // fitted to m_portraitBox
    QSize m_portraitBox;           // the picture box's size when the portrait was fitted
    LayoutScale *m_scale = nullptr;
    // Since the window was last shown: the second press of the double click
    // that opened it must not land on "Закрыть".
    QElapsedTimer m_shown;
    QRect m_normalGeometry;
    Game *m_game = nullptr;
    TeamButtons *m_teamButtons = nullptr;
    int m_teamsGrowth = 0;   // what the window grew by for the teams' row

    // The roles and the timer (QuestionRoles.cpp).
    // A button drawn as the window's own, at `place` in layout pixels.
    QPushButton *makeButton(const QString &objectName, const QRect &place);
    void makeHostControls();
    void makeTimerControls();
    void followCountdown();
    bool timerKey(const QKeyEvent *event);
    Role m_role = Role::Alone;
    Countdown *m_countdown = nullptr;
    TimerLabel *m_timerLabel = nullptr;
    QPushButton *m_timerButton = nullptr;

    // The sound or video (QuestionWindowMedia.cpp).
    void makeMediaControls();
    void followMedia();
    // The large view shows: the picture's place is the media's.
    bool mediaInPicturePlace() const;
    QuestionMedia *m_media = nullptr;
    MediaView *m_mediaView = nullptr;
    MediaView *m_mediaProgress = nullptr;
    QPushButton *m_pauseButton = nullptr;
    QPushButton *m_restartButton = nullptr;
};
