#pragma once

#include "game/GameFile.h"

#include <QObject>
#include <QString>

#include <functional>

class Board;
class Connection;
class GameState;

// Keeps the game being played in its file, step by step, and at the start
// offers the game an ended program left ("Продолжить прерванную игру?").
// A file that cannot be written is said once; the game goes on without it.
class GameKeeper : public QObject
{
    Q_OBJECT
public:
    // `startBoard` builds the board of a theme under its theme line and starts
    // a game on it, as New game does.
    using StartBoard = std::function<void(qint64 themeId, const QString &themeName)>;

    GameKeeper(GameState &game, Board &board, Connection &connection, StartBoard startBoard,
               QObject *parent = nullptr);

    GameFile &file() { return m_file; }

    // After every step: with teams and something played, the game is written;
    // otherwise (no teams, nothing yet, the game over) no file is left.
    void keep();
    // The game is replaced: its file goes.
    void forget() { m_file.remove(); }

    // Files of games abandoned on this base are offered one by one, the
    // newest first, until one is taken; refused ones are forgotten, those that
    // cannot be trusted set aside with a message, other bases' left alone.
    void offerAbandoned();
    // The board, the teams and the scores of `saved` back, and what of them
    // the base no longer holds said in a message.
    void restore(const GameFile::Abandoned &abandoned);

    // The question base's file as a game file names it.
    QString basePath() const;

private:
    // A failure to keep the game is said the first time only.
    void tell(const QString &failure);

    GameState &m_game;
    Board &m_board;
    Connection &m_connection;
    StartBoard m_startBoard;
    GameFile m_file;
    bool m_failureTold = false;
};
