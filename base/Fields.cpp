/*
 * Gives each Kind the word that a type-mismatch message shows for it.
 */
#include "base/Fields.h"

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::AutoInc: return QStringLiteral("AutoInc");
    case Kind::Integer: return QStringLiteral("Integer");
    case Kind::Float: return QStringLiteral("Float");
    case Kind::String: return QStringLiteral("String");
    case Kind::WideString: return QStringLiteral("WideString");
    case Kind::Memo: return QStringLiteral("Memo");
    case Kind::Blob: return QStringLiteral("Blob");
    case Kind::Lookup: return QStringLiteral("Lookup");
    }
    // Reached only by a value outside the enumeration; a new Kind needs its own case above.
    return {};
}
