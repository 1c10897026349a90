#pragma once

class QWidget;

// What a screen reader walks in the program's windows: from a window straight
// to its controls. The structural widgets a window is built of (its central
// container, the scroll area, its viewport and scroll bar holders, the scrolled
// `surface`, an empty frame, the question window's row of teams) are fillers:
// unnamed, holding controls but saying nothing. The window lists their controls
// in their place, and a filler asked for its parent answers with the nearest
// widget that is not one. Controls keep the interfaces Qt gives them.
namespace accessibleTree {

// Installs the accessibility factory; once per application, before the first
// window is made (interfaces made before are kept as they are).
void install();

// A structural widget of one of the program's windows, with no accessible name.
// Text boxes and grids keep their own viewports: Qt's interfaces for them list
// their children themselves.
bool isFiller(const QWidget *widget);

}
