#pragma once

#include <QString>

namespace mnemonic {

// A caption's text as it is shown: each single "&" (an access key's marker)
// left out, "&&" as one "&".
QString shownText(const QString &text);

} // namespace mnemonic
