/*
 * Replaces Qt's abort on a missing display with one line and an exit status. missing() looks at
 * the environment alone; PlatformGuard covers the start of the platform plugin by swapping in a
 * message handler.
 */
#include "app/Display.h"
#include "app/CommandLine.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace display {

QString missing()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    return QStringLiteral("нет дисплея (не заданы DISPLAY и WAYLAND_DISPLAY): "
                          "запустите игру в графическом сеансе");
}

namespace {
// A Qt message handler is a plain function without user data, so the guard hands it these through
// globals; only one guard may live at a time.
QByteArray guardLine;
QtMessageHandler previousHandler = nullptr;

void platformHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fputs(guardLine.constData(), stderr);
        std::fflush(stderr);
        // Skips destructors and exit handlers, and need not flush streams, hence the fflush()
        // above.
        std::_Exit(exitStatus::noDisplay);
    }
    // The plugin's own complaints precede its failure; the one line says it all.
    if (context.category && qstrncmp(context.category, "qt.qpa", 6) == 0)
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}
}

PlatformGuard::PlatformGuard(QString line)
{
    guardLine = line.toLocal8Bit();
    previousHandler = qInstallMessageHandler(platformHandler);
}

PlatformGuard::~PlatformGuard()
{
    qInstallMessageHandler(previousHandler);
}

}
