#include "app/CsvCommand.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/QuestionExport.h"
#include "base/QuestionImport.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {
const QString importOption = QStringLiteral("--import");
const QString exportOption = QStringLiteral("--export");
const QString themeOption = QStringLiteral("--theme");

void print(FILE *stream, const QString &text)
{
    std::fputs((text + u'\n').toUtf8().constData(), stream);
}

struct Request
{
    bool importing = false;
    QString file;
    std::optional<qint64> theme;
};

// The value after an option, or after its "=".
QString valueOf(const QStringList &args, qsizetype &i, const QString &option)
{
    const QString &arg = args.at(i);
    if (arg.startsWith(option + u'='))
        return arg.mid(option.size() + 1);
    if (i + 1 >= args.size() || args.at(i + 1).isEmpty())
        throw DataError(QStringLiteral("после %1 нужно указать %2")
                            .arg(option, option == themeOption ? QStringLiteral("номер темы")
                                                               : QStringLiteral("имя файла")));
    return args.at(++i);
}

bool is(const QString &arg, const QString &option)
{
    return arg == option || arg.startsWith(option + u'=');
}

Request parse(const QStringList &args)
{
    Request request;
    bool seen = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (is(arg, importOption) || is(arg, exportOption)) {
            if (seen)
                throw DataError(QStringLiteral("укажите что-то одно: --import или --export"));
            seen = true;
            request.importing = is(arg, importOption);
            request.file = valueOf(args, i, request.importing ? importOption : exportOption);
        } else if (is(arg, themeOption)) {
            const QString text = valueOf(args, i, themeOption);
            bool ok = false;
            request.theme = text.toLongLong(&ok);
            if (!ok)
                throw DataError(QStringLiteral("номер темы «%1» — не целое число").arg(text));
        } else {
            throw DataError(QStringLiteral("неизвестный параметр «%1»").arg(arg));
        }
    }
    if (request.importing && request.theme)
        throw DataError(QStringLiteral("--theme относится только к --export"));
    return request;
}
}

std::optional<int> runCsvCommand(int argc, char *argv[])
{
    bool asked = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        asked = asked || is(arg, importOption) || is(arg, exportOption);
    }
    if (!asked)
        return std::nullopt;

    // No window: a core application is all the base needs.
    QCoreApplication app(argc, argv);
    const QString program = QStringLiteral("tarvella");
    try {
        const Request request = parse(QCoreApplication::arguments());
        Connection connection;
        if (request.importing) {
            const QuestionCounts added = QuestionImport(connection, request.file).commit();
            print(stdout, QStringLiteral("Добавлено из «%1»: %2").arg(request.file, added.text()));
        } else {
            QuestionExport exporter(connection);
            const QuestionCounts written =
                request.theme ? exporter.theme(*request.theme, request.file) : exporter.allThemes(request.file);
            print(stdout, QStringLiteral("Выгружено в «%1»: %2").arg(request.file, written.text()));
        }
        return 0;
    } catch (const DataError &e) {
        print(stderr, QStringLiteral("%1: %2").arg(program, e.message()));
    } catch (const AccessLayerError &e) {
        print(stderr, QStringLiteral("%1: %2").arg(program, e.message()));
    }
    return 1;
}
