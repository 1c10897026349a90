#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the built program did when run as a host or a script runs it.
struct ProgramRun
{
    int status = -1;  // its exit status; -1: it crashed or did not end by itself
    QString out;
    QString err;
};

// Runs `program` with `arguments` in the folder `dir` and waits a minute at
// most for it to end. `display`: "offscreen" for Qt's offscreen platform (a
// window opened by mistake needs no screen), empty for no way to a display at
// all, else the X display to name in DISPLAY. `output`: a file for standard
// output instead of the pipe read into `out`.
inline ProgramRun runProgram(const QString &program, const QString &dir, const QStringList &arguments,
                             const QString &display = {}, const QString &output = {})
{
    QProcess process;
    process.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    if (display == QLatin1String("offscreen"))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), display);
    else if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(env);
    if (!output.isEmpty())
        process.setStandardOutputFile(output);
    process.start(program, arguments);
    ProgramRun result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.status = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}
