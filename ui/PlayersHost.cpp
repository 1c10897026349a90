/*
 * Ties a menu entry, the players' window, the teams' keys and the question window's button row to
 * one PlayersGame. Server signals, changed keys and the window's check box all lead to
 * followServer(), which shows or hides the row and lets grow() fit the question window's height.
 * That path does nothing until attachQuestion() has given it a question window.
 */
#include "ui/PlayersHost.h"
#include "ui/PlayersPanel.h"
#include "ui/PlayersWindow.h"
#include "ui/QrCodeView.h"
#include "ui/QuestionWindow.h"
#include "ui/TeamKeys.h"
#include "ui_QuestionWindow.h"

#include "ui/board/Look.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QEvent>
#include <QMenu>

// TeamKeys takes m_players, so m_players must stay declared before m_keys in the class.
PlayersHost::PlayersHost(Game &game, QMenu *menu, QWidget *host)
    : QObject(host), m_players(game), m_host(host), m_keys(new TeamKeys(m_players, this))
{
    m_action = menu->addAction(QStringLiteral("Кнопки игроков…"));
    m_action->setObjectName(QStringLiteral("PlayersButtons"));
    connect(m_action, &QAction::triggered, this, [this] {
        window()->show();
        window()->raise();
        window()->activateWindow();
    });
    connect(&m_players.server(), &PlayersServer::listening, this, &PlayersHost::followServer);
    connect(&m_players.server(), &PlayersServer::failed, this, &PlayersHost::followServer);
    connect(m_keys, &TeamKeys::changed, this, &PlayersHost::followServer);
}

PlayersHost::~PlayersHost()
{
    m_players.stop();
}

PlayersWindow *PlayersHost::window()
{
    // Built at the first call; until then address() and code() give empty strings.
    if (!m_window) {
        m_window = new PlayersWindow(m_players, m_host, m_keys);
        // The window's constructor has already connected setOn() to this signal, and Qt calls
        // slots in connection order, so the server is started or stopped before followServer()
        // asks about it.
        connect(m_window->onBox(), &QCheckBox::toggled, this, &PlayersHost::followServer);
        connect(m_window, &PlayersWindow::addressChanged, this, &PlayersHost::roomChanged);
        connect(m_window, &PlayersWindow::visibilityChanged, this, &PlayersHost::roomChanged);
    }
    return m_window;
}

QString PlayersHost::address() const
{
    // value(0) gives an empty string while the server runs but has no port yet.
    return m_window && m_players.server().isRunning() ? m_window->addresses().value(0) : QString();
}

QString PlayersHost::scanAddress() const
{
    // An address that is not empty implies that m_window exists.
    return address().isEmpty() ? QString() : m_window->qrView()->text();
}

QString PlayersHost::code() const
{
    return m_window ? m_window->codeLabel()->text() : QString();
}

bool PlayersHost::buttonsOn() const
{
    return m_players.server().isRunning() || m_keys->any();
}

bool PlayersHost::inviting() const
{
    return m_window && m_window->isVisible() && !address().isEmpty();
}

void PlayersHost::attachQuestion(QuestionWindow *question)
{
    m_question = question;
    m_question->installEventFilter(this);
    // The buttons may already be on by now, so the row is brought up to date at once.
    followServer();
}

void PlayersHost::followServer()
{
    if (!m_question)
        return;
    const bool on = buttonsOn();
    if (on && !m_panel) {
        m_panel = new PlayersPanel(m_players.buzzer(), m_question);
        QPalette pal = m_panel->palette();
        pal.setColor(QPalette::Window, look::skyBlue());
        m_panel->setPalette(pal);
        m_panel->setAutoFillBackground(true);
        m_question->form().frameLayout->addWidget(m_panel);
    }
    if (!m_panel)
        return;
    m_panel->setVisible(on);
    grow();
}

void PlayersHost::grow()
{
    // The window grows by the row and gives it back, as for the teams' row;
    // a hidden one when it is shown next, as a hidden window keeps no size of its own.
    const bool on = m_panel && m_panel->isVisibleTo(m_question);
    // m_grown changes only together with a resize, so repeated calls never add the row twice: 700
    // pixels become 748, then 700 again. A hidden or maximised window is left alone, and the
    // difference stays due for a later call.
    if (on != m_grown && m_question->isVisible() && m_question->windowState() == Qt::WindowNoState) {
        m_question->resize(m_question->width(),
                           m_question->height() + (on ? PlayersPanel::LayoutHeight : -PlayersPanel::LayoutHeight));
        m_grown = on;
    }
}

bool PlayersHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_question && event->type() == QEvent::Show)
        grow();
    return QObject::eventFilter(watched, event);
}
