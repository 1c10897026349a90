#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <vector>

class Game;
class LayoutScale;
#include <QLineEdit>
class TeamLabel;

// The teams and their scores in a strip below the board, large enough to read
// from the back of a room; it follows a game through its signals. A double
// click on a score opens a box over it: a whole number and Enter correct the
// score, Esc or anything else keeps it.
class ScoreStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int LayoutWidth = 802;
    static constexpr int RowHeight = 64;
    static constexpr int Columns = 4;

    ScoreStrip(Game &game, QWidget *parent = nullptr);

    // The strip's height in layout pixels for `teams` teams (0 for none).
    static int layoutHeight(int teams);
    int layoutHeight() const;

    // The host may correct scores here (a room's copy would not).
    void setEditable(bool editable) { m_editable = editable; }

    const std::vector<TeamLabel *> &entries() const { return m_entries; }
    // The open correction box, or null.
    QLineEdit *editor() const { return m_editor; }
    void editScore(int team);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void showScore(int team);
    void closeEditor(bool keep);

    Game &m_game;
    LayoutScale *m_scale = nullptr;
    std::vector<TeamLabel *> m_entries;
    QPointer<QLineEdit> m_editor;
    int m_editedTeam = -1;
    bool m_editable = true;
};
