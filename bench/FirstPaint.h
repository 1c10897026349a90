#pragma once

#include <QList>
#include <QObject>

class QWidget;

// Ends the process once one of the widgets given has been painted for the
// first time: the exit is queued, so the paint pass that caught it runs to
// its end first; nothing is torn down. With BENCH_STAY_MS=N in the
// environment the program instead stays N milliseconds after that first
// paint, so its memory can be read at a steady state. With BENCH_SMAPS=1 it prints, as it
// ends, its resident and proportional set sizes (rss_kb=, pss_kb=) from
// /proc/self/smaps_rollup.
class FirstPaint : public QObject
{
    Q_OBJECT
public:
    explicit FirstPaint(std::initializer_list<QWidget *> watched);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QObject *> m_watched;
    bool m_seen = false;
};
