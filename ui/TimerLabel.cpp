/*
 * Mirrors a Countdown in a label: follow() runs once at construction and again on the countdown's
 * changed signal, and sets visibility, colour and text from its state.
 */
#include "ui/TimerLabel.h"

#include "game/Countdown.h"
#include "ui/board/Look.h"

TimerLabel::TimerLabel(Countdown &countdown, QWidget *parent) : QLabel(parent), m_countdown(countdown)
{
    setObjectName(QStringLiteral("TimerLabel"));
    setAccessibleName(QStringLiteral("Таймер"));
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    connect(&m_countdown, &Countdown::changed, this, &TimerLabel::follow);
    follow();
}

bool TimerLabel::isTimerKey(int key, quint32 scanCode)
{
    return key == Qt::Key_T || key == 0x0415 || scanCode == 28;
}

void TimerLabel::follow()
{
    const bool shown = m_countdown.state() != Countdown::State::Idle;
    if (!shown) {
        hide();
        return;
    }
    const bool zero = m_countdown.state() == Countdown::State::Finished;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, zero ? QColor(220, 0, 0) : look::navy());
    // Set only when the colour differs, since a palette change costs a change event and a repaint
    // that most ticks do not need.
    if (pal != palette())
        setPalette(pal);
    setText(m_countdown.text());
    show();
}
