#include "ui/Startup.h"
#include "ui/Boxes.h"
#include "ui/EditQuestions.h"
#include "ui/Main.h"
#include "ui/NewGame.h"
#include "ui/Question.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <dlfcn.h>

Windows::Windows() = default;
Windows::Windows(Windows &&) noexcept = default;

Windows::~Windows()
{
    Form4.reset();
    Form3.reset();
    Form2.reset();
    Form1.reset();
}

QString applicationErrorText(const QString &kind, const QString &module, quintptr address,
                             const QString &message)
{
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
    if (app->findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly))
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    translator->setObjectName(name);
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

std::optional<Windows> makeWindows()
{
    Windows windows;
    try {
        windows.Form1 = std::make_unique<TForm1>();
    } catch (const AccessLayerError &e) {
        reportAccessLayerError(e);
        return std::nullopt;
    }
    windows.Form2 = std::make_unique<TForm2>(windows.Form1->connection());
    windows.Form3 = std::make_unique<TForm3>(windows.Form1->connection());
    windows.Form4 = std::make_unique<TForm4>();
    windows.Form1->attach(windows.Form2.get(), windows.Form4.get(), windows.Form3.get());
    return windows;
}
