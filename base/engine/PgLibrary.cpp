#include "base/engine/PgLibrary.h"
#include "base/DataError.h"

#include <QDir>
#include <QString>

#include <clocale>
#include <dlfcn.h>
#include <libintl.h>
#include <mutex>

namespace {
template <typename F>
void resolve(PgLibrary &, void *handle, const char *name, F &function)
{
    function = reinterpret_cast<F>(dlsym(handle, name));
    if (!function)
        throw DataError(QStringLiteral("В библиотеке libpq нет функции %1: нужна libpq версии 14 или новее (пакет Debian libpq5)")
                            .arg(QString::fromLatin1(name)));
}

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
    // Lazily bound: the libraries libpq brings resolve their own calls when
    // made, which takes a third off the loading (some 3 ms of start-up); our
    // own calls are resolved here, all of them.
    void *handle = dlopen("libpq.so.5", RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        throw DataError(QStringLiteral("Для базы на сервере PostgreSQL нужна библиотека libpq (пакет Debian libpq5): %1")
                            .arg(QString::fromLocal8Bit(dlerror())));
    PgLibrary library;
    resolve(library, handle, "PQbackendPID", library.PQbackendPID);
    resolve(library, handle, "PQclear", library.PQclear);
    resolve(library, handle, "PQcmdStatus", library.PQcmdStatus);
    resolve(library, handle, "PQcmdTuples", library.PQcmdTuples);
    resolve(library, handle, "PQconndefaults", library.PQconndefaults);
    resolve(library, handle, "PQconnectdbParams", library.PQconnectdbParams);
    resolve(library, handle, "PQconninfoFree", library.PQconninfoFree);
    resolve(library, handle, "PQconninfoParse", library.PQconninfoParse);
    resolve(library, handle, "PQenterPipelineMode", library.PQenterPipelineMode);
    resolve(library, handle, "PQerrorMessage", library.PQerrorMessage);
    resolve(library, handle, "PQexec", library.PQexec);
    resolve(library, handle, "PQexitPipelineMode", library.PQexitPipelineMode);
    resolve(library, handle, "PQfinish", library.PQfinish);
    resolve(library, handle, "PQfname", library.PQfname);
    resolve(library, handle, "PQfreemem", library.PQfreemem);
    resolve(library, handle, "PQftype", library.PQftype);
    resolve(library, handle, "PQgetResult", library.PQgetResult);
    resolve(library, handle, "PQgetisnull", library.PQgetisnull);
    resolve(library, handle, "PQgetlength", library.PQgetlength);
    resolve(library, handle, "PQgetvalue", library.PQgetvalue);
    resolve(library, handle, "PQnfields", library.PQnfields);
    resolve(library, handle, "PQntuples", library.PQntuples);
    resolve(library, handle, "PQpipelineSync", library.PQpipelineSync);
    resolve(library, handle, "PQparameterStatus", library.PQparameterStatus);
    resolve(library, handle, "PQprepare", library.PQprepare);
    resolve(library, handle, "PQputCopyData", library.PQputCopyData);
    resolve(library, handle, "PQputCopyEnd", library.PQputCopyEnd);
    resolve(library, handle, "PQreset", library.PQreset);
    resolve(library, handle, "PQresultErrorField", library.PQresultErrorField);
    resolve(library, handle, "PQresultStatus", library.PQresultStatus);
    resolve(library, handle, "PQsendQueryParams", library.PQsendQueryParams);
    resolve(library, handle, "PQsendQueryPrepared", library.PQsendQueryPrepared);
    resolve(library, handle, "PQsocket", library.PQsocket);
    resolve(library, handle, "PQstatus", library.PQstatus);
    resolve(library, handle, "PQunescapeBytea", library.PQunescapeBytea);
    // Kept loaded: its functions are in use until the program ends.
    return library;
}
}

const PgLibrary &pgLibrary()
{
    static std::mutex mutex;
    static PgLibrary library;
    static bool loaded = false;
    std::lock_guard lock(mutex);
    if (!loaded) {
        library = load();
        loaded = true;
    }
    return library;
}
