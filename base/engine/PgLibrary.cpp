#include "base/engine/PgLibrary.h"
#include "base/LoadedLibrary.h"

#include <QDir>
#include <QString>

#include <clocale>
#include <libintl.h>

namespace {
// libpq's own texts (a connection refused or lost) in Russian, as the
// program's and Qt's are, whatever the locale: gettext takes the language
// asked for first, Russian, from Debian's translation of libpq, in UTF-8 as
// the program reads them; so do the system's words within them ("В
// соединении отказано"). Under the "C" locale gettext translates nothing:
// messages then follow "C.UTF-8", which translates as asked.
void speakRussian()
{
    qputenv("LANGUAGE", "ru");
    const char *messages = std::setlocale(LC_MESSAGES, nullptr);
    if (!messages || qstrcmp(messages, "C") == 0 || qstrcmp(messages, "POSIX") == 0)
        std::setlocale(LC_MESSAGES, "C.UTF-8");
    // libpq's domain is named by its major version: "libpq5-15".
    const QDir folder(QStringLiteral("/usr/share/locale/ru/LC_MESSAGES"));
    for (const QString &file : folder.entryList({QStringLiteral("libpq5-*.mo")}, QDir::Files))
        bind_textdomain_codeset(file.chopped(3).toLatin1().constData(), "UTF-8");
    bind_textdomain_codeset("libc", "UTF-8");
}

PgLibrary load()
{
    speakRussian();
    void *handle = loadedLibrary::open("libpq.so.5", QStringLiteral("Для базы на сервере PostgreSQL нужна библиотека libpq (пакет Debian libpq5)"));
    const QString absent = QStringLiteral("В библиотеке libpq нет функции %1: нужна libpq версии 14 или новее (пакет Debian libpq5)");
    PgLibrary library;
#define TARVELLA_RESOLVE(name) loadedLibrary::resolve(handle, #name, library.name, absent);
    TARVELLA_PQ_FUNCTIONS(TARVELLA_RESOLVE)
#undef TARVELLA_RESOLVE
    return library;
}
}

const PgLibrary &pgLibrary()
{
    return loadedLibrary::once(&load);
}
