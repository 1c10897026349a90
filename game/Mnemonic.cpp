/*
 * Walks the caption once, stepping over a marker and keeping what follows it: "&&&x" gives "&x",
 * and a lone trailing "&" vanishes.
 */
#include "game/Mnemonic.h"

namespace mnemonic {

QString shownText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&')
                ++i;
            else
                continue;
        }
        shown.append(text.at(i));
    }
    return shown;
}

} // namespace mnemonic
