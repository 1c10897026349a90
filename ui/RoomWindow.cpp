#include "ui/RoomWindow.h"
#include "ui/RoomPlayers.h"
#include "ui/QuestionWindow.h"
#include "ui/ScoreStrip.h"
#include "ui/board/BoardView.h"
#include "ui/board/LayoutScale.h"
#include "ui/board/Look.h"
#include "ui/board/MnemonicLabel.h"
#include "ui/board/StripHeight.h"
#include "ui_QuestionWindow.h"

#include "game/Countdown.h"
#include "game/Game.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace {
constexpr QSize boardLayout = BoardView::layoutSize();
const QString title = QStringLiteral("Тарвелла — экран зала");

// The main window's client area as the room sees it: the splash, the theme
// line and the board, placed at the main window's layout values by `scale`.
QWidget *makeBoardPage(QWidget *parent, LayoutScale *scale, QLabel **splash, MnemonicLabel **themeLine)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("RoomBoard"));
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, look::background());
    page->setPalette(pal);
    page->setAutoFillBackground(true);
    page->setFont(look::msSansSerif(11));
    page->setAttribute(Qt::WA_TransparentForMouseEvents);

    *splash = new QLabel(page);
    (*splash)->setObjectName(QStringLiteral("RoomSplash"));
    (*splash)->setAccessibleName(QStringLiteral("Заставка"));
    (*splash)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    (*splash)->setPixmap(QPixmap(QStringLiteral(":/splash.jpg")));
    scale->add(*splash, QRect(0, 0, 800, 600), 0, LayoutScale::Sizing::Picture);

    *themeLine = new MnemonicLabel(page);
    (*themeLine)->setObjectName(QStringLiteral("RoomThemeLine"));
    (*themeLine)->setFont(look::msSansSerif(21, true));
    QPalette linePalette = (*themeLine)->palette();
    linePalette.setColor(QPalette::WindowText, look::yellow());
    (*themeLine)->setPalette(linePalette);
    scale->add(*themeLine, QRect(171, 8, 7, 24), 21, LayoutScale::Sizing::ToText);
    return page;
}
}

RoomWindow::RoomWindow(const Parts &parts, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowDoesNotAcceptFocus), m_parts(parts)
{
    setObjectName(QStringLiteral("RoomWindow"));
    setWindowTitle(title);
    setAccessibleName(title);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // A host's window that is never painted (minimised, hidden at once) holds nothing for long.
    m_holdLimit = new QTimer(this);
    m_holdLimit->setSingleShot(true);
    m_holdLimit->setInterval(100);
    connect(m_holdLimit, &QTimer::timeout, this, &RoomWindow::release);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pages = new QStackedWidget(this);
    m_boardScale = new LayoutScale(boardLayout, this);
    m_boardScale->setFitWhole(true);
    QLabel *splash = nullptr;
    MnemonicLabel *themeLine = nullptr;
    m_boardPage = makeBoardPage(m_pages, m_boardScale, &splash, &themeLine);
    m_boardPage->installEventFilter(this);
    m_board = std::make_unique<BoardView>(*parts.game, BoardView::Parts{m_boardPage, splash, themeLine, m_boardScale},
                                          BoardView::Input::Passive);
    m_questionView = new QuestionWindow(m_pages);
    // A view inside this window, not a window of its own.
    m_questionView->setWindowFlags(Qt::Widget);
    m_questionView->setObjectName(QStringLiteral("RoomQuestion"));
    m_questionView->setRole(QuestionWindow::Role::Room);
    m_questionView->setCountdown(parts.countdown);
    m_questionView->setMedia(parts.media);
    if (parts.question)
        m_questionView->followScrolling(parts.question);
    m_pages->addWidget(m_boardPage);
    m_announcement = new QLabel(m_pages);
    m_announcement->setObjectName(QStringLiteral("RoomAnnouncement"));
    m_announcement->setAlignment(Qt::AlignCenter);
    m_announcement->setWordWrap(true);
    m_announcement->setAutoFillBackground(true);
    QPalette announcementPalette = m_announcement->palette();
    announcementPalette.setColor(QPalette::Window, look::background());
    announcementPalette.setColor(QPalette::WindowText, look::yellow());
    m_announcement->setPalette(announcementPalette);
    m_pages->addWidget(m_announcement);
    m_pages->installEventFilter(this);
    m_pages->addWidget(m_questionView);
    layout->addWidget(m_pages, 1);
    m_strip = new ScoreStrip(*parts.game, this);
    m_strip->setEditable(false);
    layout->addWidget(m_strip);
    if (parts.players) {
        m_players = new RoomPlayers(*parts.players, *this);
        layout->insertWidget(1, m_players->line());
    }
    for (QWidget *w : findChildren<QWidget *>())
        w->setFocusPolicy(Qt::NoFocus);

    connect(parts.game, &Game::teamsChanged, this, &RoomWindow::followTeams);
    connect(parts.game, &Game::questionAnnounced, this, [this] { announce(m_parts.game->announcement()); });
    connect(parts.game, &Game::openCancelled, this, [this] { m_pages->setCurrentWidget(m_boardPage); });
    // A round or the game played out: the standings, large, one team a line,
    // the winner first, until the next board (the next round, a new game).
    connect(parts.game, &Game::ended, this, [this] {
        const Game::Phase phase = m_parts.game->phase();
        if (phase == Game::Phase::RoundOver || phase == Game::Phase::Over)
            announce(m_parts.game->endMessage());
    });
    connect(parts.game, &Game::boardChanged, this, [this] { m_pages->setCurrentWidget(m_boardPage); });
    // The final's results, one team after another as the host tells them.
    connect(parts.game, &Game::finalChanged, this, [this] {
        const Game &game = *m_parts.game;
        const Game::FinalStep step = game.finalStep();
        if (!game.isFinal() || (step != Game::FinalStep::Telling && step != Game::FinalStep::None))
            return;
        announce(game.finalLine());
    });
    connect(parts.game, &Game::questionOpened, this, &RoomWindow::questionOpened);
    connect(parts.game, &Game::answerRevealed, this, &RoomWindow::answerRevealed);
    connect(parts.game, &Game::questionClosed, this, [this] { m_pages->setCurrentWidget(m_boardPage); });
    followTeams();
    if (parts.game->isOpen() && parts.game->openQuestion().waiting) {
        announce(parts.game->announcement());
    } else if (parts.game->isOpen()) {
        questionOpened();
    }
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
    const Game::Open &q = m_parts.game->openQuestion();
    m_questionView->fillForRoom(q.title, q.text);
    m_questionView->setPicture(m_parts.connection, q.id);
    if (q.revealed)
        answerRevealed();
    m_pages->setCurrentWidget(m_questionView);
    holdUntilHostPainted();
}

