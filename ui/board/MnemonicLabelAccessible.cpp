/*
 * Gives Qt's accessibility layer an interface for each MnemonicLabel, whose name is read from the
 * label when asked for.
 */
#include "ui/board/MnemonicLabelAccessible.h"

#include "ui/board/MnemonicLabel.h"

MnemonicLabelAccessible::MnemonicLabelAccessible(MnemonicLabel *label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{
}

QString MnemonicLabelAccessible::text(QAccessible::Text t) const
{
    // An accessible name set on the widget wins over the caption.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return static_cast<const MnemonicLabel *>(widget())->spokenText();
    return QAccessibleWidget::text(t);
}

QAccessibleInterface *MnemonicLabelAccessible::create(const QString &className, QObject *object)
{
    // Null tells Qt that this factory does not serve the class.
    if (className != QLatin1StringView(MnemonicLabel::staticMetaObject.className()))
        return nullptr;
    auto *label = qobject_cast<MnemonicLabel *>(object);
    return label ? new MnemonicLabelAccessible(label) : nullptr;
}
