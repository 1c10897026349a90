/*
 * Asks for the stakes of the finalists who have not staked yet, in one modal dialog used again and
 * again. The constructor makes the fixed parts, and each call of choose rebuilds the rows from the
 * game, runs the dialog and reads the boxes back. The game itself is only read; the caller gets
 * the stakes.
 */
#include "ui/FinalStakesWindow.h"
#include "ui/OkCancelRow.h"
#include "ui/board/Look.h"

#include "game/Game.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

FinalStakesWindow::FinalStakesWindow(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Ставки"));
    setFont(look::msSansSerif(16));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Ставки команд (зал их не видит):"), this));
    m_rows = new QWidget(this);
    layout->addWidget(m_rows);
    const OkCancelRow buttons(this, layout);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
}

std::optional<QList<std::pair<int, qint64>>> FinalStakesWindow::choose(const Game &game)
{
    // A widget holds one layout at a time, so the old one goes before the new form is made.
    // Deleting a layout leaves its widgets alive, hence the separate deletion, and m_boxes would
    // then point at deleted boxes.
    delete m_rows->layout();
    qDeleteAll(m_rows->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    m_boxes.clear();
    auto *form = new QFormLayout(m_rows);
    QList<int> teams;
    for (int team : game.finalists()) {
        if (game.hasStaked(team))
            continue;
        auto *box = new QSpinBox(m_rows);
        box->setObjectName(QStringLiteral("Stake%1").arg(team + 1));
        box->setAccessibleName(QStringLiteral("%1: ставка").arg(game.names()[team]));
        // A spin box counts in int: scores stay within two thousand million, which fits.
        box->setRange(1, int(std::min<qint64>(game.scores()[team], std::numeric_limits<int>::max())));
        form->addRow(game.names()[team], box);
        m_boxes.push_back(box);
        teams << team;
    }
    // With nobody left to stake the dialog is not shown at all.
    if (teams.isEmpty() || exec() != QDialog::Accepted)
        return std::nullopt;
    QList<std::pair<int, qint64>> stakes;
    // Teams and boxes were appended together, so the same index gives a team and its box.
    for (int i = 0; i < teams.size(); ++i)
        stakes.append({teams[i], qint64(m_boxes[std::size_t(i)]->value())});
    return stakes;
}
