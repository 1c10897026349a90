#include "app/CommandLine.h"
#include "app/CsvCommand.h"
#include "app/Display.h"
#include "app/CopyCommand.h"
#include "ui/Application.h"
#include "ui/BaseChoice.h"
#include "ui/Boxes.h"
#include "ui/MainWindow.h"
#include "ui/Startup.h"

#include <QDialog>
#include <QFileInfo>
#include <QTimer>

#include <optional>

namespace {
// --help and --version: a text that did not reach standard output whole is a failure.
int print(const QString &program, const QString &text)
{
    if (printText(stdout, text))
        return 0;
    printText(stderr, outputFailure(program));
    return 1;
}

// The launcher's reason on standard error and in a box, then exit status 1.
int showError(const QString &program, const QString &message, int &argc, char *argv[])
{
    printText(stderr, QStringLiteral("%1: %2\n").arg(program, message));
    if (!display::missing().isEmpty())
        return 1;
    std::optional<display::PlatformGuard> guard(std::in_place, QString());
    Application app(argc, argv);
    guard.reset();
    app.dress();
    // On the offscreen platform nobody can see or answer the box: it is shown
    // and closed at once, so that the program still ends.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QTimer::singleShot(0, &app, [] {
            if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                box->reject();
        });
    boxes::startFailure(message);
    return 1;
}
}

int main(int argc, char *argv[])
{
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    const CommandLine line = CommandLine::parse(arguments);
    switch (line.action) {
    case CommandLine::Action::Help:
        return print(program, CommandLine::helpText(program));
    case CommandLine::Action::Version:
        return print(program, CommandLine::versionText(program));
    case CommandLine::Action::ShowError:
        return showError(program, line.message, argc, argv);
    case CommandLine::Action::Refused:
        printText(stderr, line.refusal(program));
        return exitStatus::badArguments;
    case CommandLine::Action::Import:
    case CommandLine::Action::Export:
        return runCsvCommand(line, argc, argv);
    case CommandLine::Action::CopyBase:
        return runCopyCommand(line, argc, argv);
    case CommandLine::Action::Play:
        break;
    }

    if (const QString missing = display::missing(); !missing.isEmpty()) {
        printText(stderr, QStringLiteral("%1: %2\n").arg(program, missing));
        return exitStatus::noDisplay;
    }
    std::optional<display::PlatformGuard> guard(std::in_place, QStringLiteral(
        "%1: не удалось подключиться к дисплею «%2»: запустите игру в графическом сеансе\n")
        .arg(program, qEnvironmentVariable("DISPLAY", qEnvironmentVariable("WAYLAND_DISPLAY"))));
    Application app(argc, argv);
    guard.reset();
    app.dress();
    const BaseLocation base = baseChoice::atStart(line.base);
    // Said on standard error, for a host who started the game from a terminal:
    // without --base it may be the base kept from an earlier start, not base.mdb here.
    printText(stderr, QStringLiteral("Тарвелла играет с базой «%1»\n").arg(base.shown()));
    std::optional<Windows> windows = makeWindows(base);
    if (!windows)
        return 1;
    windows->mainWindow->show();
    return app.exec();
}
