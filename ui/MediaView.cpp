/*
 * Paints the sound or video of a QuestionMedia and puts its state into words. The view keeps no
 * playback state of its own: the media's signals schedule a repaint, and paintEvent() then reads
 * state, picture and position afresh. The compact form draws statusText() above a bar; the large
 * one draws a video's picture, or a note, the time and a bar for a sound.
 */
#include "ui/MediaView.h"
#include "ui/QuestionMedia.h"

#include "ui/board/Look.h"

#include <QPainter>

// The media is held by reference and read at every paint, so it must outlive the view.
MediaView::MediaView(QuestionMedia &media, Form form, QWidget *parent)
    : QWidget(parent), m_media(media), m_form(form)
{
    // Qt does not clear the background of an opaque widget. The large form fills its whole
    // rectangle itself; the compact one leaves gaps and still needs Qt's background.
    setAttribute(Qt::WA_OpaquePaintEvent, form == Form::Large);
    setFocusPolicy(Qt::NoFocus);
    connect(&media, &QuestionMedia::changed, this, [this] {
        setAccessibleDescription(statusText());
        update();
    });
    // Only the large view shows the pictures.
    if (form == Form::Large)
        connect(&media, &QuestionMedia::frameChanged, this, qOverload<>(&QWidget::update));
}

// With nothing loaded the text is empty, although the kind is worked out first; a ready medium
// gives its kind without a time.
QString MediaView::statusText() const
{
    const QString what = m_media.isVideo() ? QStringLiteral("Видео") : QStringLiteral("Звук");
    switch (m_media.state()) {
    case QuestionMedia::State::Playing:
        return what + QStringLiteral(" играет, ") + m_media.progressText();
    case QuestionMedia::State::Paused:
        return what + QStringLiteral(" на паузе, ") + m_media.progressText();
    case QuestionMedia::State::Ended:
        return what + QStringLiteral(" доиграл, ") + m_media.progressText();
    case QuestionMedia::State::Ready:
        return what;
    case QuestionMedia::State::Failed:
        return what + QStringLiteral(" не играется");
    case QuestionMedia::State::None:
        break;
    }
    return QString();
}

void MediaView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect all = rect();
    if (m_form == Form::Compact) {
        // At a height of 24 the bar takes 6 pixels and the text 16, with 2 between them.
        const int barHeight = std::max(4, height() / 4);
        const QRect text(0, 0, width(), height() - barHeight - 2);
        painter.setPen(look::navy());
        painter.setFont(font());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, statusText());
        paintBar(painter, QRect(0, height() - barHeight, width(), barHeight));
        return;
    }
    // A video on black, as a screen shows one; a sound on the board's blue.
    painter.fillRect(all, m_media.isVideo() ? QColor(Qt::black) : look::background());
    const QImage &frame = m_media.frame();
    if (m_media.isVideo() && !frame.isNull()) {
        // A 1920 by 1080 picture in an 800 by 600 view becomes 800 by 450, centred, and the black
        // fill shows above and below. Until a picture has arrived a video stays plain black.
        QSize shown = frame.size().scaled(all.size(), Qt::KeepAspectRatio);
        QRect place(QPoint(0, 0), shown);
        place.moveCenter(all.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(place, frame);
        return;
    }
    if (m_media.isVideo())
        return;
    // A sound: a large note, the time beside it, the bar beneath.
    const int unit = std::max(8, std::min(all.height() / 3, all.width() / 6));
    QFont note = look::arial(unit * 2, true);
    painter.setFont(note);
    painter.setPen(look::yellow());
    const QRect top(all.left(), all.top(), all.width(), all.height() - unit);
    painter.drawText(QRect(top.left(), top.top(), top.width() / 3, top.height()), Qt::AlignCenter,
                     QStringLiteral("♪"));
    painter.setFont(look::arial(std::max(8, unit * 2 / 3), true));
    painter.setPen(look::white());
    painter.drawText(QRect(top.left() + top.width() / 3, top.top(), top.width() * 2 / 3, top.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_media.progressText());
    // In a 600 by 300 view `unit` is 100: note and time share the top 200 pixels, and the bar is
    // 500 wide and 33 tall, from y 233.
    paintBar(painter, QRect(all.left() + unit / 2, all.bottom() - unit * 2 / 3, all.width() - unit, unit / 3));
}

void MediaView::paintBar(QPainter &painter, const QRect &place) const
{
    painter.fillRect(place, look::grey());
    const qint64 duration = m_media.durationMs();
    // Without a known duration the grey track stays empty, and the division below never meets a
    // zero.
    if (duration <= 0)
        return;
    const qint64 position = std::clamp<qint64>(m_media.positionMs(), 0, duration);
    QRect done = place;
    // The product is 64-bit because `position` is: 200 pixels at 30000 of 120000 ms give 50.
    done.setWidth(int(place.width() * position / duration));
    painter.fillRect(done, m_form == Form::Large ? look::yellow() : look::navy());
}
