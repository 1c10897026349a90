/*
 * Decides from the parsed arguments whether to print a text, run a CSV command or go on to the
 * game window. The CSV command makes its own core application and returns before the display is
 * looked at. For the window the order matters: the display check, the guard, the Application, then
 * the windows.
 */
#include "app/CommandLine.h"
#include "app/CsvCommand.h"
#include "app/Display.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"
#include "ui/Startup.h"

#include <QFileInfo>
#include <QIcon>

#include <optional>

namespace {
QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tarvella-%1.png").arg(size), QSize(size, size));
    return icon;
}
}

int main(int argc, char *argv[])
{
    // Messages carry the name the program was started under, without its folder.
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    const CommandLine line = CommandLine::parse(arguments);
    switch (line.action) {
    case CommandLine::Action::Help:
        printText(stdout, CommandLine::helpText(program));
        return 0;
    case CommandLine::Action::Version:
        printText(stdout, CommandLine::versionText(program));
        return 0;
    case CommandLine::Action::Refused:
        printText(stderr, line.refusal(program));
        return exitStatus::badArguments;
    case CommandLine::Action::Import:
    case CommandLine::Action::Export:
        return runCsvCommand(line, argc, argv);
    case CommandLine::Action::Play:
        break;
    }

    // Finds only unset variables; a display that is named but unreachable is left to the guard
    // below.
    if (const QString missing = display::missing(); !missing.isEmpty()) {
        printText(stderr, QStringLiteral("%1: %2\n").arg(program, missing));
        return exitStatus::noDisplay;
    }
    // The line is complete before the Application exists, since the handler only writes it out. It
    // needs its own newline: fputs() adds none.
    std::optional<display::PlatformGuard> guard(std::in_place, QStringLiteral(
        "%1: не удалось подключиться к дисплею «%2»: запустите игру в графическом сеансе\n")
        .arg(program, qEnvironmentVariable("DISPLAY", qEnvironmentVariable("WAYLAND_DISPLAY"))));
    Application app(argc, argv);
    // The plugin has started, so a later fatal message is not about the display and goes to the
    // earlier handler again.
    guard.reset();

    Application::setWindowIcon(programIcon());
    Application::setDesktopFileName(QStringLiteral("tarvella"));
    std::optional<Windows> windows = makeWindows();
    if (!windows)
        return 1;
    windows->mainWindow->show();
    return app.exec();
}
