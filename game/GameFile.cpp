/*
 * Turns a game snapshot into JSON and back, and keeps the newest one on disk through a writer
 * thread. save() puts a snapshot into m_pending; writeLoop() takes it out under m_mutex, encodes
 * and writes it with the mutex released, then signals m_idle, on which flush() and remove() wait.
 * A lock file beside each game file tells a live game from an abandoned one, and abandoned()
 * decodes those whose lock it can take. The writer gets its path from m_target, because m_path and
 * m_lock are used without the mutex and belong to the thread that calls save() and remove().
 */
#include "game/GameFile.h"
#include "game/Teams.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace {
const QString formatName = QStringLiteral("tarvella-game");
// decode() accepts this number alone, so raising it refuses the files already on disk. A new field
// can keep the number if its absence has a meaning, as with "rounds" and "open".
constexpr int formatVersion = 1;
// save() builds names from these two and abandoned() searches by them, so a change here hides
// files saved under the old name.
const QString prefix = QStringLiteral("game-");
const QString suffix = QStringLiteral(".json");

// The ending goes after ".json", which keeps lock files out of the game-*.json pattern in
// abandoned().
QString lockPath(const QString &path)
{
    return path + QStringLiteral(".lock");
}

// The rename is on the disk only once its folder is.
void syncFolder(const QString &folder)
{
    // A failure here is passed over: the new file is already in place, and only its surviving a
    // power cut is less certain.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes for each kind the fields decode() reads back for it. The kind strings are the format on
// disk and must match the ones compared there.
QJsonObject actionJson(const GameAction &a)
{
    QJsonObject o;
    switch (a.kind) {
    case GameAction::Kind::Score:
    case GameAction::Kind::FinalResult:
        o[QStringLiteral("kind")] = a.kind == GameAction::Kind::Score ? QStringLiteral("score") : QStringLiteral("result");
        o[QStringLiteral("team")] = a.team;
        o[QStringLiteral("before")] = double(a.before);
        o[QStringLiteral("after")] = double(a.after);
        // A result has no such flag; decode() reads the missing field as false.
        if (a.kind == GameAction::Kind::Score)
            o[QStringLiteral("corrected")] = a.corrected;
        break;
    case GameAction::Kind::Closed:
        o[QStringLiteral("kind")] = QStringLiteral("closed");
        o[QStringLiteral("question")] = double(a.questionId);
        o[QStringLiteral("caption")] = a.caption;
        break;
    case GameAction::Kind::Struck:
        o[QStringLiteral("kind")] = QStringLiteral("struck");
        o[QStringLiteral("team")] = a.team;
        o[QStringLiteral("row")] = a.row;
        o[QStringLiteral("caption")] = a.caption;
        break;
    case GameAction::Kind::FinalStake:
        o[QStringLiteral("kind")] = QStringLiteral("stake");
        o[QStringLiteral("team")] = a.team;
        // A stake changes no score yet, so there is no "before"; the amount itself travels in
        // "after".
        o[QStringLiteral("after")] = double(a.after);
        break;
    }
    return o;
}

// A whole number stored as a JSON number, within ±2^53.
bool wholeNumber(const QJsonValue &v, qint64 *out)
{
    // An absent field is not a double either and is refused here. *out is left alone on failure,
    // so a caller's starting value such as -1 survives.
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // The cast drops any fraction: 2.5 becomes 2 and no longer compares equal, while 3.0 passes.
    if (d != double(qint64(d)) || d > 9007199254740992.0 || d < -9007199254740992.0)
        return false;
    *out = qint64(d);
    return true;
}
}

GameFile::GameFile() = default;

GameFile::~GameFile()
{
    // There is no thread to stop if no save() got as far as starting one.
    if (m_writer.joinable()) {
        {
            // Set under the mutex, or the writer could test its condition just before the change,
            // fall asleep just after the notify, and leave join() waiting forever.
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        // The join comes before the unlock, so the file is still held while the last game is being
        // written.
        m_writer.join();
    }
    // The lock goes with the program: the file it leaves is abandoned.
    if (m_lock)
        m_lock->unlock();
}

QString GameFile::folder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path would depend on the working directory, so it counts as unset. With
    // /data/state the result is /data/state/tarvella; with "state" it is .local/state/tarvella
    // under the home folder.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/tarvella");
}

