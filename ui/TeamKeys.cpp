/*
 * Lets keys of the host's keyboard press for teams while the buzzer is not idle, and holds the box
 * where those keys are set. An event filter on the whole application compares key presses with the
 * table of team keys and hands a match to PlayersGame::pressKey(). KeyField turns a key press into
 * a signal, TeamKeysBox passes it to give(), and refusal() must find nothing against the key
 * before it enters the table. A change is written to the settings and announced by changed(), on
 * which the box fills its fields again.
 */
#include "ui/TeamKeys.h"
#include "ui/SettingsFile.h"
#include "ui/TeamButtons.h"
#include "ui/TimerLabel.h"

#include "game/Game.h"
#include "game/Teams.h"
#include "players/PlayersGame.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>

namespace {
const QString keysKey = QStringLiteral("players/keys");

// The keys the program's windows read themselves: moving, choosing, the
// answer's keys, the players' buttons' key (F5), full screen, two screens.
bool readByWindows(int key)
{
    switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Space: case Qt::Key_Escape:
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Insert:
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_F2: case Qt::Key_F5: case Qt::Key_F11: case Qt::Key_F12:
        return true;
    default:
        return false;
    }
}
}

TeamKeys::TeamKeys(PlayersGame &players, QObject *parent) : QObject(parent), m_players(players)
{
    const QStringList kept = QSettings(settingsFile(), QSettings::IniFormat).value(keysKey).toStringList();
    for (int team = 0; team < kept.size(); ++team) {
        // The position in the list is the team. An empty entry, kept for a team without a key,
        // gives a sequence of count 0 and is passed over. refusal() sees the keys taken so far, so
        // if two teams were stored with one key, the first keeps it.
        const QKeySequence key = QKeySequence::fromString(kept[team], QKeySequence::PortableText);
        // A key of another version's that this one uses is not taken.
        if (key.count() == 1 && refusal(team, key[0]).isEmpty())
            m_keys.insert(team, key[0]);
    }
    qApp->installEventFilter(this);
}

TeamKeys::~TeamKeys()
{
    qApp->removeEventFilter(this);
}

QString TeamKeys::keyText(QKeyCombination key)
{
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

// Looks at the windows that exist at the moment of the call, so the answer can change as windows
// come and go. Shortcuts of more than one stroke do not count.
bool TeamKeys::programUses(QKeyCombination key) const
{
    const int k = key.key();
    bool right = false;
    // There is no key event here, hence scan code 0: teamOfKey() then goes by the key code alone,
    // which refuses 1 to 8 on the number pad as well as on the digit row.
    if (readByWindows(k) || TimerLabel::isTimerKey(k, 0)
        || TeamButtons::teamOfKey(k, key.keyboardModifiers(), 0, &right) >= 0)
        return true;
    // Every command's key of the program's windows.
    for (QWidget *window : QApplication::topLevelWidgets())
        for (const QAction *action : window->findChildren<QAction *>())
            for (const QKeySequence &shortcut : action->shortcuts())
                if (shortcut.count() == 1 && shortcut[0] == key)
                    return true;
    return false;
}

QString TeamKeys::refusal(int team, QKeyCombination key) const
{
    // The keypad modifier is allowed and stays part of the combination, so a key of the number pad
    // and its twin elsewhere are told apart.
    if (key.keyboardModifiers() & ~Qt::KeypadModifier)
        return QStringLiteral("Одна клавиша, без Ctrl, Alt и Shift");
    const QString text = keyText(key);
    if (programUses(key))
        return QStringLiteral("Клавиша «%1» уже служит программе: выберите другую").arg(text);
    // The team's own entry is skipped: giving it the key it already has is no clash.
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it)
        if (it.key() != team && it.value() == key)
            return QStringLiteral("Клавиша «%1» уже у команды «%2»")
                .arg(text, m_players.game().names().value(it.key()));
    return {};
}

QString TeamKeys::give(int team, QKeyCombination key)
{
    const QString why = refusal(team, key);
    if (!why.isEmpty())
        return why;
    // Replaces the team's former key, so a team has one at most.
    m_keys.insert(team, key);
    store();
    emit changed();
    return {};
}

void TeamKeys::take(int team)
{
    // A team without a key causes neither a write nor a signal.
    if (m_keys.remove(team)) {
        store();
        emit changed();
    }
}

