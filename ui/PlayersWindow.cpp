/*
 * A dialog over the server and the buzzer of a PlayersGame, with the room code and the lock kept
 * in the settings file. The check box or setOn() starts and stops the server; the server's signals
 * then bring the view up to date through showAddress() and showPhones(). showAddress() reads the
 * code back from the settings, so a new code must be stored before it runs. It ends with
 * addressChanged, which PlayersHost passes on as roomChanged.
 */
#include "ui/PlayersWindow.h"
#include "ui/QrCodeView.h"
#include "ui/SettingsFile.h"
#include "ui/TeamKeys.h"

#include "players/Addresses.h"
#include "players/PlayersGame.h"
#include "players/RoomCode.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString codeKey = QStringLiteral("players/code");
const QString lockKey = QStringLiteral("players/lockMs");
}

QString PlayersWindow::storedCode()
{
    const QString kept = QSettings(settingsFile(), QSettings::IniFormat).value(codeKey).toString();
    // A kept value that isValid() refuses is replaced and stored at once, so that setOn() and
    // showAddress(), which each call this, get the same code.
    if (roomCode::isValid(kept))
        return kept;
    const QString made = roomCode::make();
    storeCode(made);
    return made;
}

void PlayersWindow::storeCode(const QString &code)
{
    // The temporary QSettings is destroyed at the end of the statement, which writes the value
    // out.
    QSettings(settingsFile(), QSettings::IniFormat).setValue(codeKey, code);
}

int PlayersWindow::storedLockMs()
{
    bool ok = false;
    const int ms = QSettings(settingsFile(), QSettings::IniFormat).value(lockKey).toInt(&ok);
    // `ok` tells a missing or unreadable value from a real 0, which is allowed. The Buzzer
    // constants are in microseconds, hence the division; a value out of range gives the default
    // instead.
    return ok && ms >= 0 && ms <= Buzzer::MaxLock / 1000 ? ms : int(Buzzer::DefaultLock / 1000);
}

void PlayersWindow::storeLockMs(int ms)
{
    QSettings(settingsFile(), QSettings::IniFormat).setValue(lockKey, ms);
}

PlayersWindow::PlayersWindow(PlayersGame &players, QWidget *parent, TeamKeys *keys)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_players(players)
{
    setWindowTitle(QStringLiteral("Кнопки игроков"));
    m_on = new QCheckBox(QStringLiteral("Кнопки на телефонах"), this);
    m_address = new QLabel(this);
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_address->setWordWrap(true);
    m_code = new QLabel(this);
    QFont big = m_code->font();
    big.setPixelSize(28);
    big.setBold(true);
    m_code->setFont(big);
    m_newCode = new QPushButton(QStringLiteral("Новый код"), this);
    m_qr = new QrCodeView(this);
    m_qr->setMinimumSize(220, 220);
    m_phones = new QTreeWidget(this);
    m_phones->setHeaderLabels({QStringLiteral("Команда"), QStringLiteral("Телефон")});
    m_phones->setRootIsDecorated(false);
    m_drop = new QPushButton(QStringLiteral("Отключить"), this);
    m_lock = new QDoubleSpinBox(this);
    // Range and decimals come before setValue(), which clamps and rounds to whatever is set at
    // that moment.
    m_lock->setRange(0, Buzzer::MaxLock / 1'000'000.0);
    m_lock->setSingleStep(0.5);
    m_lock->setDecimals(1);
    m_lock->setSuffix(QStringLiteral(" с"));
    m_lock->setValue(storedLockMs() / 1000.0);
    // valueChanged is not connected yet, so the kept lock has to be handed to the buzzer here.
    m_players.buzzer().setLockLength(qint64(storedLockMs()) * 1000);

    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(QStringLiteral("Код комнаты:"), this));
    codeRow->addWidget(m_code);
    codeRow->addStretch();
    codeRow->addWidget(m_newCode);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Фальстарт, блокировка:"), m_lock);
    auto *dropRow = new QHBoxLayout;
    dropRow->addStretch();
    dropRow->addWidget(m_drop);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_on);
    layout->addWidget(m_address);
    layout->addLayout(codeRow);
    layout->addWidget(m_qr, 0, Qt::AlignHCenter);
    layout->addWidget(m_phones, 1);
    layout->addLayout(dropRow);
    layout->addLayout(form);
    // Without keys the box is left out, keysBox() stays null and the window opens lower.
    if (keys) {
        m_keys = new TeamKeysBox(*keys, m_players, this);
        layout->addWidget(m_keys);
    }
    resize(460, m_keys ? 860 : 640);

    connect(m_on, &QCheckBox::toggled, this, &PlayersWindow::setOn);
    connect(m_newCode, &QPushButton::clicked, this, &PlayersWindow::newCode);
    connect(m_drop, &QPushButton::clicked, this, [this] {
        // Nothing may be chosen in the list; the id was put into the item by showPhones().
        if (QTreeWidgetItem *item = m_phones->currentItem())
            m_players.server().drop(item->data(0, Qt::UserRole).toInt());
    });
    connect(m_lock, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
        // Adding 0.5 rounds to the nearest millisecond: a product of 2299.9999 gives 2300, not
        // 2299. The buzzer then gets 2300000 microseconds.
        const int ms = int(seconds * 1000 + 0.5);
        storeLockMs(ms);
        m_players.buzzer().setLockLength(qint64(ms) * 1000);
    });
    connect(&m_players.server(), &PlayersServer::listening, this, [this] {
        m_failure.clear();
        showAddress();
    });
    connect(&m_players.server(), &PlayersServer::failed, this, [this](const QString &why) {
        // Set first, because unchecking the box runs setOn(false) and its showAddress() before
        // this handler goes on. The explicit stop() and showAddress() cover a box that was already
        // unchecked, when no signal comes. The text stays until the server next listens.
        m_failure = why;
        m_players.stop();
        m_on->setChecked(false);
        showAddress();
    });
    connect(&m_players.server(), &PlayersServer::phonesChanged, this, &PlayersWindow::showPhones);
    showAddress();
    showPhones();
}