// Works from its argument and the clock alone, which lets the writer run it on its own copy
// without the mutex.
QByteArray GameFile::encode(const Saved &s)
{
    QJsonObject root;
    root[QStringLiteral("format")] = formatName;
    root[QStringLiteral("version")] = formatVersion;
    root[QStringLiteral("base")] = s.base;
    // For whoever looks into the file; decode() does not read it.
    root[QStringLiteral("saved")] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    root[QStringLiteral("theme")] = QJsonObject{{QStringLiteral("id"), double(s.themeId)},
                                                {QStringLiteral("name"), s.themeName}};
    QJsonArray teams;
    // The names set the length of the list. A name without a score is written with 0, which is
    // what value() gives past the end.
    for (qsizetype i = 0; i < s.names.size(); ++i)
        teams.append(QJsonObject{{QStringLiteral("name"), s.names[i]},
                                 {QStringLiteral("score"), double(s.scores.value(i))}});
    root[QStringLiteral("teams")] = teams;
    QJsonArray closed;
    for (qint64 id : s.closed)
        closed.append(double(id));
    root[QStringLiteral("closed")] = closed;
    QJsonArray history;
    for (const GameAction &a : s.history)
        history.append(actionJson(a));
    root[QStringLiteral("history")] = history;
    // Absent for a game of one round: a file of an earlier version reads the same.
    if (s.rounds.size() > 1) {
        QJsonArray rounds;
        for (const Round &r : s.rounds)
            rounds.append(QJsonObject{{QStringLiteral("id"), double(r.themeId)},
                                      {QStringLiteral("name"), r.themeName},
                                      {QStringLiteral("final"), r.final}});
        root[QStringLiteral("rounds")] = rounds;
        root[QStringLiteral("round")] = s.round;
    }
    if (!s.finalMarks.isEmpty()) {
        QJsonArray marks;
        for (int mark : s.finalMarks)
            marks.append(mark);
        root[QStringLiteral("final_marks")] = marks;
    }
    // Absent when no question is open: a file of an earlier version reads the same.
    if (s.open) {
        QJsonObject open{{QStringLiteral("question"), double(*s.open)}, {QStringLiteral("revealed"), s.revealed}};
        // A negative openTeam means no team is tied to the question, and then the stake is left
        // out with it.
        if (s.openTeam >= 0) {
            open[QStringLiteral("team")] = s.openTeam;
            open[QStringLiteral("stake")] = double(s.openStake);
        }
        root[QStringLiteral("open")] = open;
    }
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Fills a Saved field by field and gives up at the first bad one, returning an empty Saved with
// the reason in *damage, so a half-read game does not get out. The teams have to be read before
// the history, marks and open question, whose team numbers and counts are checked against s.names.
// `damage` must not be null.
GameFile::Saved GameFile::decode(const QByteArray &bytes, QString *damage)
{
    Saved s;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        *damage = QStringLiteral("файл не читается как запись игры");
        return {};
    }
    const QJsonObject root = doc.object();
    // A missing version reads as 0 and a missing format as an empty string, so both are refused
    // here.
    if (root.value(QStringLiteral("format")).toString() != formatName
        || root.value(QStringLiteral("version")).toInt() != formatVersion) {
        *damage = QStringLiteral("это не запись игры этой программы");
        return {};
    }
    // Sets the reason and makes the empty result in one step, so that a check can end with a
    // single return.
    const auto bad = [damage](const char *what) {
        *damage = QStringLiteral("в записи игры неверное поле «%1»").arg(QLatin1StringView(what));
        return Saved{};
    };
    s.base = root.value(QStringLiteral("base")).toString();
    const QJsonObject theme = root.value(QStringLiteral("theme")).toObject();
    if (s.base.isEmpty())
        return bad("base");
    if (!wholeNumber(theme.value(QStringLiteral("id")), &s.themeId) || !theme.value(QStringLiteral("name")).isString())
        return bad("theme");
    s.themeName = theme.value(QStringLiteral("name")).toString();
    const QJsonArray teams = root.value(QStringLiteral("teams")).toArray();
    // toArray() turns anything that is not an array into an empty one, so the type is tested on
    // the value itself; otherwise a missing field would look like an empty list.
    if (!root.value(QStringLiteral("teams")).isArray() || teams.size() > 8)
        return bad("teams");
    for (const QJsonValue &t : teams) {
        qint64 score = 0;
        const QString name = t.toObject().value(QStringLiteral("name")).toString();
        if (name.isEmpty() || !wholeNumber(t.toObject().value(QStringLiteral("score")), &score))
            return bad("teams");
        s.names << name;
        s.scores << score;
    }
    // Names a host could not have typed are not trusted either.
    if (const teams::Parsed parsed = teams::parse(s.names.join(u'\n')); !parsed.error.isEmpty() || parsed.names != s.names)
        return bad("teams");
    // Unlike the teams, a missing "closed" or "history" is read as an empty list and not as
    // damage.
    for (const QJsonValue &v : root.value(QStringLiteral("closed")).toArray()) {
        qint64 id = 0;
        if (!wholeNumber(v, &id))
            return bad("closed");
        s.closed << id;
    }
    for (const QJsonValue &v : root.value(QStringLiteral("history")).toArray()) {
        const QJsonObject o = v.toObject();
        GameAction a;
        const QString kind = o.value(QStringLiteral("kind")).toString();
        qint64 team = -1;
        // Worked out for each action but demanded only by the kinds that belong to a team.
        const bool ofTeam = wholeNumber(o.value(QStringLiteral("team")), &team) && team >= 0 && team < s.names.size();
        // Stays -1 for a closed question, which is written without a team.
        a.team = int(team);
        if (kind == QLatin1StringView("score") || kind == QLatin1StringView("result")) {
            a.kind = kind == QLatin1StringView("score") ? GameAction::Kind::Score : GameAction::Kind::FinalResult;
            if (!ofTeam || !wholeNumber(o.value(QStringLiteral("before")), &a.before)
                || !wholeNumber(o.value(QStringLiteral("after")), &a.after))
                return bad("history");
            a.corrected = o.value(QStringLiteral("corrected")).toBool();
        } else if (kind == QLatin1StringView("struck")) {
            qint64 row = -1;
            a.kind = GameAction::Kind::Struck;
            // The board is not known here, so 1000 is just a bound that makes the cast to int
            // exact; Game::replayFinal() compares the row with the real number of categories.
            if (!ofTeam || !wholeNumber(o.value(QStringLiteral("row")), &row) || row < 0 || row > 1000)
                return bad("history");
            a.row = int(row);
            a.caption = o.value(QStringLiteral("caption")).toString();
        } else if (kind == QLatin1StringView("stake")) {
            a.kind = GameAction::Kind::FinalStake;
            // setFinalStake() takes no stake below 1, so a smaller one cannot come from a game
            // that was played.
            if (!ofTeam || !wholeNumber(o.value(QStringLiteral("after")), &a.after) || a.after < 1)
                return bad("history");
        } else if (kind == QLatin1StringView("closed")) {
            a.kind = GameAction::Kind::Closed;
            if (!wholeNumber(o.value(QStringLiteral("question")), &a.questionId))
                return bad("history");
            a.caption = o.value(QStringLiteral("caption")).toString();
        } else {
            return bad("history");
        }
        s.history << a;
    }
    if (root.contains(QStringLiteral("rounds"))) {
        qint64 round = -1;
        for (const QJsonValue &v : root.value(QStringLiteral("rounds")).toArray()) {
            Round r;
            if (!wholeNumber(v.toObject().value(QStringLiteral("id")), &r.themeId)
                || !v.toObject().value(QStringLiteral("name")).isString())
                return bad("rounds");
            r.themeName = v.toObject().value(QStringLiteral("name")).toString();
            r.final = v.toObject().value(QStringLiteral("final")).toBool();
            s.rounds << r;
        }
        // The current theme is stored twice, under "theme" and in the list, and the two must
        // agree. With three rounds the index may be 0 to 2; an empty list fails for any index.
        if (!wholeNumber(root.value(QStringLiteral("round")), &round) || round < 0 || round >= s.rounds.size()
            || s.rounds[round].themeId != s.themeId)
            return bad("rounds");
        s.round = int(round);
    } else {
        // A file without "rounds" still gives a list of one, made from the theme, so users of
        // s.rounds find the current round there.
        s.rounds = {Round{s.themeId, s.themeName}};
    }
    for (const QJsonValue &v : root.value(QStringLiteral("final_marks")).toArray()) {
        qint64 mark = 0;
        // The size is tested before the mark is added: with three teams a fourth mark is refused,
        // while fewer marks than teams are accepted.
        if (!wholeNumber(v, &mark) || mark < -1 || mark > 1 || s.finalMarks.size() >= s.names.size())
            return bad("final_marks");
        s.finalMarks << int(mark);
    }
    if (root.contains(QStringLiteral("open"))) {
        const QJsonObject open = root.value(QStringLiteral("open")).toObject();
        qint64 id = 0;
        if (!wholeNumber(open.value(QStringLiteral("question")), &id) || !open.value(QStringLiteral("revealed")).isBool())
            return bad("open");
        s.open = id;
        s.revealed = open.value(QStringLiteral("revealed")).toBool();
        // Team and stake come as a pair: once a team is given, a missing stake is damage.
        if (open.contains(QStringLiteral("team"))) {
            qint64 team = -1;
            if (!wholeNumber(open.value(QStringLiteral("team")), &team) || team < 0 || team >= s.names.size()
                || !wholeNumber(open.value(QStringLiteral("stake")), &s.openStake))
                return bad("open");
            s.openTeam = int(team);
        }
    }
    // An empty reason is how the caller knows the game was read, so text left from an earlier call
    // must go.
    damage->clear();
    return s;
}

