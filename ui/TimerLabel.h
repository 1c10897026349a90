#pragma once

#include <QLabel>

class Countdown;

// A countdown shown large: hidden until the host starts it, red at zero.
class TimerLabel : public QLabel
{
    Q_OBJECT
public:
    TimerLabel(Countdown &countdown, QWidget *parent = nullptr);

    // The T key wherever the host's window has it: T on the Latin layout, Е on
    // the Russian one, or the key in T's place (X11 key code 28).
    static bool isTimerKey(int key, quint32 scanCode);

private:
    void follow();

    Countdown &m_countdown;
};
