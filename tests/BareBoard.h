#pragma once

#include "base/Connection.h"
#include "base/Query.h"
#include "game/BoardContent.h"
#include "game/Game.h"
#include "ui/board/BoardView.h"
#include "ui/board/Look.h"

#include <QLabel>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <QWidget>

#include <exception>

// A game and its board's view on a bare surface, over a connection and query
// objects of its own, with the background the main window gives its board.
struct BareBoard
{
    QWidget surface;
    QLabel *splash = new QLabel(&surface);
    Connection connection;
    Query categories{connection, QStringLiteral("ADOQuery1")};
    Query questions{connection, QStringLiteral("ADOQuery2")};
    Game game;
    BoardView board{game, BoardView::Parts{&surface, splash, nullptr, nullptr}};
    QList<QPair<int, int>> chosen;

    // `location`: the base, base.mdb of the current folder when not said.
    explicit BareBoard(const QString &location = BaseLocation().connectText()) : connection(BaseLocation(location))
    {
        QPalette palette = surface.palette();
        palette.setColor(QPalette::Window, look::background());
        surface.setPalette(palette);
        surface.setFont(look::msSansSerif(11));
        surface.resize(820, 800);
        QObject::connect(&board, &BoardView::questionChosen, &surface,
                         [this](int row, int column) { chosen << qMakePair(row, column); });
    }

    // A new game on theme `themeId`'s board, as New game starts one: a failed
    // read raises once the game holds what was read.
    void build(qint64 themeId)
    {
        BoardRead read = readBoard(categories, questions, themeId);
        game.start(themeId, QStringLiteral("Тема"), std::move(read.rows));
        if (read.failure)
            std::rethrow_exception(read.failure);
    }

    // Every question opened and closed, then the end told: the board leaves.
    void playToTheEnd()
    {
        for (int row = 0; row < int(game.rows().size()); ++row)
            for (int column = 0; column < int(game.rows()[row].questions.size()); ++column)
                if (game.open(row, column, QString(), QString(), QString(), 0))
                    game.closeQuestion();
        game.hideBoard();
    }
};
