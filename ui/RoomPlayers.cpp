/*
 * Tells the room how to join with a phone and who is answering. follow() reads the host's address,
 * code and state and refreshes three places: the invitation over the whole window, the corner text
 * on the board page and the line about the buzzer. It runs at construction, when the host reports
 * a change and when the room is resized; a buzzer change refreshes the line alone. Board page
 * events start a timer that only places the corner again, working from the text and the "wanted"
 * property left on its label.
 */
#include "ui/RoomPlayers.h"
#include "ui/PlayersHost.h"
#include "ui/QrCodeView.h"
#include "ui/RoomWindow.h"
#include "ui/board/Look.h"

#include "game/Game.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The least a text on the room's screen is drawn at.
constexpr int leastPixels = 14;

QLabel *roomLabel(QWidget *parent, const char *name, const QColor &text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, text);
    label->setPalette(pal);
    return label;
}

// The largest bold font from `most` pixels down whose `text` fits `room`; 0 when none does.
int fittingPixels(const QString &text, QSize room, int most)
{
    // Largest first, so the first fit is the answer. Flags of 0 honour line breaks, so the
    // corner's two lines are measured as two. A `most` below leastPixels skips the loop and gives
    // 0.
    for (int pixels = most; pixels >= leastPixels; --pixels) {
        const QSize size = QFontMetrics(look::arial(pixels, true)).size(0, text);
        if (size.width() <= room.width() && size.height() <= room.height())
            return pixels;
    }
    return 0;
}
}

// The room or its board page owns the widgets, and the room owns this object. The host is held by
// reference and must outlive it.
RoomPlayers::RoomPlayers(PlayersHost &host, RoomWindow &room)
    : QObject(&room), m_host(host), m_room(room), m_boardPage(room.boardPage())
{
    m_invitation = new QWidget(&room);
    m_invitation->setObjectName(QStringLiteral("RoomInvitation"));
    m_invitation->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_invitation->setAutoFillBackground(true);
    QPalette pal = m_invitation->palette();
    pal.setColor(QPalette::Window, look::background());
    m_invitation->setPalette(pal);
    m_inviteTitle = roomLabel(m_invitation, "RoomInvitationTitle", look::white());
    m_inviteTitle->setText(QStringLiteral("Кнопки на телефонах"));
    m_qr = new QrCodeView(m_invitation);
    m_inviteAddress = roomLabel(m_invitation, "RoomInvitationAddress", look::yellow());
    m_inviteCode = roomLabel(m_invitation, "RoomInvitationCode", look::yellow());
    auto *layout = new QVBoxLayout(m_invitation);
    layout->addStretch();
    layout->addWidget(m_inviteTitle);
    layout->addWidget(m_qr, 0, Qt::AlignHCenter);
    layout->addWidget(m_inviteAddress);
    layout->addWidget(m_inviteCode);
    layout->addStretch();
    m_invitation->hide();

    m_corner = roomLabel(room.boardPage(), "RoomAddress", look::yellow());
    m_corner->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    m_corner->hide();

    m_line = roomLabel(&room, "RoomButtonsLine", look::yellow());
    m_line->setAutoFillBackground(true);
    QPalette linePalette = m_line->palette();
    linePalette.setColor(QPalette::Window, look::navy());
    m_line->setPalette(linePalette);
    m_line->hide();

    // An interval of 0 runs placeCorner once the events already waiting are handled; a burst of
    // them restarts the one timer, so the corner is placed once.
    m_placing.setSingleShot(true);
    m_placing.setInterval(0);
    connect(&m_placing, &QTimer::timeout, this, &RoomPlayers::placeCorner);
    connect(&host, &PlayersHost::roomChanged, this, &RoomPlayers::follow);
    connect(&host.players().buzzer(), &Buzzer::changed, this, &RoomPlayers::followButtons);
    room.installEventFilter(this);
    room.boardPage()->installEventFilter(this);
    follow();
}

// Works from one rectangle around all the controls, so a gap between two of them does not count as
// free. With controls over x 100–699 and y 50–549 of an 800 by 600 page, the right and left
// margins are 100 by 600, those below and above 800 by 50.
QList<QRect> RoomPlayers::freeMargins(const QWidget *page, const QWidget *except)
{
    QRect used;
    // isVisibleTo, not isVisible: the controls must count even while the page itself is hidden
    // behind another.
    for (const QWidget *w : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != except && !w->isWindow() && w->isVisibleTo(page))
            used |= w->geometry();
    const QRect all = page->rect();
    if (used.isEmpty())
        return {all};
    used &= all;
    QList<QRect> margins{QRect(QPoint(used.right() + 1, 0), all.bottomRight()),
                         QRect(all.topLeft(), QPoint(used.left() - 1, all.bottom())),
                         QRect(QPoint(0, used.bottom() + 1), all.bottomRight()),
                         QRect(all.topLeft(), QPoint(all.right(), used.top() - 1))};
    margins.removeIf([](const QRect &r) { return r.isEmpty(); });
    return margins;
}