QString GameFile::save(const SavedGame &game)
{
    const QString dir = folder();
    // The folder is looked up at each save, so a changed XDG_STATE_HOME starts a new file there.
    // The path is also empty before the first save and after remove().
    if (m_path.isEmpty() || QFileInfo(m_path).absolutePath() != dir) {
        if (!QDir().mkpath(dir))
            return QStringLiteral("не удалось создать папку %1").arg(dir);
        // One name per program run: the process and the moment it first saved.
        const QString path = QStringLiteral("%1/%2%3-%4%5").arg(dir, prefix)
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QDateTime::currentMSecsSinceEpoch()).arg(suffix);
        auto lock = std::make_unique<QLockFile>(lockPath(path));
        // With 0 a lock does not go stale by age, so a game may last for hours; a lock whose
        // process is gone can still be taken over.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            return QStringLiteral("не удалось занять файл %1").arg(lockPath(path));
        // Assigning m_lock releases the old lock, so writes to the old path must end first, or
        // another program could take that file for abandoned while it is being written.
        flush();
        m_lock = std::move(lock);
        m_path = path;
    }
    {
        // Game and path change together, so the writer cannot pair a game with the wrong file. A
        // game still waiting is replaced: of three saves made during one slow write, the third is
        // written.
        const std::lock_guard lock(m_mutex);
        m_pending = game;
        m_target = m_path;
    }
    // Started after m_pending is set, which is fine because the loop tests its condition before it
    // sleeps.
    if (!m_writer.joinable())
        m_writer = std::thread([this] { writeLoop(); });
    m_wake.notify_one();
    return {};
}

