#pragma once

#include <QColor>
#include <QFont>

// Faces, sizes and colours shared by the windows. Sizes are pixel sizes, so
// they are the same on any screen.
namespace look {

// A face missing on Linux falls back to the next of like metrics. A family
// not installed is left out of the font's list, found so once: asked for
// first, Qt would have fontconfig search its fallbacks (some 2.5 M
// instructions of start-up each), and then take the same next face.
QFont msSansSerif(int pixelSize, bool bold = false);
QFont arial(int pixelSize, bool bold = false);
// `families` from the first one installed on; all of them when none is.
QStringList installedFirst(const QStringList &families);

// The least pixel size a text shrunk to fit is given on a screen of
// `height` pixels: a 32nd of its height (34 on 1080 lines, 24 on 768), still
// read from the back of a room, and never below 16.
inline int leastReadablePixels(int height) { return height / 32 > 16 ? height / 32 : 16; }

// The desktop colour behind the board: Linux has none, so a fixed dark blue
// on which white captions read well.
inline QColor background() { return QColor(58, 110, 165); }
inline QColor yellow() { return QColor(255, 255, 0); }
inline QColor white() { return QColor(255, 255, 255); }
inline QColor navy() { return QColor(0, 0, 128); }
inline QColor maroon() { return QColor(128, 0, 0); }
inline QColor skyBlue() { return QColor(166, 202, 240); }
// A caption struck out in the final.
inline QColor grey() { return QColor(160, 160, 160); }
inline QColor hotLight() { return QColor(0, 102, 204); }

} // namespace look
