#pragma once

#include <QWidget>

#include <vector>

class Game;
class LayoutScale;
class QPushButton;
class TeamLabel;

// The question window's row of teams: each team's number, name and score with
// a "+" (the answer was right: the question's cost is added) and a "−" (wrong:
// taken away). It follows a game through its signals and says which was pressed.
class TeamButtons : public QWidget
{
    Q_OBJECT
public:
    static constexpr int LayoutWidth = 760;
    static constexpr int RowHeight = 48;
    static constexpr int Columns = 4;

    TeamButtons(Game &game, QWidget *parent = nullptr);

    // The panel's height in layout pixels for `teams` teams (0 for none).
    static int layoutHeight(int teams);
    int layoutHeight() const;

    struct Team
    {
        TeamLabel *label;
        QPushButton *plus;
        QPushButton *minus;
    };
    const std::vector<Team> &teamControls() const { return m_teams; }

    // The team a key scores for: 1…8 press "+" of team 1…8 (`right`), Shift
    // with them "−". Shift+1 types "!" and the like: the key's place on the
    // keyboard decides (its scan code, or where there is none the symbols
    // Shift gives on the digits of the Latin and Russian layouts). -1: none.
    static int teamOfKey(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, bool *right);

signals:
    void scored(int team, bool right);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void showScore(int team);
    void followOpenQuestion();

    Game &m_game;
    LayoutScale *m_scale = nullptr;
    std::vector<Team> m_teams;
};
