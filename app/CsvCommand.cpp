/*
 * Runs one import or export as a console command and turns the outcome into an exit status. The
 * action and packFormat::isPack() together choose one of four workers, which share a single
 * Connection. Each worker's counts become a line on standard output, while an error leaves the
 * branch and is printed after the connection is gone.
 */
#include "app/CsvCommand.h"
#include "app/CommandLine.h"

#include "base/Connection.h"
#include "ui/BaseChoice.h"
#include "base/DataError.h"
#include "base/QuestionExport.h"
#include "base/QuestionImport.h"
#include "exchange/PackExport.h"
#include "exchange/PackFormat.h"
#include "exchange/PackImport.h"

#include <QCoreApplication>


int runCsvCommand(const CommandLine &line, int &argc, char *argv[])
{
    // No window: a core application is all the base needs.
    QCoreApplication app(argc, argv);
    const QString program = QStringLiteral("tarvella");
    // The connection is made inside the block too, so that its errors are reported in the same way
    // as the worker's.
    try {
        // The base --base names for this run, else the game's.
        Connection connection(line.base ? *line.base : baseChoice::kept());
        if (line.action == CommandLine::Action::Import && packFormat::isPack(line.file)) {
            // The whole report first: a script's log keeps what did not fit.
            PackImport import(connection, line.file);
            import.check();
            printText(stdout, import.report(-1) + u'\n');
            // The commit runs before the text is made. If it throws, the report above is already
            // printed but no line claims that questions were added.
            printText(stdout, import.addedText(import.commit()) + u'\n');
        } else if (line.action == CommandLine::Action::Import) {
            QuestionImport import(connection, line.file);
            printText(stdout, import.addedText(import.commit()) + u'\n');
        } else if (packFormat::isPack(line.file)) {
            PackExport exporter(connection);
            // A theme number of 0 still counts as given: the optional is tested, not its value.
            const PackCounts written =
                line.theme ? exporter.theme(*line.theme, line.file) : exporter.allThemes(line.file);
            printText(stdout, QStringLiteral("Выгружено в «%1»: %2\n").arg(line.file, written.text()));
        } else {
            QuestionExport exporter(connection);
            const QuestionCounts written =
                line.theme ? exporter.theme(*line.theme, line.file) : exporter.allThemes(line.file);
            printText(stdout, QStringLiteral("Выгружено в «%1»: %2\n").arg(line.file, written.text()));
        }
        return 0;
    } catch (const DataError &e) {
        printText(stderr, QStringLiteral("%1: %2\n").arg(program, e.message()));
    } catch (const AccessLayerError &e) {
        printText(stderr, QStringLiteral("%1: %2\n").arg(program, e.message()));
    }
    return 1;
}