void RoomPlayers::follow()
{
    const QString address = m_host.address();
    const bool inviting = m_host.inviting();
    const QString codeLine = QStringLiteral("Код комнаты: ") + m_host.code();
    if (inviting) {
        const QSize size = m_room.size();
        m_invitation->setGeometry(m_room.rect());
        // A module of a code this size is about a centimetre on a projected image two metres wide.
        const int side = std::min(size.height() * 11 / 20, size.width() / 2);
        m_qr->setFixedSize(side, side);
        m_qr->setText(m_host.scanAddress());
        const QSize textRoom(size.width() * 9 / 10, size.height() / 8);
        m_inviteTitle->setFont(look::arial(std::max(leastPixels, size.height() / 20), true));
        // In a room of 1920 by 1080 the address starts at 1080 / 13 = 83 pixels and shrinks until
        // it fits 1728 by 135. When nothing fits, the 0 becomes leastPixels: the invitation shows
        // its address regardless, unlike the corner.
        const int pixels = std::max(leastPixels, fittingPixels(address, textRoom, size.height() / 13));
        m_inviteAddress->setFont(look::arial(pixels, true));
        m_inviteAddress->setText(address);
        m_inviteCode->setFont(look::arial(pixels, true));
        m_inviteCode->setText(codeLine);
        m_invitation->raise();
    }
    m_invitation->setVisible(inviting);
    m_corner->setText(address + QLatin1Char('\n') + codeLine);
    // Kept on the label because the timer calls placeCorner without passing through here.
    m_corner->setProperty("wanted", !address.isEmpty() && !inviting);
    placeCorner();
    followButtons();
}

void RoomPlayers::followButtons()
{
    const Buzzer &buzzer = m_host.players().buzzer();
    QString text;
    if (m_host.buttonsOn()) {
        if (buzzer.state() == Buzzer::State::Open)
            text = QStringLiteral("Кнопки открыты");
        else if (buzzer.state() == Buzzer::State::Answering)
            text = QStringLiteral("Отвечает: ") + buzzer.teamName(buzzer.answeringTeam());
    }
    const int pixels = std::max(leastPixels, m_room.height() / 16);
    m_line->setFont(look::arial(pixels, true));
    m_line->setFixedHeight(pixels * 3 / 2);
    m_line->setText(text);
    m_line->setVisible(!text.isEmpty());
}

void RoomPlayers::placeCorner()
{
    QWidget *page = m_room.boardPage();
    if (!m_corner->property("wanted").toBool()) {
        m_corner->hide();
        return;
    }
    const int pad = std::max(6, page->height() / 100);
    int best = 0;
    QRect where;
    for (const QRect &margin : freeMargins(page, m_corner)) {
        const QRect inside = margin.adjusted(pad, pad, -pad, -pad);
        const int pixels = fittingPixels(m_corner->text(), inside.size(), std::max(leastPixels, page->height() / 30));
        // Strictly larger, so on a tie the earlier margin stays: right, left, below, above.
        if (pixels > best) {
            best = pixels;
            where = inside;
        }
    }
    // No margin holds it readably: better none than over the board.
    if (best == 0) {
        m_corner->hide();
        return;
    }
    const QFont font = look::arial(best, true);
    m_corner->setFont(font);
    const QSize size = QFontMetrics(font).size(0, m_corner->text());
    // QRect's right() is x + width - 1, hence the + 1: with a right edge of 793 and a text 80
    // wide, x is 714 and the last pixel is 793.
    m_corner->setGeometry(QRect(QPoint(where.right() - size.width() + 1, where.bottom() - size.height() + 1), size));
    m_corner->show();
    m_corner->raise();
}

// Qt calls the filter installed last first, so this sees the page's resize before RoomWindow's
// filter rescales the board. Placing the corner here at once would measure the old margins.
bool RoomPlayers::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == &m_room && type == QEvent::Resize)
        follow();
    // After the board's own placing, which these start: its free margins move.
    if (watched == m_boardPage
        && (type == QEvent::Resize || type == QEvent::Show || type == QEvent::ChildAdded
            || type == QEvent::ChildRemoved))
        m_placing.start();
    return QObject::eventFilter(watched, event);
}
