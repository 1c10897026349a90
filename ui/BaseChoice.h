#pragma once

#include <QString>

#include <optional>

// Which base the game plays with: a file path or a PostgreSQL URI. Chosen by
// --base or "Файл" → "Открыть базу…" and kept for the next start (in the
// program's settings, without a password); without a choice, base.mdb of
// the current folder.
namespace baseChoice {

// The base of this run: `given` (from the command line) when there is one,
// which is then kept, else the one kept, else base.mdb.
QString atStart(const std::optional<QString> &given);
// The base of this run (base.mdb until atStart() or setCurrent() says otherwise).
QString current();
void setCurrent(const QString &location);
// The base kept for the next start, or base.mdb when none is.
QString kept();
// Keeps `location` for the next start; a password in it is left out.
void keep(const QString &location);

} // namespace baseChoice
