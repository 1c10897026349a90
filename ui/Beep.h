#pragma once

#include <functional>

// The one seam the program's beep goes through: the real one is
// QApplication::beep(); a test installs a handler that counts.
namespace beep {

using Handler = std::function<void()>;

// Installs `handler` (an empty one restores the real beep); returns the previous one.
Handler setHandler(Handler handler);

void ring();

} // namespace beep
