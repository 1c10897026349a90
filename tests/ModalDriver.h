#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <functional>

// Runs `act` on the first modal window of type T to show, from the event loop.
template <class T>
inline void whenShown(QObject *context, std::function<void(T *)> act)
{
    auto *poll = new QTimer(context);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, context, [poll, act] {
        if (T *window = qobject_cast<T *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(window);
        }
    });
    poll->start();
}