void GameFile::writeLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_pending; });
        // The pending game is tested and not m_stop, so a game handed over just before the end is
        // still written; the loop then comes round and leaves.
        if (!m_pending)
            return;  // stopping, and everything is written
        const Saved saved = std::move(*m_pending);
        // Moving the value out leaves the optional engaged, so without the reset the loop would
        // write an emptied game again.
        m_pending.reset();
        const QString path = m_target;
        // Set before the mutex is released: otherwise flush() could find nothing pending and
        // nothing busy while the write is still to come.
        m_busy = true;
        lock.unlock();
        QElapsedTimer timer;
        timer.start();
        const QString failure = write(path, encode(saved));
        const qint64 ns = timer.nsecsElapsed();
        // Emitted without the mutex, so a slot run directly on this thread can call save(). It
        // must not call flush() or remove(), which would wait for m_busy to clear on this same
        // thread.
        if (!failure.isEmpty())
            emit writeFailed(failure);
        lock.lock();
        m_lastWriteNs = ns;
        m_lastFailure = failure;
        m_busy = false;
        // Both flush() and remove() wait on this, each with its own condition; flush() goes on
        // waiting if a newer game has arrived.
        m_idle.notify_all();
    }
}

// Returns the error text, or an empty string on success. Until commit() the bytes go to a
// temporary file, so the previous game stays whole on each failing path before it.
QString GameFile::write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        // Taken before cancelWriting(), so that the text is that of the failed write.
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    // commit() syncs the new file to the disk before it renames it over the old.
    if (!file.commit())
        return file.errorString();
    syncFolder(QFileInfo(path).absolutePath());
    return {};
}

