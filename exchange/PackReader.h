#pragma once

#include "exchange/Pack.h"

class ZipReader;

// Reads the content.xml of an open pack: version 5 (root `package` with
// version="5", items in a question's params) and the older generation (its
// namespace ending "ygpackage3.0.xsd", a question's scenario of atoms). No
// DTD is read, so no entity of one is ever expanded: a content.xml declaring
// one is refused, as is XML that is not well formed (the message names the
// line), another version and a pack of more than maxQuestions questions.
// Errors raise DataError naming the pack.
namespace packReader {

constexpr int maxQuestions = 50000;

Pack read(const ZipReader &zip);

} // namespace packReader
