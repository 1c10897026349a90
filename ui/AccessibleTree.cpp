#include "ui/AccessibleTree.h"
#include "ui/AutoScrollArea.h"
#include "ui/EditorWindow.h"
#include "ui/MainWindow.h"
#include "ui/QuestionWindow.h"
#include "ui/TeamButtons.h"
#include "ui/ThemeWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QFrame>
#include <QMenu>

namespace {

bool isProgramWindow(const QWidget *widget)
{
    return widget->isWindow()
        && (qobject_cast<const MainWindow *>(widget) || qobject_cast<const EditorWindow *>(widget)
            || qobject_cast<const QuestionWindow *>(widget) || qobject_cast<const ThemeWindow *>(widget));
}

// By the exact class: a subclass of QWidget or QFrame draws or does something
// of its own, except the scroll area that follows its controls and the row of
// teams, which only place their children.
bool isStructural(const QWidget *widget)
{
    const QMetaObject *kind = widget->metaObject();
    return kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject
        || kind == &QScrollArea::staticMetaObject || kind == &AutoScrollArea::staticMetaObject
        || kind == &TeamButtons::staticMetaObject;
}

// The child widgets Qt's own interfaces list: no windows, menus, focus frames,
// nor the helpers Qt names so.
bool isListed(const QWidget *widget)
{
    const QString name = widget->objectName();
    return !widget->isWindow() && !qobject_cast<const QFocusFrame *>(widget)
        && !qobject_cast<const QMenu *>(widget) && name != QLatin1String("qt_rubberband")
        && name != QLatin1String("qt_qmainwindow_extended_splitter")
        && name != QLatin1String("qt_spinbox_lineedit");
}

// A filler's children in its place, in their order; a hidden filler (a
// scroll bar's holder while it is not needed) holds nothing to reach.
void collect(const QWidget *widget, QList<QWidget *> &out)
{
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || !isListed(child))
            continue;
        if (!accessibleTree::isFiller(child))
            out.append(child);
        else if (!child->isHidden())
            collect(child, out);
    }
}

// A program's window or a filler: a plain widget's interface whose children
// skip fillers. A filler's parent is the nearest widget that is not one.
class FlatAccessible : public QAccessibleWidget
{
public:
    FlatAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return children().size(); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> kids = children();
        return index >= 0 && index < kids.size() ? QAccessible::queryAccessibleInterface(kids.at(index))
                                                 : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        QWidget *widget = child ? qobject_cast<QWidget *>(child->object()) : nullptr;
        return widget ? children().indexOf(widget) : -1;
    }

    // The last child is drawn on top (the board's buttons over the splash).
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QList<QWidget *> kids = children();
        for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
            QAccessibleInterface *kid = QAccessible::queryAccessibleInterface(*it);
            if (kid && kid->isValid() && kid->rect().contains(x, y))
                return kid;
        }
        return nullptr;
    }

    QAccessibleInterface *parent() const override
    {
        if (!accessibleTree::isFiller(widget()))
            return QAccessibleWidget::parent();
        QWidget *up = widget()->parentWidget();
        while (accessibleTree::isFiller(up))
            up = up->parentWidget();
        return QAccessible::queryAccessibleInterface(up);
    }

private:
    QList<QWidget *> children() const
    {
        QList<QWidget *> kids;
        if (const QWidget *own = widget())
            collect(own, kids);
        return kids;
    }
};

QAccessibleInterface *create(const QString &className, QObject *object)
{
    // Asked once per class up the object's hierarchy: answer at the first.
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (isProgramWindow(widget))
        return new FlatAccessible(widget, qobject_cast<QMainWindow *>(widget) ? QAccessible::Window
                                                                               : QAccessible::Dialog);
    // A plain widget's interface is this one whether it is a filler or not, so
    // that one asked for before the widget reached its place still follows it.
    if (accessibleTree::isFiller(widget) || widget->metaObject() == &QWidget::staticMetaObject)
        return new FlatAccessible(widget, QAccessible::Client);
    return nullptr;
}

}

namespace accessibleTree {

void install()
{
    // Qt keeps one entry per factory.
    QAccessible::installFactory(&create);
}

bool isFiller(const QWidget *widget)
{
    if (!widget || widget->isWindow() || !isStructural(widget) || !widget->accessibleName().isEmpty())
        return false;
    const QWidget *up = widget->parentWidget();
    return up && (isProgramWindow(up) || isFiller(up));
}

}