// The failure is kept and not cleared by reading it: a second call returns the same text until
// another write ends or remove() clears it.
QString GameFile::flush()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_pending && !m_busy; });
    return m_lastFailure;
}

// 0 until a first write has ended. The time includes encoding, since the timer starts before
// encode().
qint64 GameFile::lastWriteNs()
{
    const std::lock_guard lock(m_mutex);
    return m_lastWriteNs;
}

void GameFile::remove()
{
    if (m_path.isEmpty())
        return;
    {
        // What is waiting is dropped; what is being written is let finish, then removed.
        std::unique_lock lock(m_mutex);
        m_pending.reset();
        // A write under way ends by renaming its file to m_path, which would bring the game back
        // after the deletion below.
        m_idle.wait(lock, [this] { return !m_busy; });
        m_lastFailure.clear();
    }
    // Deleted while the lock is still held, so another program cannot find it unlocked and offer
    // it as abandoned.
    QFile::remove(m_path);
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    // The empty path makes the next save() choose a new name and lock; the writer thread keeps
    // running for it.
    m_path.clear();
}

QList<GameFile::Abandoned> GameFile::abandoned()
{
    QList<Abandoned> found;
    QDir dir(folder());
    const QFileInfoList files = dir.entryInfoList({prefix + u'*' + suffix}, QDir::Files, QDir::Time);
    for (const QFileInfo &info : files) {
        QLockFile lock(lockPath(info.filePath()));
        // A lock whose owner is dead is taken over; a live one is another program's game.
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        Abandoned a;
        a.path = info.filePath();
        QFile file(a.path);
        // Above 4194304 bytes the file is not read at all. Damaged files stay in the list with
        // their reason, so the caller can decide between setAside() and forget().
        if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * 1024 * 1024)
            a.damage = QStringLiteral("файл не читается");
        else
            a.saved = decode(file.readAll(), &a.damage);
        found.append(a);
    }
    return found;
}

void GameFile::forget(const QString &path)
{
    QFile::remove(path);
    QFile::remove(lockPath(path));
}

// The new name ends in the time and not in ".json", so abandoned() no longer finds it. Returns an
// empty string if the rename fails, for example because the name is taken.
QString GameFile::setAside(const QString &path)
{
    const QString aside = path + QStringLiteral(".damaged-")
                          + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QFile::remove(lockPath(path));
    return QFile::rename(path, aside) ? aside : QString();
}
