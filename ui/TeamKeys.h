#pragma once

#include <QGroupBox>
#include <QHash>
#include <QKeyCombination>
#include <QLineEdit>
#include <QObject>

class PlayersGame;
class QFormLayout;
class QLabel;

// Keys of the host's keyboard given to teams, for a club without phones (a
// USB button set that types keys works too): while a question is open, such a
// key presses for its team through the same rule as a phone. A key the program
// already uses keeps its meaning and cannot be given; nor can one key go to
// two teams. The keys are kept in the settings, in the teams' order.
class TeamKeys : public QObject
{
    Q_OBJECT
public:
    TeamKeys(PlayersGame &players, QObject *parent = nullptr);
    ~TeamKeys() override;

    // Gives `key` to `team`; why not, or empty when given.
    QString give(int team, QKeyCombination key);
    void take(int team);
    // The team's key; an empty combination for none.
    QKeyCombination keyOf(int team) const { return m_keys.value(team); }
    bool any() const { return !m_keys.isEmpty(); }
    // Why `key` cannot go to `team`: empty when it can.
    QString refusal(int team, QKeyCombination key) const;
    static QString keyText(QKeyCombination key);

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool programUses(QKeyCombination key) const;
    void store() const;

    PlayersGame &m_players;
    QHash<int, QKeyCombination> m_keys;
};

// A field that takes the next key pressed in it, not text: Backspace or
// Delete takes the key away, Tab and Esc keep their meaning.
class KeyField : public QLineEdit
{
    Q_OBJECT
public:
    explicit KeyField(QWidget *parent = nullptr);

signals:
    void keyChosen(QKeyCombination key);
    void cleared();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// "Клавиши команд" in the players' window: a field per team and the line
// saying why a key was refused.
class TeamKeysBox : public QGroupBox
{
    Q_OBJECT
public:
    TeamKeysBox(TeamKeys &keys, PlayersGame &players, QWidget *parent = nullptr);

    KeyField *field(int team) const { return m_fields.value(team); }
    QLabel *message() const { return m_message; }

private:
    void rebuild();
    void showKeys();

    TeamKeys &m_keys;
    PlayersGame &m_players;
    QFormLayout *m_form;
    QList<KeyField *> m_fields;
    QLabel *m_message;
};
