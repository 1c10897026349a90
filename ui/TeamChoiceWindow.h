#pragma once

#include <QDialog>

#include <optional>

class Game;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// "Ставка" and "Кот в мешке": the team a question for one team goes to
// ("Команда"), and for a stake question its stake ("Ставка", within what the
// game allows the team chosen). "ОК" names them; "Отмена", Esc and the close
// box play nothing.
class TeamChoiceWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TeamChoiceWindow(QWidget *parent = nullptr);

    struct Choice
    {
        int team = -1;
        qint64 stake = 0;
    };
    // Asks, modally, for the question `game` has waiting; nothing when cancelled.
    std::optional<Choice> choose(const Game &game);

    QLabel *titleLine() const { return m_title; }
    QComboBox *teamBox() const { return m_team; }
    QSpinBox *stakeBox() const { return m_stake; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void followTeam(const Game &game);

    QLabel *m_title;
    QComboBox *m_team;
    QLabel *m_stakeLabel;
    QSpinBox *m_stake;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
