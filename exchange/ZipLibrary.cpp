/*
 * Looks up libzip's functions by name at run time and hands them out as one table, kept by
 * loadedLibrary::once.
 */
#include "exchange/ZipLibrary.h"

#include "base/LoadedLibrary.h"

namespace {
ZipLibrary load()
{
    void *handle = loadedLibrary::open("libzip.so.4", QStringLiteral("Для пакетов вопросов нужна библиотека libzip (пакет Debian libzip4)"));
    const QString absent = QStringLiteral("В библиотеке libzip нет функции %1: нужна libzip версии 1.7 или новее (пакет Debian libzip4)");
    ZipLibrary library;
// One name gives both the symbol looked up and the member filled, so the two cannot differ.
#define TARVELLA_RESOLVE(name) loadedLibrary::resolve(handle, #name, library.name, absent);
    TARVELLA_ZIP_FUNCTIONS(TARVELLA_RESOLVE)
#undef TARVELLA_RESOLVE
    return library;
}
}

const ZipLibrary &zipLibrary()
{
    return loadedLibrary::once(&load);
}
