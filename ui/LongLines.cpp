#include "ui/LongLines.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The last boundary of `type` at or before `at` in `text`, looking back no
// further than `from`; `from` itself when there is none after it.
qsizetype lastBoundary(QTextBoundaryFinder::BoundaryType type, const QString &text, qsizetype from,
                       qsizetype at)
{
    // One character past `at` decides whether `at` itself is a boundary.
    const qsizetype end = std::min(at + 1, text.size());
    QTextBoundaryFinder finder(type, text.constData() + from, end - from);
    finder.setPosition(at - from);
    if (finder.isAtBoundary())
        return at;
    const qsizetype previous = finder.toPreviousBoundary();
    return previous > 0 ? from + previous : from;
}

// Where a piece of a long line starting at `start` ends.
qsizetype pieceEnd(const QString &text, qsizetype start, qsizetype limit)
{
    const qsizetype at = start + limit;
    // A place to wrap within the piece's last quarter: the piece ends after it.
    const qsizetype wrap = lastBoundary(QTextBoundaryFinder::Line, text, at - limit / 4, at);
    if (wrap > at - limit / 4)
        return wrap;
    const qsizetype grapheme = lastBoundary(QTextBoundaryFinder::Grapheme, text, at - std::min<qsizetype>(limit / 4, 64), at);
    return grapheme > start ? grapheme : at;
}

} // namespace

QString cutLongLines(const QString &text, qsizetype limit)
{
    limit = std::max<qsizetype>(limit, 8);
    QString result;
    bool cut = false;  // until a line is cut, the result is the text itself
    qsizetype lineStart = 0;
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        if (lineEnd - lineStart > limit) {
            if (!cut) {
                cut = true;
                result.reserve(text.size() + text.size() / (limit / 2) + 1);
                result.append(QStringView(text).first(lineStart));
            }
            qsizetype start = lineStart;
            while (lineEnd - start > limit) {
                const qsizetype end = pieceEnd(text, start, limit);
                result.append(QStringView(text).sliced(start, end - start));
                result.append(u'\n');
                start = end;
            }
            result.append(QStringView(text).sliced(start, lineEnd - start));
        } else if (cut) {
            result.append(QStringView(text).sliced(lineStart, lineEnd - lineStart));
        }
        if (lineEnd < text.size() && cut)
            result.append(u'\n');
        lineStart = lineEnd + 1;
    }
    return cut ? result : text;
}

bool hasLongLine(const QString &text, qsizetype limit)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        if (end - start > limit)
            return true;
        start = end + 1;
    }
    return false;
}
