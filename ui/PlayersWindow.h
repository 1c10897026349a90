#pragma once

#include <QDialog>

class PlayersGame;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QrCodeView;
class TeamKeys;
class TeamKeysBox;

// "Кнопки игроков": the phones' buttons on or off, the address to type and
// its QR code with the room code, "Новый код", the phones joined per team
// with "Отключить", and the false-start lock. The code and the lock are kept
// in the settings, so phones rejoin after a restart. Not modal: the host
// leaves it open while the room joins.
class PlayersWindow : public QDialog
{
    Q_OBJECT
public:
    // With `keys`, the teams' keys can be given here too.
    explicit PlayersWindow(PlayersGame &players, QWidget *parent = nullptr, TeamKeys *keys = nullptr);

    // The kept room code (made and kept when there is none yet), and the lock in milliseconds.
    static QString storedCode();
    static void storeCode(const QString &code);
    static int storedLockMs();
    static void storeLockMs(int ms);

    // Turns the server on or off as the check box says.
    void setOn(bool on);
    bool isOn() const;
    // The address a phone types, the likeliest first; empty while off.
    QStringList addresses() const;

    QCheckBox *onBox() const { return m_on; }
    QLabel *addressLabel() const { return m_address; }
    QLabel *codeLabel() const { return m_code; }
    QrCodeView *qrView() const { return m_qr; }
    QTreeWidget *phoneList() const { return m_phones; }
    QPushButton *newCodeButton() const { return m_newCode; }
    QPushButton *dropButton() const { return m_drop; }
    QDoubleSpinBox *lockBox() const { return m_lock; }
    TeamKeysBox *keysBox() const { return m_keys; }

signals:
    // Shown or hidden: the room's screen shows the code large meanwhile.
    void visibilityChanged(bool shown);
    // The address, the code or the buttons' state shown anew.
    void addressChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showAddress();
    void showPhones();
    void newCode();

    PlayersGame &m_players;
    QCheckBox *m_on;
    QLabel *m_address;
    QLabel *m_code;
    QrCodeView *m_qr;
    QTreeWidget *m_phones;
    QPushButton *m_newCode;
    QPushButton *m_drop;
    QDoubleSpinBox *m_lock;
    TeamKeysBox *m_keys = nullptr;
    QString m_failure;
};
