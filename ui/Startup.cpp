/*
 * Builds the program's windows around the one connection the main window provides, and takes them
 * down in the opposite order. Only an access layer error thrown while the main window is made
 * stops the building: its text is put together here and shown, and the caller gets no windows.
 * Qt's own Russian texts are loaded separately, by a function that may be called again without
 * harm.
 */
#include "ui/Startup.h"
#include "ui/Boxes.h"
#include "ui/EditorWindow.h"
#include "ui/IntegrityReport.h"
#include "ui/MainWindow.h"
#include "ui/ThemeWindow.h"
#include "ui/QuestionWindow.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <dlfcn.h>

// Defined here, where the window types are complete, as the unique_ptr members need.
Windows::Windows() = default;
Windows::Windows(Windows &&) noexcept = default;

Windows::~Windows()
{
    // The main window goes last, because the editor, the theme window and the integrity check were
    // given its connection.
    integrity.reset();
    questionWindow.reset();
    themeWindow.reset();
    editor.reset();
    mainWindow.reset();
}

QString applicationErrorText(const QString &kind, const QString &module, quintptr address,
                             const QString &message)
{
    // The message gets a full stop if it lacks one, and the address at least eight capital hex
    // digits: 0x1a2b becomes 00001A2B.
    QString text = message;
    if (!text.endsWith(u'.'))
        text += u'.';
    return QStringLiteral("Exception %1 in module %2 at %3.\n%4\n")
        .arg(kind, module, QStringLiteral("%1").arg(address, 8, 16, QChar(u'0')).toUpper(), text);
}

namespace {
// Where in the program the failing start-up code lies, relative to the program's load address.
quintptr codeAddress()
{
    // Subtracting the load address gives the same number wherever the program was loaded; if
    // dladdr finds nothing, the absolute address is used.
    Dl_info info{};
    auto here = reinterpret_cast<void *>(&makeWindows);
    if (dladdr(here, &info) && info.dli_fbase)
        return reinterpret_cast<quintptr>(here) - reinterpret_cast<quintptr>(info.dli_fbase);
    return reinterpret_cast<quintptr>(here);
}
}

bool loadQtTranslations()
{
    const QString name = QStringLiteral("qtRussian");
    QCoreApplication *app = QCoreApplication::instance();
    // The named child of the application marks that the texts are already loaded.
    if (app->findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly))
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    translator->setObjectName(name);
    // The application owns the translator from here on, so the unique_ptr must let it go.
    translator->setParent(app);
    return QCoreApplication::installTranslator(translator.release());
}

void reportAccessLayerError(const AccessLayerError &error)
{
    boxes::show({boxes::Kind::ApplicationError, QStringLiteral("Application Error"),
                 applicationErrorText(QString::fromLatin1(AccessLayerError::kind()),
                                      QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                      codeAddress(), error.message())});
}

std::optional<Windows> makeWindows(const BaseLocation &base)
{
    Windows windows;
    try {
        windows.mainWindow = std::make_unique<MainWindow>(base);
    } catch (const AccessLayerError &e) {
        reportAccessLayerError(e);
        return std::nullopt;
    }
    windows.editor = std::make_unique<EditorWindow>(windows.mainWindow->connection());
    windows.themeWindow = std::make_unique<ThemeWindow>(windows.mainWindow->connection());
    windows.questionWindow = std::make_unique<QuestionWindow>();
    windows.mainWindow->attach(windows.editor.get(), windows.questionWindow.get(), windows.themeWindow.get());
    // Made last, since it takes both the connection and the main window.
    windows.integrity = std::make_unique<IntegrityReport>(windows.mainWindow->connection(), windows.mainWindow.get());
    return windows;
}
