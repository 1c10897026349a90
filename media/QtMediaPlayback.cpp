// The media module: sound and video through Qt Multimedia (GStreamer under
// Debian). Built as a library of its own, loaded when first needed.
#include "media/MediaPlayback.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// What the host reads first is Russian; the player's own words follow for whoever mends it.
QString reasonOf(QMediaPlayer::Error error, const QString &detail)
{
    QString reason;
    switch (error) {
    case QMediaPlayer::FormatError:
        reason = QStringLiteral("такой формат здесь не играется");
        break;
    case QMediaPlayer::AccessDeniedError:
        reason = QStringLiteral("нет доступа к файлу");
        break;
    case QMediaPlayer::NetworkError:
        reason = QStringLiteral("ошибка сети");
        break;
    default:
        reason = QStringLiteral("файл повреждён или его формат не распознан");
        break;
    }
    return detail.isEmpty() ? reason : QStringLiteral("%1 (%2)").arg(reason, detail);
}

// Turns the signals of one QMediaPlayer and its video sink into calls on the listener. m_active is
// the gate: play() opens it, while stop(), a failure and the destructor shut it, so late signals
// about a dropped file go unheard. Pausing and reaching the end leave it open, which lets resume()
// and restart() go on reporting.
class QtMediaPlayback final : public MediaPlayback
{
public:
    explicit QtMediaPlayback(Listener *listener) : m_listener(listener)
    {
        m_player.setAudioOutput(&m_audio);
        m_player.setVideoOutput(&m_sink);
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player,
                         [this](QMediaPlayer::MediaStatus status) { followStatus(status); });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [this](QMediaPlayer::Error error, const QString &text) { fail(reasonOf(error, text)); });
        QObject::connect(&m_player, &QMediaPlayer::positionChanged, &m_player,
                         [this](qint64 position) { progress(position); });
        // A length that becomes known after mediaLoaded() was told reaches the listener this way,
        // as a progress report at the current position.
        QObject::connect(&m_player, &QMediaPlayer::durationChanged, &m_player,
                         [this] { progress(m_player.position()); });
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_player, [this](const QVideoFrame &frame) {
            if (m_active && frame.isValid())
                m_listener->mediaFrame(frame.toImage());
        });
    }

    ~QtMediaPlayback() override
    {
        // Nothing told while the player goes.
        m_active = false;
        // The handlers capture this, and members are destroyed in reverse order, the sink and
        // audio output before the player; cutting the connections first keeps that teardown from
        // calling back.
        m_player.disconnect();
        m_sink.disconnect();
    }

    void play(const QString &path) override
    {
        // Both flags are set before the source, so that status changes it brings are judged as the
        // new file's.
        m_active = true;
        m_loadedSaid = false;
        m_player.setSource(QUrl::fromLocalFile(path));
        m_player.play();
    }

    void pause() override { m_player.pause(); }
    void resume() override { m_player.play(); }

    void restart() override
    {
        m_player.setPosition(0);
        m_player.play();
    }

    void stop() override
    {
        // Cleared first, so the changes caused by stopping and emptying the source are not told.
        m_active = false;
        m_player.stop();
        m_player.setSource(QUrl());
    }

private:
    void followStatus(QMediaPlayer::MediaStatus status)
    {
        if (!m_active)
            return;
        switch (status) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferedMedia:
            // Either status may come first and buffering may recur, so the flag keeps
            // mediaLoaded() to once per play().
            if (!m_loadedSaid) {
                m_loadedSaid = true;
                m_listener->mediaLoaded(m_player.hasVideo(), m_player.duration());
            }
            break;
        case QMediaPlayer::EndOfMedia:
            // Brings the listener's position to the full length before the end is told.
            progress(m_player.duration());
            m_listener->mediaEnded();
            break;
        case QMediaPlayer::InvalidMedia:
            fail(reasonOf(m_player.error(), m_player.errorString()));
            break;
        default:
            break;
        }
    }

    void progress(qint64 position)
    {
        if (m_active)
            m_listener->mediaProgress(position, m_player.duration());
    }

    void fail(const QString &text)
    {
        if (!m_active)
            return;
        // Shut before the call: a bad file may show up both as errorOccurred and as InvalidMedia,
        // and only the first is told. A listener that calls play() from mediaFailed() also keeps
        // the m_active it sets.
        m_active = false;
        m_listener->mediaFailed(text);
    }

    Listener *m_listener;
    QMediaPlayer m_player;
    QAudioOutput m_audio;
    QVideoSink m_sink;
    bool m_active = false;     // a file is being played: its news is told
    bool m_loadedSaid = false;
};

} // namespace

extern "C" Q_DECL_EXPORT MediaPlayback *tarvellaMakeMediaPlayback(MediaPlayback::Listener *listener)
{
    return new QtMediaPlayback(listener);
}
