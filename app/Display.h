#pragma once

#include <QString>

// Whether a window can be shown at all, asked before the application object is
// made: without a display Qt's platform plugin aborts the program.
namespace display {

// Empty when a display is there (or a platform is chosen through
// QT_QPA_PLATFORM); otherwise the one line that says what is missing.
QString missing();

// While an object of this lives, a platform plugin that fails to start ends the
// program with `line` on standard error and exit status 1, not with Qt's abort
// and its screenful of advice (the display named by DISPLAY may be unreachable).
class PlatformGuard
{
public:
    explicit PlatformGuard(QString line);
    ~PlatformGuard();

    PlatformGuard(const PlatformGuard &) = delete;
    PlatformGuard &operator=(const PlatformGuard &) = delete;
};

}
