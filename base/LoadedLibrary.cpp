#include "base/LoadedLibrary.h"

#include <dlfcn.h>

namespace loadedLibrary {

void *open(const char *soname, const QString &missing)
{
    // Lazily bound: the libraries it brings resolve their own calls when
    // made; the program's own calls are resolved at once into its table.
    void *handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        throw DataError(QStringLiteral("%1: %2").arg(missing, QString::fromLocal8Bit(dlerror())));
    return handle;
}

void *symbol(void *handle, const char *name, const QString &absent)
{
    void *function = dlsym(handle, name);
    if (!function)
        throw DataError(absent.arg(QString::fromLatin1(name)));
    return function;
}

} // namespace loadedLibrary
