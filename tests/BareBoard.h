#pragma once

#include "base/Connection.h"
#include "base/Query.h"
#include "game/Board.h"
#include "game/Look.h"

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QWidget>

// A board on a bare surface over its own connection and query objects, with
// the background the main window gives its board.
struct BareBoard
{
    QWidget surface;
    QLabel *splash = new QLabel(&surface);
    Connection connection;
    Query categories{connection, QStringLiteral("ADOQuery1")};
    Query questions{connection, QStringLiteral("ADOQuery2")};
    QList<QPushButton *> clicked;
    Board board{&surface, splash, categories, questions, [this](QPushButton *button) { clicked << button; }};

    // `location`: the base, base.mdb of the current folder when not said.
    explicit BareBoard(const QString &location = BaseLocation().connectText()) : connection(BaseLocation(location))
    {
        QPalette palette = surface.palette();
        palette.setColor(QPalette::Window, look::background());
        surface.setPalette(palette);
        surface.setFont(look::msSansSerif(11));
        surface.resize(820, 800);
    }
};
