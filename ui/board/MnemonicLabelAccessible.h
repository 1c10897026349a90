#pragma once

#include <QAccessibleWidget>

class MnemonicLabel;

// What a screen reader learns of a MnemonicLabel: a caption (static text)
// named by its text as shown, without the "&" markers.
class MnemonicLabelAccessible : public QAccessibleWidget
{
public:
    explicit MnemonicLabelAccessible(MnemonicLabel *label);

    QString text(QAccessible::Text t) const override;

    // The factory Qt asks for the interface of each object, by class name.
    static QAccessibleInterface *create(const QString &className, QObject *object);
};
