/*
 * Shows the audience either a copy of the board or the open question, with the score strip below
 * both. The constructor wires the signals of the game and the open question to the slots here, and
 * each slot reads the current state afresh through m_parts, so little is stored. Opening a
 * question fills the view without its answer, the reveal fills it a second time with the answer,
 * and closing turns the page back to the board. Input is swallowed at two levels, in a filter on
 * the native window and in event().
 */
#include "ui/RoomWindow.h"
#include "ui/QuestionWindow.h"
#include "ui/ScoreStrip.h"
#include "ui_QuestionWindow.h"

#include "game/Countdown.h"
#include "game/GameState.h"
#include "game/OpenQuestion.h"
#include "game/StripHeight.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace {
constexpr QSize boardLayout(802, 602);
const QString title = QStringLiteral("Тарвелла — экран зала");
}

// The pointers in Parts are kept but not owned, and the slots use them later, so they must outlive
// the window. The game and the question are dereferenced unchecked; a null host, countdown or
// connection is tolerated.
RoomWindow::RoomWindow(const Parts &parts, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowDoesNotAcceptFocus), m_parts(parts)
{
    setObjectName(QStringLiteral("RoomWindow"));
    setWindowTitle(title);
    setAccessibleName(title);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pages = new QStackedWidget(this);
    m_board = new BoardMirror(parts.board, m_pages);
    m_questionView = new QuestionWindow(m_pages);
    // A view inside this window, not a window of its own.
    m_questionView->setWindowFlags(Qt::Widget);
    m_questionView->setObjectName(QStringLiteral("RoomQuestion"));
    // Setting the role builds the view's controls, so the countdown given next gets its label at
    // once.
    m_questionView->setRole(QuestionWindow::Role::Room);
    m_questionView->setCountdown(parts.countdown);
    m_pages->addWidget(m_board);
    m_pages->addWidget(m_questionView);
    layout->addWidget(m_pages, 1);
    m_strip = new ScoreStrip(*parts.game, this);
    m_strip->setEditable(false);
    layout->addWidget(m_strip);
    for (QWidget *w : findChildren<QWidget *>())
        w->setFocusPolicy(Qt::NoFocus);

    connect(parts.game, &GameState::teamsChanged, this, &RoomWindow::followTeams);
    // The host's board after every step, closings and putting back included.
    connect(parts.game, &GameState::changed, m_board, [this] { QTimer::singleShot(0, m_board, &BoardMirror::sync); });
    connect(parts.question, &OpenQuestion::opened, this, &RoomWindow::questionOpened);
    connect(parts.question, &OpenQuestion::revealed, this, &RoomWindow::answerRevealed);
    connect(parts.question, &OpenQuestion::closed, this, [this] { m_pages->setCurrentWidget(m_board); });
    followTeams();
    // A window made in the middle of a question has missed the opened signal and catches up here.
    if (parts.question->isOpen())
        questionOpened();
}

RoomWindow::~RoomWindow()
{
    m_closing = true;
}

QWidget *RoomWindow::currentPage() const
{
    return m_pages->currentWidget();
}

void RoomWindow::showOn(QScreen *screen)
{
    if (screen) {
        // With a null screen this part is skipped and the window goes full screen where it is.
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    // Not showFullScreen(): that activates the window, taking the host's focus.
    setWindowState(windowState() | Qt::WindowFullScreen);
    show();
    // The native window is sure to exist only after show(). Installing the same filter again on a
    // later call does not double it.
    if (QWindow *window = windowHandle())
        window->installEventFilter(this);
}

void RoomWindow::questionOpened()
{
    const OpenQuestion &q = *m_parts.question;
    m_questionView->fillForRoom(q.title(), q.text());
    m_questionView->setPicture(m_parts.connection, q.questionId());
    // True when the window is made after the reveal, whose signal will not come again.
    if (q.isRevealed())
        answerRevealed();
    // Switched last, so the page appears with this question in it and not the previous one.
    m_pages->setCurrentWidget(m_questionView);
}

void RoomWindow::answerRevealed()
{
    const OpenQuestion &q = *m_parts.question;
    // Only now does the answer reach a control of this window.
    m_questionView->fill(q.title(), q.text(), q.answer());
    // fill() has dropped the connection; without setting it again the reveal would fall back to
    // the portrait.
    m_questionView->setPicture(m_parts.connection, q.questionId());
    m_questionView->revealAnswer();
}

void RoomWindow::followTeams()
{
    // Runs on every resize too, because the strip's height is scaled from the window's size
    // against boardLayout. No teams give height 0, which hides the strip.
    const int height = ScoreStrip::layoutHeight(int(m_parts.game->names().size()));
    m_strip->setVisible(height > 0);
    if (height > 0)
        m_strip->setFixedHeight(scaledStripHeight(size(), boardLayout, height));
}

void RoomWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    followTeams();
}

bool RoomWindow::isInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

void RoomWindow::giveFocusBack()
{
    // The host's question when one is open, else the host's window.
    QWidget *target = QApplication::activeModalWidget();
    if (!target)
        target = m_parts.host;
    // Called from a zero timer, so the window may have lost the activation by now; then nothing is
    // taken from whoever has it.
    if (target && isActiveWindow())
        target->activateWindow();
}

bool RoomWindow::event(QEvent *event)
{
    if (isInput(event))
        return true;
    // A platform that activates every window shown, whatever its hints.
    if (event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, &RoomWindow::giveFocusBack);
    return QWidget::event(event);
}

bool RoomWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Everything the window system sends this window passes its QWindow first.
    if (watched == windowHandle() && isInput(event))
        return true;
    // Input stopped above never reaches the child widgets, which event() alone could not ensure:
    // it sees only what is sent to this widget or passed up by a child.
    return QWidget::eventFilter(watched, event);
}

void RoomWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (!m_closing)
        emit closedByUser();
}
