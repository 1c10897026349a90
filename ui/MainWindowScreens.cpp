// The main window with a room's window beside it, and the question's timer.
#include "ui/MainWindow.h"
#include "ui/Beep.h"
#include "ui/Boxes.h"
#include "ui/FocusReturn.h"
#include "ui/Guard.h"
#include "ui/OnScreen.h"
#include "ui/QuestionWindow.h"
#include "ui/TeamsWindow.h"
#include "ui/TwoScreens.h"
#include "ui/board/BoardView.h"
#include "ui/MainWindowControls.h"

#include <QCloseEvent>
#include <QMenuBar>

void MainWindow::makeTwoScreens()
{
    RoomWindow::Parts parts;
    parts.game = &m_game;
    parts.countdown = &m_countdown;
    parts.media = &m_media;
    parts.connection = &m_connection;
    parts.host = this;
    parts.players = m_players;
    m_twoScreens = new TwoScreens(this, &m_form->twoScreensAction, parts, this);
    connect(&m_form->twoScreensAction, &QAction::triggered, this, guarded([this] {
                m_twoScreens->toggle();
                // A command refused (one screen) leaves the item as it is.
                m_form->twoScreensAction.setChecked(m_twoScreens->isOn());
            }));
    connect(m_twoScreens, &TwoScreens::switched, this, guarded([this] { presentOpenQuestion(); }));
    // Held by the window too, so F12 works while the menu bar is hidden.
    addAction(&m_form->twoScreensAction);
    // The room's window, a box, the theme window: closed, they leave the keys here.
    new FocusReturn(this);

    m_countdown.setLength(TeamsWindow::storedTimer());
    connect(&m_countdown, &Countdown::finished, this, [] { beep::ring(); });

    connect(&m_media, &QuestionMedia::failed, this, [](const QString &reason) {
        boxes::error(QStringLiteral("Звук или видео вопроса не играется: %1").arg(reason));
    });
    // The time for answering starts when the sound or video has been heard.
    connect(&m_media, &QuestionMedia::ended, this, [this] {
        if (m_countdown.isEnabled() && m_countdown.state() == Countdown::State::Idle && m_game.isOpen()
            && !m_game.openQuestion().revealed)
            m_countdown.toggle();
    });
}

void MainWindow::attachHostPanel()
{
    m_question->setCountdown(&m_countdown);
    m_question->setMedia(&m_media);
    m_twoScreens->setHostQuestion(m_question);
    connect(m_question, &QuestionWindow::answerAsked, this, guarded([this] { answerAsked(); }));
    connect(m_question, &QuestionWindow::twoScreensAsked, this, guarded([this] {
                if (m_form->twoScreensAction.isEnabled())
                    m_form->twoScreensAction.trigger();
            }));
}

void MainWindow::followRole()
{
    if (!m_question)
        return;
    const bool host = m_twoScreens->isOn();
    m_question->setRole(host ? QuestionWindow::Role::Host : QuestionWindow::Role::Alone);
    // The host sees the answer and its picture from the opening; the room
    // (alone: this same window) once it is revealed.
    const bool revealed = m_game.isOpen() && m_game.openQuestion().revealed;
    if (host || revealed)
        m_question->revealAnswer();
    if (host && revealed)
        m_question->markRevealedInRoom();
}

void MainWindow::presentOpenQuestion()
{
    if (!m_question)
        return;
    if (!m_game.isOpen()) {
        followRole();
        return;
    }
    // Filled again from the open question, so that one screen hides an answer
    // the room has not seen, and the host's panel shows it.
    const Game::Open &open = m_game.openQuestion();
    m_question->fill(open.title, open.text, open.answer);
    m_question->setPicture(&m_connection, open.id);
    followRole();
}

void MainWindow::answerAsked()
{
    // The room has the answer: the time for answering is over.
    m_countdown.stop();
    m_game.reveal();
    if (m_twoScreens->isOn())
        m_question->markRevealedInRoom();
}

void MainWindow::keepTimer(int seconds)
{
    TeamsWindow::storeTimer(seconds);
    m_countdown.setLength(seconds);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // A window left on the projector would keep the program running.
    if (event->isAccepted())
        m_twoScreens->turnOff();
}

void MainWindow::placeOnScreen()
{
    // Never below the board's own size with the menu bar.
    const QSize board = BoardView::layoutSize();
    const QSize least(board.width(), board.height() + m_form->menuBar.sizeHint().height());
    keepOnScreen(this, least);
}
