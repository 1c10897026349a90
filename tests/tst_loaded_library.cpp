/*
 * Checks a loader of C libraries by giving it a library name that cannot be found and the
 * installed libzip, and compares the text of the DataError that comes out of a failure. The first
 * three tests stand on their own. The last one works on a counter kept at file level, so its calls
 * must stay in their order.
 */
#include "base/DataError.h"
#include "base/LoadedLibrary.h"

#include <QTest>

#include <functional>

// A C library loaded when first needed: what is said when it or one of its
// functions is missing, and that a failed load is tried again.
class TestLoadedLibrary : public QObject
{
    Q_OBJECT
private slots:
    void missingLibrarySaysWhatAndWhy();
    void missingFunctionIsNamed();
    void functionIsFound();
    void failedLoadIsTriedAgain();
};

namespace {
// Another kind of exception passes through to the test. An empty result stands for a call that
// threw nothing.
QString messageOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const DataError &e) {
        return e.message();
    }
    return QString();
}
}

void TestLoadedLibrary::missingLibrarySaysWhatAndWhy()
{
    const QString message = messageOf([] {
        loadedLibrary::open("libtarvella-no-such.so.1", QStringLiteral("Нужна библиотека x (пакет Debian x1)"));
    });
    QVERIFY2(message.startsWith(QStringLiteral("Нужна библиотека x (пакет Debian x1): ")), qPrintable(message));
    // The system's reason follows, naming the file it looked for.
    QVERIFY2(message.contains(QStringLiteral("libtarvella-no-such.so.1")), qPrintable(message));
}

void TestLoadedLibrary::missingFunctionIsNamed()
{
    void *zip = loadedLibrary::open("libzip.so.4", QStringLiteral("нет libzip"));
    QCOMPARE(messageOf([zip] { loadedLibrary::symbol(zip, "zip_no_such_function", QStringLiteral("В библиотеке нет функции %1")); }),
             QStringLiteral("В библиотеке нет функции zip_no_such_function"));
}

void TestLoadedLibrary::functionIsFound()
{
    void *zip = loadedLibrary::open("libzip.so.4", QStringLiteral("нет libzip"));
    const char *(*version)() = nullptr;
    loadedLibrary::resolve(zip, "zip_libzip_version", version, QStringLiteral("нет функции %1"));
    QVERIFY(version);
    // Calling through the pointer shows that it leads to the function and is not just some
    // non-null address.
    QVERIFY(QByteArray(version()).startsWith('1'));
}

namespace {
struct Table
{
    int value = 0;
};
int loads = 0;
Table flakyLoad()
{
    // The count goes up before the throw, so the failed call counts too: the first call makes it 1
    // and throws, the second makes it 2 and returns 42.
    if (++loads == 1)
        throw DataError(QStringLiteral("в первый раз не загружена"));
    return Table{42};
}
}

void TestLoadedLibrary::failedLoadIsTriedAgain()
{
    QCOMPARE(messageOf([] { loadedLibrary::once(&flakyLoad); }), QStringLiteral("в первый раз не загружена"));
    QCOMPARE(loadedLibrary::once(&flakyLoad).value, 42);
    // Loaded: kept, not loaded again.
    QCOMPARE(loadedLibrary::once(&flakyLoad).value, 42);
    QCOMPARE(loads, 2);
}

QTEST_GUILESS_MAIN(TestLoadedLibrary)
#include "tst_loaded_library.moc"
