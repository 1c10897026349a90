/*
 * Rethrows the exception in flight to learn its type; without one, the bare throw ends the
 * program.
 */
#include "ui/Guard.h"
#include "ui/Boxes.h"

#include "base/DataError.h"

#include <QString>

void reportCurrentException()
{
    try {
        throw;
    } catch (const DataError &e) {
        boxes::error(e.message());
    } catch (const std::exception &e) {
        boxes::error(QString::fromUtf8(e.what()));
    } catch (...) {
        boxes::error(QStringLiteral("Unknown error"));
    }
}
