#pragma once

#include <QDialog>
#include <QList>

#include <optional>
#include <utility>
#include <vector>

class Game;
class QPushButton;
class QSpinBox;

// "Ставки": the final's secret stakes, one box for each team above 0, from 1
// to its score, on the host's screen only. "ОК" makes them; "Отмена", Esc and
// the close box make none.
class FinalStakesWindow : public QDialog
{
    Q_OBJECT
public:
    explicit FinalStakesWindow(QWidget *parent = nullptr);

    // Asks, modally, for the stakes of `game`'s finalists still to stake:
    // a team and its stake each; nothing when cancelled.
    std::optional<QList<std::pair<int, qint64>>> choose(const Game &game);

    // The boxes shown now, a finalist each, and the buttons.
    const std::vector<QSpinBox *> &stakeBoxes() const { return m_boxes; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QWidget *m_rows;
    std::vector<QSpinBox *> m_boxes;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
