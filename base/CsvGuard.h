#pragma once

#include <QByteArrayView>

// A spreadsheet program takes a cell that begins with "=", "+", "-", "@", a tab
// or a carriage return for a formula. Such a text is written behind an
// apostrophe, the spreadsheet's own mark of a text, in a quoted cell; and
// reading takes exactly that apostrophe off. So that this gives back every
// text, one that begins with apostrophes before such a character is guarded
// too: "'=1" is written as "''=1".
namespace csvGuard {

// Whether `text` is written behind an apostrophe.
bool needed(QByteArrayView text);
// The text a field read holds: without the apostrophe it was guarded with.
QByteArrayView removed(QByteArrayView field);

} // namespace csvGuard
