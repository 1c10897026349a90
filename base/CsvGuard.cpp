/*
 * Guarding and unguarding share one test: the first byte after any leading apostrophes.
 */
#include "base/CsvGuard.h"

namespace csvGuard {

bool needed(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == '\'')
        ++i;
    // Empty, or apostrophes alone.
    if (i == text.size())
        return false;
    switch (text[i]) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

QByteArrayView removed(QByteArrayView field)
{
    // "'=1" gives "=1", but "'abc" keeps its apostrophe, as "abc" needs no guard.
    return field.startsWith('\'') && needed(field.sliced(1)) ? field.sliced(1) : field;
}

} // namespace csvGuard
