/*
 * Rings through a replaceable handler kept in a function-local static, falling back to Qt's beep
 * when empty.
 */
#include "ui/Beep.h"

#include <QApplication>

namespace {
beep::Handler &current()
{
    static beep::Handler handler;
    return handler;
}
}

beep::Handler beep::setHandler(Handler handler)
{
    return std::exchange(current(), std::move(handler));
}

void beep::ring()
{
    if (current())
        current()();
    else
        QApplication::beep();
}
