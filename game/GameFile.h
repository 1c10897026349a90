#pragma once

#include "game/GameRecord.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QLockFile;

// A game kept on disk while it is played, so that a program ended in the
// middle of it (killed, the power gone) can go on with it at the next start.
// One JSON file per running program in the state folder
// ($XDG_STATE_HOME/tarvella, by default ~/.local/state/tarvella), held by a
// lock file while the program lives: a file whose lock nobody holds was
// abandoned. Written whole and atomically (a new file renamed over the old,
// synced to the disk first); never in the question base. The writing and its
// syncs run on a thread of their own, so a slow disk never holds up the
// screen: the newest game handed over is the one written next.
class GameFile : public QObject
{
    Q_OBJECT
public:
    // What a game file holds.
    using Saved = SavedGame;

    // A file left by a program that is no longer running.
    struct Abandoned
    {
        QString path;
        Saved saved;
        QString damage;  // why it cannot be trusted; empty when it reads well
    };

    GameFile();
    // Waits for what was handed over to be written.
    ~GameFile() override;
    GameFile(const GameFile &) = delete;
    GameFile &operator=(const GameFile &) = delete;

    // The state folder, from XDG_STATE_HOME as it is now.
    static QString folder();

    // This program's file (made on the first save).
    QString path() const { return m_path; }

    // Hands `game` to the writer. The first one makes the folder and takes
    // the file's lock: their failure is returned (empty: none); a failed
    // write is said by writeFailed().
    QString save(const SavedGame &game);
    // Waits until everything handed over is on disk; the last write's failure, or empty.
    QString flush();
    // The game ended or was replaced: nothing of it is left to continue.
    void remove();
    // How long the last write took on the writer's thread, syncs included.
    qint64 lastWriteNs();

    // Abandoned files, the newest first; a file being written by another
    // program, or this one's, is never among them.
    static QList<Abandoned> abandoned();
    // Removes an abandoned file (and its lock) once taken over or refused.
    static void forget(const QString &path);
    // Renames a file that cannot be trusted out of the way; its new name.
    static QString setAside(const QString &path);

    static QByteArray encode(const Saved &saved);
    // The game a file's bytes hold; `damage` says why they do not.
    static Saved decode(const QByteArray &bytes, QString *damage);

signals:
    // From the writer's thread: the game could not be written.
    void writeFailed(const QString &why);

private:
    void writeLoop();
    static QString write(const QString &path, const QByteArray &bytes);

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;

    // Shared with the writer, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;   // something to write, or the end
    std::condition_variable m_idle;   // nothing pending, nothing being written
    std::optional<Saved> m_pending;  // made into bytes on the writer's thread
    QString m_target;
    bool m_busy = false;
    bool m_stop = false;
    QString m_lastFailure;
    qint64 m_lastWriteNs = 0;
    std::thread m_writer;
};