void PlayersWindow::setOn(bool on)
{
    // Called from code, this emits toggled and runs setOn() again inside this call; the
    // isRunning() check below keeps the outer call from starting a running server twice. After a
    // click the box already has the value, and nothing is emitted.
    m_on->setChecked(on);
    if (on && !m_players.server().isRunning())
        m_players.start(storedCode());
    else if (!on)
        m_players.stop();
    showAddress();
}

bool PlayersWindow::isOn() const
{
    return m_players.server().isRunning();
}

QStringList PlayersWindow::addresses() const
{
    QStringList list;
    // The server can be running with no port yet, so isOn() may be true while this list is empty.
    if (!m_players.server().port())
        return list;
    for (const QString &a : addresses::ofThisMachine())
        list << addresses::pageUrl(a, m_players.server().port());
    return list;
}

void PlayersWindow::showAddress()
{
    const QString code = storedCode();
    m_code->setText(code);
    const QStringList all = m_players.server().port() ? addresses::ofThisMachine() : QStringList();
    QStringList list;
    for (const QString &a : all)
        list << addresses::pageUrl(a, m_players.server().port());
    m_newCode->setEnabled(isOn());
    if (list.isEmpty()) {
        // A failure outranks the other two texts; "Запуск…" stands for a server that runs but has
        // no address to show.
        m_address->setText(!m_failure.isEmpty() ? m_failure
                           : isOn()             ? QStringLiteral("Запуск…")
                                                : QStringLiteral("Кнопки выключены"));
        m_qr->setText(QString());
    } else {
        m_address->setText(QStringLiteral("Адрес для телефонов: ") + list.join(QStringLiteral(", ")));
        // The label lists each address without the code, while the QR code carries the first one
        // with it. `all` has as many entries as `list`, so first() is valid here.
        m_qr->setText(addresses::pageUrl(all.first(), m_players.server().port(), code));
    }
    // Emitted last, since PlayersHost::code() and scanAddress() read the label and the QR view
    // just filled.
    emit addressChanged();
}

void PlayersWindow::showPhones()
{
    // The items are deleted and made anew, so a chosen row is lost whenever the phones change.
    m_phones->clear();
    for (const PhoneInfo &phone : m_players.server().phones()) {
        auto *item = new QTreeWidgetItem(m_phones, {phone.team.isEmpty() ? QStringLiteral("—") : phone.team,
                                                    phone.address});
        // The id travels with its item through the sorting, so "Отключить" does not depend on row
        // order.
        item->setData(0, Qt::UserRole, phone.id);
    }
    m_phones->sortItems(0, Qt::AscendingOrder);
    m_drop->setEnabled(m_phones->topLevelItemCount() > 0);
}

void PlayersWindow::newCode()
{
    const QString code = roomCode::make(storedCode());
    storeCode(code);
    // Gives the game the new code without stopping the server here.
    m_players.setCode(code);
    showAddress();
}

void PlayersWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt also sends show and hide events when a window is restored or minimised, so the signal
    // does not always mean that the dialog was opened or closed.
    emit visibilityChanged(true);
}

void PlayersWindow::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    emit visibilityChanged(false);
}
