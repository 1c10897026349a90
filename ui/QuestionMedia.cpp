/*
 * Carries one question's sound or video from bytes in memory, through a temporary file, to a
 * player, and turns the player's callbacks into a state and signals that views can follow. A
 * question begins with setBytes or setRefused, both of which first clear the previous one; start
 * then writes the file and plays it. The player and the folder are made on first use and kept for
 * later questions. The state decides what takes effect: many of the methods return at once when it
 * does not suit them.
 */
#include "ui/QuestionMedia.h"

#include "exchange/MediaKind.h"
#include "game/Countdown.h"
#include "media/MediaModule.h"

#include <QFile>
#include <QTemporaryDir>

#include <utility>

QuestionMedia::QuestionMedia(QObject *parent) : QObject(parent) {}

QuestionMedia::~QuestionMedia()
{
    // The player goes before the folder its file is in.
    m_player.reset();
}

void QuestionMedia::setBytes(const QByteArray &bytes)
{
    clear();
    if (bytes.isEmpty())
        return;
    m_bytes = bytes;
    const mediaKind::Found kind = mediaKind::media(bytes);
    m_extension = kind.extension;
    m_video = kind.type == MediaType::Video;
    setState(State::Ready);
}

void QuestionMedia::setRefused(const QString &reason)
{
    clear();
    // Failed already, so no view makes room for it; said when it would have started.
    m_failure = reason;
    m_failureUnsaid = true;
    setState(State::Failed);
}

void QuestionMedia::start()
{
    // The exchange clears the flag as it reads it, so the first start() emits the refusal and a
    // second one falls through to the Ready check and returns.
    if (m_state == State::Failed && std::exchange(m_failureUnsaid, false)) {
        emit failed(m_failure);
        return;
    }
    if (m_state != State::Ready)
        return;
    if (!m_player) {
        QString error;
        m_player = mediaModule::make(this, &error);
        if (!m_player) {
            fail(error);
            return;
        }
    }
    if (!m_folder)
        m_folder = std::make_unique<QTemporaryDir>();
    const QString path = m_folder->filePath(QStringLiteral("question.") + m_extension);
    QFile file(path);
    // A failed open, a short write and a failed flush all count as failure, so the player is not
    // handed a partial file.
    if (!m_folder->isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(m_bytes) != m_bytes.size() || !file.flush()) {
        fail(QStringLiteral("не записан временный файл %1: %2").arg(path, file.errorString()));
        return;
    }
    file.close();
    // The file holds them now; a large video is not kept twice.
    m_bytes.clear();
    // Set before play(), because progress and end callbacks are dropped while Ready and one
    // arriving during the call would be lost.
    setState(State::Playing);
    m_player->play(path);
}

void QuestionMedia::togglePause()
{
    switch (m_state) {
    case State::Playing:
        m_player->pause();
        setState(State::Paused);
        break;
    case State::Paused:
        m_player->resume();
        setState(State::Playing);
        break;
    case State::Ended:
        restart();
        break;
    default:
        break;
    }
}

void QuestionMedia::restart()
{
    if (m_state != State::Playing && m_state != State::Paused && m_state != State::Ended)
        return;
    m_player->restart();
    m_position = 0;
    setState(State::Playing);
}

void QuestionMedia::clear()
{
    if (m_player)
        m_player->stop();
    // The name is built from m_extension, so the file must go before the extension is cleared
    // below.
    if (m_folder)
        QFile::remove(m_folder->filePath(QStringLiteral("question.") + m_extension));
    m_bytes.clear();
    m_extension.clear();
    m_video = false;
    m_position = m_duration = 0;
    m_frame = QImage();
    m_failure.clear();
    m_failureUnsaid = false;
    setState(State::None);
}

QString QuestionMedia::progressText() const
{
    const auto seconds = [](qint64 ms) { return Countdown::text(int(ms / 1000)); };
    return m_duration > 0 ? seconds(m_position) + QStringLiteral(" / ") + seconds(m_duration) : seconds(m_position);
}

QString QuestionMedia::pauseText() const
{
    return m_state == State::Playing ? QStringLiteral("Пауза") : QStringLiteral("Играть");
}

void QuestionMedia::mediaLoaded(bool video, qint64 durationMs)
{
    m_video = video;
    m_duration = durationMs;
    emit changed();
}

void QuestionMedia::mediaProgress(qint64 positionMs, qint64 durationMs)
{
    if (m_state != State::Playing && m_state != State::Paused)
        return;
    m_duration = durationMs;
    // Going from 1900 to 2100 ms crosses a second and signals; 2100 to 2900 does not, though the
    // position is still stored.
    const bool moved = positionMs / 1000 != m_position / 1000;
    m_position = positionMs;
    // Views show whole seconds.
    if (moved)
        emit changed();
}

void QuestionMedia::mediaFrame(const QImage &frame)
{
    // A frame that arrives after clear() or a failure must not bring back an old picture.
    if (m_state == State::None || m_state == State::Failed)
        return;
    m_frame = frame;
    emit frameChanged();
}

void QuestionMedia::mediaEnded()
{
    if (m_state != State::Playing)
        return;
    // The last progress report may fall short of the end; this makes the text read full, as "0:30
    // / 0:30".
    m_position = m_duration;
    setState(State::Ended);
    emit ended();
}

void QuestionMedia::mediaFailed(const QString &reason)
{
    fail(reason);
}

void QuestionMedia::fail(const QString &reason)
{
    // Only a question's first failure is reported, and one arriving after clear() has no open
    // question to belong to.
    if (m_state == State::None || m_state == State::Failed)
        return;
    m_failure = reason.isEmpty() ? QStringLiteral("файл повреждён или его формат не распознан") : reason;
    if (m_player)
        m_player->stop();
    setState(State::Failed);
    emit failed(m_failure);
}

void QuestionMedia::setState(State state)
{
    m_state = state;
    emit changed();
}
