/*
 * Runs a base copy as a console command: copyBase() does all the work, and its counts or its error
 * become one line of output and an exit status.
 */
#include "app/CopyCommand.h"
#include "app/CommandLine.h"

#include "base/BaseCopy.h"
#include "base/Connection.h"
#include "base/DataError.h"

#include <QCoreApplication>

int runCopyCommand(const CommandLine &line, int &argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        const QuestionCounts copied = copyBase(line.source, line.target);
        // typed() repeats the locations as the user wrote them but leaves out a password.
        printText(stdout, QStringLiteral("Скопировано из «%1» в «%2»: %3\n")
                              .arg(line.source.typed(), line.target.typed(),
                                   copied.text()));
        return 0;
    } catch (const DataError &e) {
        printText(stderr, QStringLiteral("tarvella: %1\n").arg(e.message()));
    } catch (const AccessLayerError &e) {
        printText(stderr, QStringLiteral("tarvella: %1\n").arg(e.message()));
    }
    return 1;
}
