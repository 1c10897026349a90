/*
 * A modal dialog that can be used again and again: each choose() fills the title and the team list
 * anew and shows the stake only for a stake question. While it is open, followTeam() takes the
 * stake's range from the game whenever another team is picked, so the team and stake handed back
 * belong together.
 */
#include "ui/TeamChoiceWindow.h"
#include "ui/OkCancelRow.h"
#include "ui/board/Look.h"
#include "ui/board/MnemonicLabel.h"

#include "game/Game.h"
#include "game/Mnemonic.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

TeamChoiceWindow::TeamChoiceWindow(QWidget *parent) : QDialog(parent)
{
    setFont(look::msSansSerif(16));
    auto *layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("QuestionTitle"));
    layout->addWidget(m_title);
    auto *form = new QFormLayout;
    m_team = new QComboBox(this);
    m_team->setObjectName(QStringLiteral("Team"));
    form->addRow(QStringLiteral("Команда"), m_team);
    m_stakeLabel = new QLabel(QStringLiteral("Ставка"), this);
    m_stake = new QSpinBox(this);
    m_stake->setObjectName(QStringLiteral("Stake"));
    m_stake->setAccessibleName(QStringLiteral("Ставка"));
    m_stakeLabel->setBuddy(m_stake);
    form->addRow(m_stakeLabel, m_stake);
    layout->addLayout(form);
    const OkCancelRow buttons(this, layout);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
}

void TeamChoiceWindow::followTeam(const Game &game)
{
    const auto [least, most] = game.stakeRange(m_team->currentIndex());
    // A spin box counts in int: scores stay within two thousand million, which fits.
    constexpr qint64 widest = std::numeric_limits<int>::max();
    m_stake->setRange(int(std::min(least, widest)), int(std::min(most, widest)));
    // Each change of team starts again from the least stake; a figure typed for the former team is
    // dropped.
    m_stake->setValue(int(std::min(least, widest)));
}

std::optional<TeamChoiceWindow::Choice> TeamChoiceWindow::choose(const Game &game)
{
    if (!game.isOpen() || !game.openQuestion().waiting)
        return std::nullopt;
    const bool stake = game.openQuestion().kind == QuestionKind::Stake;
    setWindowTitle(stake ? QStringLiteral("Ставка") : QStringLiteral("Кот в мешке"));
    // On one screen the room sees this window: it says what kind of question comes.
    m_title->setText(mnemonic::shownText(game.announcement()));
    m_stakeLabel->setVisible(stake);
    m_stake->setVisible(stake);
    // The former run's handler holds a reference to that run's game, and refilling the list would
    // call it, so it goes first.
    m_team->disconnect(this);
    m_team->clear();
    m_team->addItems(game.names());
    m_team->setCurrentIndex(0);
    if (stake) {
        // The first team was selected before the handler was connected, so its range is set by
        // hand.
        followTeam(game);
        connect(m_team, &QComboBox::currentIndexChanged, this, [this, &game] { followTeam(game); });
    }
    m_team->setFocus();
    // An empty team list has index -1, which counts as no answer even after "ОК".
    if (exec() != QDialog::Accepted || m_team->currentIndex() < 0)
        return std::nullopt;
    return Choice{m_team->currentIndex(), stake ? qint64(m_stake->value()) : 0};
}
