#include "ui/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace fileDialogs {

namespace {
Handler &installed()
{
    static Handler handler;
    return handler;
}

const QString csvFilter = QStringLiteral("Файлы CSV (*.csv);;Все файлы (*)");

QString ask(const Request &request)
{
    if (installed())
        return installed()(request);
    QWidget *parent = QApplication::activeWindow();
    const QString filter = request.filter.isEmpty() ? csvFilter : request.filter;
    if (request.kind == Kind::Open)
        return QFileDialog::getOpenFileName(parent, request.caption, QDir::currentPath(), filter);
    return QFileDialog::getSaveFileName(parent, request.caption, QDir::current().filePath(request.suggested),
                                        csvFilter);
}
}

Handler setHandler(Handler handler)
{
    Handler previous = std::move(installed());
    installed() = std::move(handler);
    return previous;
}

QString openCsv(const QString &caption)
{
    return ask({Kind::Open, caption, QString()});
}

QString openBase(const QString &caption)
{
    return ask({Kind::Open, caption, QString(), QStringLiteral("Базы вопросов (*.mdb *.db *.sqlite);;Все файлы (*)")});
}

QString saveCsv(const QString &caption, const QString &suggested)
{
    return ask({Kind::Save, caption, suggested});
}

} // namespace fileDialogs
