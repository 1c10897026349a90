#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

// A player of one sound or video file, as the media module gives it. The
// module is loaded only when a question first needs it, so the program does
// not pay for the multimedia libraries at start-up. The interface is plain
// C++ across the module's border: no Qt meta-object crosses it.
class MediaPlayback
{
public:
    // What the player tells, always on the thread that made it.
    class Listener
    {
    public:
        // The file is open: whether it has pictures, and its length (0 while unknown).
        virtual void mediaLoaded(bool video, qint64 durationMs) = 0;
        virtual void mediaProgress(qint64 positionMs, qint64 durationMs) = 0;
        // A video's next picture.
        virtual void mediaFrame(const QImage &frame) = 0;
        virtual void mediaEnded() = 0;
        // The file cannot be played, `reason` in Russian; nothing more comes for it.
        virtual void mediaFailed(const QString &reason) = 0;

    protected:
        ~Listener() = default;
    };

    virtual ~MediaPlayback() = default;

    // Plays the file from its start; what happens comes to the listener.
    virtual void play(const QString &path) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // From the start again, playing.
    virtual void restart() = 0;
    // Silent, the file let go.
    virtual void stop() = 0;
};

// The one function the module exports, found by its name: a player telling
// `listener`, which outlives it. Never null.
extern "C" {
using MakeMediaPlayback = MediaPlayback *(*)(MediaPlayback::Listener *listener);
}
#define TARVELLA_MEDIA_FACTORY "tarvellaMakeMediaPlayback"
