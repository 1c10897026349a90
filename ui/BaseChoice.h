#pragma once

#include "base/BaseLocation.h"

#include <optional>

// Which base the game plays with: a file or a PostgreSQL server. Chosen by
// --base or "Файл" → "Открыть базу…" and kept for the next start (in the
// program's settings, without a password); without a choice, base.mdb of
// the current folder.
namespace baseChoice {

// The base of this run: `given` (from the command line) when there is one,
// which is then kept, else the one kept, else base.mdb.
BaseLocation atStart(const std::optional<BaseLocation> &given);
// The base kept for the next start, or base.mdb when none is.
BaseLocation kept();
// Keeps `location` for the next start; a password in it is left out.
void keep(const BaseLocation &location);

} // namespace baseChoice
