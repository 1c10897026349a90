#pragma once

#include "game/GameState.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

// A game kept on disk while it is played, so that a program ended in the
// middle of it (killed, the power gone) can go on with it at the next start.
// One JSON file per running program in the state folder
// ($XDG_STATE_HOME/tarvella, by default ~/.local/state/tarvella), held by a
// lock file while the program lives: a file whose lock nobody holds was
// abandoned. Written whole and atomically (a new file renamed over the old,
// synced to the disk first); never in the question base.
class GameFile
{
public:
    // What a game file holds.
    struct Saved
    {
        QString base;  // the question base's absolute path
        qint64 themeId = 0;
        QString themeName;
        QStringList names;
        QList<qint64> scores;
        QList<qint64> closed;
        QList<GameAction> history;
    };

    // A file left by a program that is no longer running.
    struct Abandoned
    {
        QString path;
        Saved saved;
        QString damage;  // why it cannot be trusted; empty when it reads well
    };

    GameFile();
    ~GameFile();
    GameFile(const GameFile &) = delete;
    GameFile &operator=(const GameFile &) = delete;

    // The state folder, from XDG_STATE_HOME as it is now.
    static QString folder();

    // This program's file (made on the first save).
    QString path() const { return m_path; }

    // Writes `game` for `base`; the text of the failure, or empty.
    QString save(const GameState &game, const QString &base);
    // The game ended or was replaced: nothing of it is left to continue.
    void remove();

    // Abandoned files, the newest first; a file being written by another
    // program, or this one's, is never among them.
    static QList<Abandoned> abandoned();
    // Removes an abandoned file (and its lock) once taken over or refused.
    static void forget(const QString &path);
    // Renames a file that cannot be trusted out of the way; its new name.
    static QString setAside(const QString &path);

    static QByteArray encode(const GameState &game, const QString &base);
    // The game a file's bytes hold; `damage` says why they do not.
    static Saved decode(const QByteArray &bytes, QString *damage);

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
