#pragma once

#include "media/MediaPlayback.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

class QTemporaryDir;

// The sound or video of the open question: one per program, followed by the
// host's question window and the room's. Its bytes are given when the
// question is read, played when it shows, let go when it closes. The player
// plays from a file of its own in a private temporary folder, removed with it.
class QuestionMedia : public QObject, private MediaPlayback::Listener
{
    Q_OBJECT
public:
    enum class State {
        None,     // the question has no sound or video
        Ready,    // given, not started yet
        Playing,
        Paused,
        Ended,
        Failed,   // it cannot be played: said once, the question goes on without it
    };

    explicit QuestionMedia(QObject *parent = nullptr);
    ~QuestionMedia() override;

    // The open question's bytes (empty: none); a sound or a video as its
    // first bytes say, until the player knows better. Whatever played stops.
    void setBytes(const QByteArray &bytes);
    // The open question has a sound or video that will not be played: it is
    // Failed at once, and start() says `reason` as it would a failure to play.
    void setRefused(const QString &reason);
    // Plays what was given, from its start. Nothing to play: nothing happens.
    void start();
    // "Пауза" / "Играть": pauses, goes on, or after the end plays again.
    void togglePause();
    // "Сначала": from the start, playing.
    void restart();
    // Silent, forgotten: the question closed.
    void clear();

    State state() const { return m_state; }
    // There is something to play, or playing, or played: neither none nor failed.
    bool isPlayable() const { return m_state != State::None && m_state != State::Failed; }
    bool isVideo() const { return m_video; }
    qint64 positionMs() const { return m_position; }
    qint64 durationMs() const { return m_duration; }
    // A video's latest picture; null before the first.
    const QImage &frame() const { return m_frame; }
    // "0:12 / 0:30".
    QString progressText() const;
    // What togglePause() would do, as its button says it.
    QString pauseText() const;
    // Why it cannot be played, once Failed.
    const QString &failure() const { return m_failure; }

signals:
    // The state, the kind or the position moved.
    void changed();
    void frameChanged();
    // Played to its end (not stopped by the host).
    void ended();
    // It cannot be played; `reason` in Russian.
    void failed(const QString &reason);

private:
    void mediaLoaded(bool video, qint64 durationMs) override;
    void mediaProgress(qint64 positionMs, qint64 durationMs) override;
    void mediaFrame(const QImage &frame) override;
    void mediaEnded() override;
    void mediaFailed(const QString &reason) override;
    void fail(const QString &reason);
    void setState(State state);

    std::unique_ptr<MediaPlayback> m_player;
    std::unique_ptr<QTemporaryDir> m_folder;
    QByteArray m_bytes;
    QString m_extension;
    State m_state = State::None;
    bool m_video = false;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    QImage m_frame;
    QString m_failure;
    bool m_failureUnsaid = false;  // refused before start(), which says it
};
