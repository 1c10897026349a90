#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>

class PlayersHost;
class QLabel;
class QWidget;
class QrCodeView;
class RoomWindow;

// The players' buttons on the room's screen. While the host's "Кнопки
// игроков" window is open, the QR code and the address over the whole
// screen, large enough to scan and read from the back of the room; else,
// while the buttons are on, the address and code in a free margin of the
// board, never over any of it; and, while the buttons are open or a team
// answers, a line of its own above the scores (the room's page gives it the
// height, so nothing is covered).
class RoomPlayers : public QObject
{
    Q_OBJECT
public:
    RoomPlayers(PlayersHost &host, RoomWindow &room);

    QWidget *invitation() const { return m_invitation; }
    QrCodeView *qrView() const { return m_qr; }
    QLabel *inviteAddress() const { return m_inviteAddress; }
    QLabel *corner() const { return m_corner; }
    QLabel *line() const { return m_line; }

    // The part of `page` its visible controls other than `except` leave free
    // on each side: the largest rectangle left, right, above and below them.
    static QList<QRect> freeMargins(const QWidget *page, const QWidget *except);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void followButtons();
    void placeCorner();

    PlayersHost &m_host;
    RoomWindow &m_room;
    // The room's board page, kept: while the room's window is destroyed no
    // member of it may be called, and the page's last events still come.
    QWidget *m_boardPage;
    QWidget *m_invitation;
    QLabel *m_inviteTitle;
    QrCodeView *m_qr;
    QLabel *m_inviteAddress;
    QLabel *m_inviteCode;
    QLabel *m_corner;
    QLabel *m_line;
    QTimer m_placing;
};
