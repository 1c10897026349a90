/*
 * Saves the running game to its file and brings back a game left by an ended program. Saved games
 * carry the path of their question base, and only those matching the open base are offered.
 * Restoring joins the saved state with a board read afresh, so the differences are collected and
 * told to the host in one message. Failures to write, whether returned by a save or signalled by
 * the file, go through one place that speaks once.
 */
#include "ui/GameKeeper.h"
#include "ui/Boxes.h"
#include "ui/TeamsWindow.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Query.h"
#include "game/Game.h"

#include <QFileInfo>

#include <optional>

namespace {
// The theme's name in the base now; nothing when the theme is gone.
std::optional<QString> themeNameNow(Connection &connection, qint64 themeId)
{
    Query query(connection, QStringLiteral("qrGameTheme"));
    connection.ensureOpen();
    query.setSql(QStringLiteral("SELECT th_name FROM %1 WHERE th_id = %2")
                     .arg(connection.tableName(QStringLiteral("Themes")), QString::number(themeId)));
    query.open();
    ResultScope scope(query);
    if (query.eof())
        return std::nullopt;
    return query.fieldText(QStringLiteral("th_name"));
}

QString summary(const GameFile::Saved &s)
{
    QStringList teams;
    // The names set the number of teams; a score absent from the list is shown as 0.
    for (qsizetype i = 0; i < s.names.size(); ++i)
        teams << QStringLiteral("%1 — %2").arg(s.names[i], QString::number(s.scores.value(i)));
    return QStringLiteral("Тема «%1», сыграно вопросов: %2.\n%3")
        .arg(s.themeName, QString::number(s.closed.size()), teams.join(QStringLiteral(", ")));
}
}

GameKeeper::GameKeeper(Game &game, Connection &connection, ReadBoard readBoard, QObject *parent)
    : QObject(parent), m_game(game), m_connection(connection), m_readBoard(std::move(readBoard))
{
    // Said over whatever the host is doing then, once.
    connect(&m_file, &GameFile::writeFailed, this, [this](const QString &why) { tell(why); });
}

QString GameKeeper::basePath() const
{
    // A server's base by its address, never with a password.
    if (m_connection.location().isServer())
        return m_connection.location().typed();
    // The canonical path resolves links, so one base reached by two routes gets one name. It is
    // empty for a file that does not exist, and the absolute path stands in then.
    const QFileInfo info(m_connection.location().connectText());
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

void GameKeeper::keep()
{
    if (!m_game.worthKeeping()) {
        m_file.remove();
        return;
    }
    tell(m_file.save(m_game.saved(basePath())));
}

void GameKeeper::tell(const QString &failure)
{
    // The flag is not reset, so later failures stay silent for the life of this object.
    if (failure.isEmpty() || m_failureTold)
        return;
    m_failureTold = true;
    boxes::message(QStringLiteral("Игру не удалось сохранить в папке %1: %2.\nИгра продолжается, но если программа "
                                  "прервётся, её нельзя будет продолжить.")
                       .arg(GameFile::folder(), failure));
}

Game::Restored GameKeeper::offerAbandoned()
{
    if (!m_connection.isOpen())
        return {};
    const QString base = basePath();
    // Gathered during the loop and told after it, so the offers come before any message about
    // other bases.
    QStringList otherBases;
    for (const GameFile::Abandoned &a : GameFile::abandoned()) {
        // Damage is checked first, before anything in the saved game is used or compared.
        if (!a.damage.isEmpty()) {
            const QString aside = GameFile::setAside(a.path);
            boxes::message(QStringLiteral("Запись прерванной игры %1 не годится (%2); она отложена в сторону%3.")
                               .arg(a.path, a.damage,
                                    aside.isEmpty() ? QString() : QStringLiteral(" под именем %1").arg(aside)));
            continue;
        }
        if (a.saved.base != base) {
            if (!m_otherBasesTold.contains(a.saved.base) && !otherBases.contains(a.saved.base))
                otherBases << a.saved.base;
            continue;
        }
        if (!boxes::askYesNo(QStringLiteral("Продолжить прерванную игру?\n\n") + summary(a.saved))) {
            GameFile::forget(a.path);
            continue;
        }
        // Taking a game ends the loop at once: the remaining files are not looked at, and other
        // bases found so far are neither told nor marked as told.
        return restore(a);
    }
    for (const QString &other : otherBases) {
        // Remembered across calls, so opening bases in turn does not repeat the message for the
        // same path.
        m_otherBasesTold.insert(other);
        boxes::message(QStringLiteral("Сохранена прерванная игра другой базы: %1.\nОна будет предложена, когда эта "
                                      "база будет открыта («Файл» → «Открыть базу…»).")
                           .arg(other));
    }
    return {};
}

// Puts the saved game on a freshly read board. The abandoned file is forgotten only when the
// restored game is not worth keeping, or when this program's own file has a path and its flush
// reports nothing; otherwise the old copy stays.
Game::Restored GameKeeper::restore(const GameFile::Abandoned &abandoned)
{
    const GameFile::Saved &s = abandoned.saved;
    QStringList lost;
    std::optional<QString> name;
    try {
        name = themeNameNow(m_connection, s.themeId);
    } catch (const DataError &) {
        // A failed read is handled like a missing theme, so restoring goes on with the saved name.
        name = std::nullopt;
    }
    if (!name)
        lost << QStringLiteral("Темы «%1» в базе больше нет: доска пуста.").arg(s.themeName);
    else if (*name != s.themeName)
        lost << QStringLiteral("Тема «%1» теперь называется «%2».").arg(s.themeName, *name);

    TeamsWindow::storeNames(s.names);
    // A failure while reading comes back inside the result along with the rows, which lets the
    // game be restored before the failure is raised.
    BoardRead read = m_readBoard(s.themeId);
    const Game::Restored restored = m_game.restore(s, name.value_or(s.themeName), std::move(read.rows));
    if (restored.missing > 0)
        lost << QStringLiteral("Сыгранных вопросов, которых больше нет на доске (их удалили из базы или убрали "
                               "из игры): %1.").arg(restored.missing);
    // Kept in this program's own file now, or over and not worth keeping: the old one goes.
    if (!m_game.worthKeeping() || (!m_file.path().isEmpty() && m_file.flush().isEmpty()))
        GameFile::forget(abandoned.path);
    if (!lost.isEmpty())
        boxes::message(QStringLiteral("Не всё удалось восстановить:\n") + lost.join(u'\n'));
    // Raised last, after the file is settled and the losses are told; the caller then gets the
    // exception in place of the result, though the game has been restored.
    if (read.failure)
        std::rethrow_exception(read.failure);
    return restored;
}
