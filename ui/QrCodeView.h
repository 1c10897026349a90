#pragma once

#include "players/QrCode.h"

#include <QWidget>

// A QR code drawn as large as the widget allows, in whole pixels a module,
// dark on white with the quiet zone of four modules that readers need.
class QrCodeView : public QWidget
{
    Q_OBJECT
public:
    explicit QrCodeView(QWidget *parent = nullptr);
    void setText(const QString &text);
    const QString &text() const { return m_text; }
    const QrCode &code() const { return m_code; }
    QSize sizeHint() const override { return {200, 200}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QrCode m_code;
};
