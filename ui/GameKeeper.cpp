#include "ui/GameKeeper.h"
#include "ui/Boxes.h"
#include "ui/TeamsWindow.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Query.h"
#include "game/Board.h"
#include "game/GameState.h"

#include <QFileInfo>
#include <QPushButton>
#include <QSet>

#include <optional>

namespace {
// The theme's name in the base now; nothing when the theme is gone.
std::optional<QString> themeNameNow(Connection &connection, qint64 themeId)
{
    Query query(connection, QStringLiteral("qrGameTheme"));
    query.setSql(QStringLiteral("SELECT th_name FROM Themes WHERE th_id = %1").arg(themeId));
    query.open();
    ResultScope scope(query);
    if (query.eof())
        return std::nullopt;
    return query.fieldText(QStringLiteral("th_name"));
}

QString summary(const GameFile::Saved &s)
{
    QStringList teams;
    for (qsizetype i = 0; i < s.names.size(); ++i)
        teams << QStringLiteral("%1 — %2").arg(s.names[i], QString::number(s.scores.value(i)));
    return QStringLiteral("Тема «%1», сыграно вопросов: %2.\n%3")
        .arg(s.themeName, QString::number(s.closed.size()), teams.join(QStringLiteral(", ")));
}
}

GameKeeper::GameKeeper(GameState &game, Board &board, Connection &connection, StartBoard startBoard,
                       QObject *parent)
    : QObject(parent), m_game(game), m_board(board), m_connection(connection), m_startBoard(std::move(startBoard))
{
    // Said over whatever the host is doing then, once.
    connect(&m_file, &GameFile::writeFailed, this, [this](const QString &why) { tell(why); });
}

QString GameKeeper::basePath() const
{
    // A server's base by its address, never with a password.
    if (m_connection.location().isServer())
        return m_connection.location().typed();
    const QFileInfo info(m_connection.location().connectText());
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

void GameKeeper::keep()
{
    if (!m_game.hasTeams() || !m_game.inProgress() || (m_game.history().isEmpty() && m_game.closed().isEmpty())) {
        m_file.remove();
        return;
    }
    tell(m_file.save(m_game, basePath()));
}

void GameKeeper::tell(const QString &failure)
{
    if (failure.isEmpty() || m_failureTold)
        return;
    m_failureTold = true;
    boxes::message(QStringLiteral("Игру не удалось сохранить в папке %1: %2.\nИгра продолжается, но если программа "
                                  "прервётся, её нельзя будет продолжить.")
                       .arg(GameFile::folder(), failure));
}

void GameKeeper::offerAbandoned()
{
    if (!m_connection.isOpen())
        return;
    const QString base = basePath();
    for (const GameFile::Abandoned &a : GameFile::abandoned()) {
        if (!a.damage.isEmpty()) {
            const QString aside = GameFile::setAside(a.path);
            boxes::message(QStringLiteral("Запись прерванной игры %1 не годится (%2); она отложена в сторону%3.")
                               .arg(a.path, a.damage,
                                    aside.isEmpty() ? QString() : QStringLiteral(" под именем %1").arg(aside)));
            continue;
        }
        if (a.saved.base != base)
            continue;
        if (!boxes::askYesNo(QStringLiteral("Продолжить прерванную игру?\n\n") + summary(a.saved))) {
            GameFile::forget(a.path);
            continue;
        }
        restore(a);
        return;
    }
}

void GameKeeper::restore(const GameFile::Abandoned &abandoned)
{
    const GameFile::Saved &s = abandoned.saved;
    QStringList lost;
    std::optional<QString> name;
    try {
        name = themeNameNow(m_connection, s.themeId);
    } catch (const DataError &) {
        name = std::nullopt;
    }
    if (!name)
        lost << QStringLiteral("Темы «%1» в базе больше нет: доска пуста.").arg(s.themeName);
    else if (*name != s.themeName)
        lost << QStringLiteral("Тема «%1» теперь называется «%2».").arg(s.themeName, *name);

    m_game.setTeams(s.names);
    TeamsWindow::storeNames(s.names);
    m_startBoard(s.themeId, name.value_or(s.themeName));

    // The questions closed then are closed again, in the same order; those
    // the board no longer shows are dropped, with their undo steps.
    QList<qint64> closed;
    QSet<qint64> kept;
    int missing = 0;
    for (qint64 id : s.closed) {
        QPushButton *found = nullptr;
        for (QPushButton *button : m_board.buttons()) {
            if (Board::tagOf(button) == id && !button->isHidden())
                found = button;
        }
        if (!found) {
            ++missing;
            continue;
        }
        found->hide();
        m_board.closeQuestion(found);
        closed << id;
        kept.insert(id);
    }
    QList<GameAction> history = s.history;
    history.removeIf([&](const GameAction &a) { return a.kind == GameAction::Kind::Closed && !kept.contains(a.questionId); });
    if (missing > 0)
        lost << QStringLiteral("Сыгранных вопросов, которых больше нет на доске (их удалили из базы или убрали "
                               "из игры): %1.").arg(missing);
    m_game.restore(s.themeId, name.value_or(s.themeName), s.names, s.scores, closed, history);
    // Kept in this program's own file now: the old one goes.
    if (!m_file.path().isEmpty() && m_file.flush().isEmpty())
        GameFile::forget(abandoned.path);
    if (m_board.isOver()) {
        m_board.hideBoard();
        m_game.finish();
    }
    if (!lost.isEmpty())
        boxes::message(QStringLiteral("Не всё удалось восстановить:\n") + lost.join(u'\n'));
}
