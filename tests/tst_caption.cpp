// A caption paints the same pixels as its text drawn straight onto its
// background, at every size (above Qt's glyph cache limit it is drawn once and
// blitted after), and a change of text, colour or face shows at once.
#include "ui/board/CaptionPixmap.h"
#include "ui/board/MnemonicLabel.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
constexpr int flags = Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop;

QFont face(int pixels)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// The text drawn straight onto the background, as a caption drew it before.
QImage direct(const QSize &size, const QFont &font, const QColor &colour, const QString &text)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0, 0, 128));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRect(QPoint(0, 0), size), flags, text);
    return image;
}

QImage shown(MnemonicLabel &label)
{
    return label.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void dress(MnemonicLabel &label, int pixels, const QColor &colour)
{
    label.setAutoFillBackground(true);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 128));
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
    label.setFont(face(pixels));
}
}

class TestCaption : public QObject
{
    Q_OBJECT

private slots:
    void samePixels_data();
    void samePixels();
    void changesShowAtOnce();
};

void TestCaption::samePixels_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QString>("text");
    for (int pixels : {11, 40, CaptionPixmap::cachedGlyphPixels, CaptionPixmap::cachedGlyphPixels + 1, 74, 140}) {
        QTest::addRow("%d px", pixels) << pixels << QStringLiteral("Категория 3 - 300");
        QTest::addRow("%d px, mnemonic", pixels) << pixels << QStringLiteral("&Правильный ответ && счёт");
    }
}

void TestCaption::samePixels()
{
    QFETCH(int, pixels);
    QFETCH(QString, text);
    MnemonicLabel label;
    dress(label, pixels, QColor(255, 255, 0));
    label.setText(text);
    // Sized to its text, as the board sizes captions: a narrower one is cut with "…".
    label.resize(label.sizeHint());
    const QImage expected = direct(label.size(), label.font(), QColor(255, 255, 0), text);
    QCOMPARE(shown(label), expected);
    // Painted again from what was kept.
    QCOMPARE(shown(label), expected);
}

void TestCaption::changesShowAtOnce()
{
    MnemonicLabel label;
    dress(label, 74, QColor(255, 255, 0));
    label.setText(QStringLiteral("Категория 1 - 100"));
    label.resize(label.sizeHint());
    shown(label);

    label.setText(QStringLiteral("Категория 2 - 200"));
    label.resize(label.sizeHint());
    QCOMPARE(shown(label), direct(label.size(), label.font(), QColor(255, 255, 0), label.text()));

    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    label.setPalette(palette);
    QCOMPARE(shown(label), direct(label.size(), label.font(), QColor(255, 0, 0), label.text()));

    label.setFont(face(90));
    label.resize(label.sizeHint());
    QCOMPARE(shown(label), direct(label.size(), face(90), QColor(255, 0, 0), label.text()));
}

QTEST_MAIN(TestCaption)
#include "tst_caption.moc"