// The host's question window first, the room's page after it, within the
// same frame or the next: painted first, the room's page (a whole screen)
// kept the window system copying it while the host's window, which the host
// answers from, waited for that.
void RoomWindow::holdUntilHostPainted()
{
    if (!m_parts.question || !isVisible() || m_parts.question->isVisible() || m_holding)
        return;
    m_holding = true;
    setUpdatesEnabled(false);
    m_holdLimit->start();
    // Its platform window is made as it is first shown.
    m_parts.question->installEventFilter(this);
    watchHostWindow();
}

void RoomWindow::watchHostWindow()
{
    if (QWindow *host = m_parts.question->windowHandle())
        host->installEventFilter(this);
}

void RoomWindow::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    m_holdLimit->stop();
    m_parts.question->removeEventFilter(this);
    if (QWindow *host = m_parts.question->windowHandle())
        host->removeEventFilter(this);
    setUpdatesEnabled(true);
    // Its update, asked for while held, was dropped.
    repaint();
}

void RoomWindow::answerRevealed()
{
    const Game::Open &q = m_parts.game->openQuestion();
    // Only now does the answer reach a control of this window.
    m_questionView->fill(q.title, q.text, q.answer);
    m_questionView->setPicture(m_parts.connection, q.id);
    m_questionView->revealAnswer();
}

void RoomWindow::followTeams()
{
    const int height = ScoreStrip::layoutHeight(int(m_parts.game->names().size()));
    m_strip->setVisible(height > 0);
    if (height > 0)
        m_strip->setFixedHeight(scaledStripHeight(size(), boardLayout, height));
    fitAnnouncement();
}

void RoomWindow::announce(const QString &text)
{
    m_announcement->setText(text);
    fitAnnouncement();
    m_pages->setCurrentWidget(m_announcement);
}

void RoomWindow::fitAnnouncement()
{
    // Read from the back of a room: a tenth of the screen's height, less for
    // a text of more lines (eight teams' standings) than that leaves room for.
    const QRect page(QPoint(0, 0), m_pages->size());
    const int least = look::leastReadablePixels(height());
    int pixels = std::max(40, height() / 10);
    QFont font = look::msSansSerif(pixels, true);
    while (pixels > least) {
        const QRect needed = QFontMetrics(font).boundingRect(page, Qt::AlignCenter | Qt::TextWordWrap,
                                                             m_announcement->text());
        if (page.contains(needed))
            break;
        pixels = std::max(least, std::min(pixels - 1, pixels * 9 / 10));
        font.setPixelSize(pixels);
    }
    m_announcement->setFont(font);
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
    if (m_holding && m_parts.question) {
        if (watched == m_parts.question && event->type() == QEvent::Show)
            watchHostWindow();
        // Queued: run once the host's window has been painted and flushed.
        if (watched == m_parts.question->windowHandle()
            && (event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest))
            QMetaObject::invokeMethod(this, &RoomWindow::release, Qt::QueuedConnection);
    }
    // Everything the window system sends this window passes its QWindow first.
    if (watched == windowHandle() && isInput(event))
        return true;
    if (watched == m_boardPage && event->type() == QEvent::Resize)
        m_boardScale->setArea(m_boardPage->size());
    if (watched == m_pages && event->type() == QEvent::Resize)
        fitAnnouncement();
    return QWidget::eventFilter(watched, event);
}

void RoomWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (!m_closing)
        emit closedByUser();
}