void TeamKeys::store() const
{
    QStringList kept;
    // Teams without a key get an empty entry to keep the others in their places; only the empty
    // ones at the end are cut. Keys for teams 0 and 2 make a list of three with the middle one
    // empty.
    for (int team = 0; team < teams::MaxTeams; ++team)
        kept << (m_keys.contains(team) ? QKeySequence(m_keys[team]).toString(QKeySequence::PortableText) : QString());
    while (!kept.isEmpty() && kept.last().isEmpty())
        kept.removeLast();
    QSettings(settingsFile(), QSettings::IniFormat).setValue(keysKey, kept);
}

bool TeamKeys::eventFilter(QObject *watched, QEvent *event)
{
    // With the buzzer idle the keys do their ordinary work in whatever widget has the focus.
    if (event->type() != QEvent::KeyPress || m_keys.isEmpty()
        || m_players.buzzer().state() == Buzzer::State::Idle || qobject_cast<KeyField *>(watched))
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const QKeyCombination pressed = key->keyCombination();
    // refusal() lets no key with Ctrl, Alt, Shift or Meta into the table, so such a press cannot
    // be a team's.
    if (pressed.keyboardModifiers() & ~Qt::KeypadModifier)
        return QObject::eventFilter(watched, event);
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        if (it.value() != pressed)
            continue;
        // Held down, a key presses once.
        if (!key->isAutoRepeat() && it.key() < int(m_players.game().names().size()))
            m_players.pressKey(it.key());
        // The key is eaten even when it repeats or its team is not in this game, so the focused
        // widget does not act on it. Ending the event here also keeps it from travelling on to
        // parent widgets and pressing twice.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

KeyField::KeyField(QWidget *parent) : QLineEdit(parent)
{
    // Also keeps out pasted and dropped text: what the field shows is set by
    // TeamKeysBox::showKeys().
    setReadOnly(true);
    setPlaceholderText(QStringLiteral("нет"));
}

bool KeyField::event(QEvent *event)
{
    // A command's key comes here as a key, to be refused, not to run its command.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void KeyField::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        emit cleared();
        return;
    // A modifier alone is not a choice yet. Without these cases, Shift on the way to Shift+A would
    // be reported as the key; now the whole combination arrives and refusal() answers it.
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        return;
    default:
        if (!event->isAutoRepeat())
            emit keyChosen(event->keyCombination());
    }
}

TeamKeysBox::TeamKeysBox(TeamKeys &keys, PlayersGame &players, QWidget *parent)
    : QGroupBox(QStringLiteral("Клавиши команд"), parent), m_keys(keys), m_players(players)
{
    auto *layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    layout->addLayout(m_form);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    connect(&players.game(), &Game::teamsChanged, this, &TeamKeysBox::rebuild);
    connect(&keys, &TeamKeys::changed, this, &TeamKeysBox::showKeys);
    rebuild();
}

void TeamKeysBox::rebuild()
{
    // removeRow() deletes the row's label and field as well, so the pointers in m_fields are dead
    // until it is cleared and filled again.
    while (m_form->rowCount() > 0)
        m_form->removeRow(0);
    m_fields.clear();
    const QStringList &names = m_players.game().names();
    for (int team = 0; team < int(names.size()); ++team) {
        auto *field = new KeyField(this);
        field->setAccessibleName(QStringLiteral("Клавиша команды «%1»").arg(names[team]));
        // give() answers with an empty text on success, which also wipes the refusal shown before.
        connect(field, &KeyField::keyChosen, this,
                [this, team](QKeyCombination key) { m_message->setText(m_keys.give(team, key)); });
        connect(field, &KeyField::cleared, this, [this, team] {
            m_message->clear();
            m_keys.take(team);
        });
        // A label with a buddy takes "&" as the mark of a shortcut letter, so it is doubled: "A&B"
        // is set as "A&&B" and shown as typed.
        auto *name = new QLabel(QString(names[team]).replace(u'&', QStringLiteral("&&")) + u':', this);
        name->setBuddy(field);
        m_form->addRow(name, field);
        m_fields << field;
    }
    setVisible(!names.isEmpty());
    showKeys();
}

void TeamKeysBox::showKeys()
{
    for (int team = 0; team < int(m_fields.size()); ++team) {
        const QKeyCombination key = m_keys.keyOf(team);
        // keyOf() gives a default combination for a team missing from the table, shown as an empty
        // field with its placeholder.
        m_fields[team]->setText(key == QKeyCombination() ? QString() : TeamKeys::keyText(key));
    }
}
