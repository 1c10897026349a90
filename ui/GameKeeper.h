#pragma once

#include "game/BoardContent.h"
#include "game/Game.h"
#include "game/GameFile.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class Connection;

// Keeps the game being played in its file, step by step, while the game says
// it is worth keeping, and at the start offers the game an ended program left
// ("Продолжить прерванную игру?"). A file that cannot be written is said
// once; the game goes on without it.
class GameKeeper : public QObject
{
    Q_OBJECT
public:
    // `readBoard` reads a theme's board from the base, as New game does.
    using ReadBoard = std::function<BoardRead(qint64 themeId)>;

    GameKeeper(Game &game, Connection &connection, ReadBoard readBoard, QObject *parent = nullptr);

    GameFile &file() { return m_file; }

    // After every step: a game worth keeping is written; otherwise (no
    // teams, nothing yet, the game over) no file is left.
    void keep();

    // Files of games abandoned on this base are offered one by one, the
    // newest first, until one is taken; refused ones are forgotten, those that
    // cannot be trusted set aside with a message. Other bases' are left
    // alone, and said once: they are offered when their base is open.
    // What the game taken says of the question that was open (none: -1).
    Game::Restored offerAbandoned();
    // The board, the teams and the scores of `abandoned` back on the board
    // the base gives now, and what of them the base no longer holds said in a message.
    Game::Restored restore(const GameFile::Abandoned &abandoned);

    // The question base's file as a game file names it.
    QString basePath() const;

private:
    // A failure to keep the game is said the first time only.
    void tell(const QString &failure);

    Game &m_game;
    Connection &m_connection;
    ReadBoard m_readBoard;
    GameFile m_file;
    bool m_failureTold = false;
    QSet<QString> m_otherBasesTold;
};
