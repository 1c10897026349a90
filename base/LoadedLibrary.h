#pragma once

#include "base/DataError.h"

#include <QString>

#include <mutex>

// A C library the program loads when first needed rather than at its start,
// with the libraries it brings: a host who never uses what it is for never
// pays for loading and binding it. Its functions are taken by name into a
// table whose members have the types the library's header declares.
namespace loadedLibrary {

// The library `soname` ("libzip.so.4"), lazily bound and kept loaded: its
// functions are in use until the program ends. Raises DataError, `missing`
// followed by the system's reason, when it cannot be loaded.
void *open(const char *soname, const QString &missing);

// The function `name` of the library into `function`. Raises DataError,
// `absent` with %1 the function's name, when the library lacks it.
void *symbol(void *handle, const char *name, const QString &absent);
template<typename F> void resolve(void *handle, const char *name, F &function, const QString &absent)
{
    function = reinterpret_cast<F>(symbol(handle, name, absent));
}

// The table `load` makes, made on the first call that succeeds: after a
// failure (its DataError goes to the caller) the next call tries again.
template<typename Table> const Table &once(Table (*load)())
{
    static std::mutex mutex;
    static Table table;
    static bool loaded = false;
    std::lock_guard lock(mutex);
    if (!loaded) {
        table = load();
        loaded = true;
    }
    return table;
}

} // namespace loadedLibrary
