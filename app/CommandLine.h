#pragma once

#include "base/BaseLocation.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

// What the program's arguments ask for. Read before the application object is
// made, so that --help, --version and a refused argument never need a display.
//
// To add an option: give it an Action (or a field for its value) here, a line
// in helpText() and a branch in parse(). An option that takes a value should
// accept both "--name VALUE" and "--name=VALUE", as GNU programs do.
struct CommandLine
{
    enum class Action {
        Play,     // no arguments: the game, as ever
        Help,     // print helpText() to standard output, exit 0
        Version,  // print versionText() to standard output, exit 0
        Import,   // add the questions of `file` to the base, no window
        Export,   // write the questions of `theme` (or all) to `file`, no window
        CopyBase, // copy the whole base at `file` to the empty one at `target`, no window
        Refused,  // print error to standard error, exit 2
        // Not in helpText(): the launcher's way to say in a window why the game
        // cannot start. "--show-error TEXT", alone: TEXT on standard error and
        // in one error box (plain text, nothing opened or written), exit 1.
        ShowError,
    };

    Action action = Action::Play;
    QString error;  // one line, without the program's name, for Refused
    QString file;                 // for Import and Export
    std::optional<qint64> theme;  // for Export: one theme's th_id, else every theme
    // --base: the base a file path or a server URI names, for Play, Import and Export.
    std::optional<BaseLocation> base;
    BaseLocation source, target;  // for CopyBase
    QString message;              // for ShowError: at most maxMessage characters, never empty
    static constexpr qsizetype maxMessage = 2000;

    // `arguments` without the program's own name.
    static CommandLine parse(const QStringList &arguments);

    static QString helpText(const QString &program);
    static QString versionText(const QString &program);
    // The one line printed for a refused argument: "<program>: <error>; ...".
    QString refusal(const QString &program) const;
};

// Writes `text` as it stands, in the terminal's encoding, and flushes it;
// false when the stream took it not whole (a full disk, a closed pipe).
bool printText(FILE *stream, const QString &text);
// The line for standard error after printText() failed on standard output,
// with the reason errno gives.
QString outputFailure(const QString &program);

// Exit statuses of the program besides 0.
namespace exitStatus {
constexpr int noDisplay = 1;
constexpr int badArguments = 2;
}
