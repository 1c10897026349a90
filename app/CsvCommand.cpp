#include "app/CsvCommand.h"
#include "app/CommandLine.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/QuestionExport.h"
#include "base/QuestionImport.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
void print(FILE *stream, const QString &text)
{
    std::fputs((text + u'\n').toUtf8().constData(), stream);
}
}

int runCsvCommand(const CommandLine &line, int &argc, char *argv[])
{
    // No window: a core application is all the base needs.
    QCoreApplication app(argc, argv);
    const QString program = QStringLiteral("tarvella");
    try {
        Connection connection;
        if (line.action == CommandLine::Action::Import) {
            const QuestionCounts added = QuestionImport(connection, line.file).commit();
            print(stdout, QStringLiteral("Добавлено из «%1»: %2").arg(line.file, added.text()));
        } else {
            QuestionExport exporter(connection);
            const QuestionCounts written =
                line.theme ? exporter.theme(*line.theme, line.file) : exporter.allThemes(line.file);
            print(stdout, QStringLiteral("Выгружено в «%1»: %2").arg(line.file, written.text()));
        }
        return 0;
    } catch (const DataError &e) {
        print(stderr, QStringLiteral("%1: %2").arg(program, e.message()));
    } catch (const AccessLayerError &e) {
        print(stderr, QStringLiteral("%1: %2").arg(program, e.message()));
    }
    return 1;
}
