#pragma once

#include "ui/board/CaptionPixmap.h"

#include <QString>
#include <QWidget>

// A one-line caption that sizes itself to its text from its top-left corner and
// treats "&" as a mnemonic marker: a single "&" is hidden and underlines the next
// character, "&&" shows one "&". It paints its background when autoFillBackground
// is set, in its palette's Window colour.
class MnemonicLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit MnemonicLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    // What a screen reader says: the part shown, markers taken out, and "…"
    // when the text reaches past what any screen shows.
    QString spokenText() const;
    // The start of `text` that any screen can show in `font`; the whole text
    // when it is short. Measured in prefixes, so a text of megabytes costs
    // what its first few thousand characters do.
    static QString visiblePart(const QString &text, const QFont &font);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void textOrFontChanged();

    QString m_text;
    QString m_shown;       // the part of m_text measured and drawn
    mutable QSize m_hint;  // measured once per text and font
    CaptionPixmap m_caption;
};
