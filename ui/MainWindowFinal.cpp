// The main window through the final's steps: a category struck out where the
// host clicks, the stakes asked, the question opened, the results told.
#include "ui/MainWindow.h"
#include "ui/Boxes.h"
#include "ui/FinalStakesWindow.h"

void MainWindow::finalCategoryChosen(int row)
{
    if (m_game.finalStep() == Game::FinalStep::Striking && !m_game.strike(row))
        return;
    continueFinal();
}

void MainWindow::continueFinal()
{
    switch (m_game.finalStep()) {
    case Game::FinalStep::Staking:
        if (const auto stakes = finalStakesWindow()->choose(m_game)) {
            for (const auto &[team, stake] : *stakes)
                m_game.setFinalStake(team, stake);
            if (m_game.finalStep() == Game::FinalStep::Answering)
                continueFinal();
        }
        break;
    case Game::FinalStep::Answering: {
        const auto [row, column] = m_game.finalQuestion();
        openQuestion(row, column);
        break;
    }
    case Game::FinalStep::Telling:
        // One team at a time, each said to the host as the room sees it.
        while (m_game.tellNext())
            boxes::message(m_game.finalLine().split(u'\n').last());
        if (m_game.isOver())
            boxes::message(m_game.endMessage());
        m_game.hideBoard();
        break;
    case Game::FinalStep::Striking:
    case Game::FinalStep::None:
        break;
    }
}

FinalStakesWindow *MainWindow::finalStakesWindow()
{
    if (!m_finalStakes)
        m_finalStakes = new FinalStakesWindow(this);
    return m_finalStakes;
}
