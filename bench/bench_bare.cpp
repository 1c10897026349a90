// The floor for bench_startup: a plain Qt window showing the title picture
// (the same baseline JPEG, at its size, from the same resource) and nothing
// else: no menu, no icon, no translations, no base.
//
//   bench_bare [text]
//
// With `text` it also draws one line in the menu's face over the picture: what
// the fonts cost (fontconfig's start, Qt's font list, a face) before any text.

#include "FirstPaint.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {
class Picture : public QWidget
{
public:
    explicit Picture(bool text) : m_picture(QStringLiteral(":/splash.jpg")), m_text(text) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_picture);
        if (m_text) {
            QFont font;
            font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                              QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
            font.setPixelSize(11);
            painter.setFont(font);
            painter.drawText(4, 14, QStringLiteral("Файл  Действия  ?"));
        }
    }

private:
    QPixmap m_picture;
    bool m_text;
};
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Picture window(argc > 1 && qstrcmp(argv[1], "text") == 0);
    window.setWindowTitle(QStringLiteral("Тарвелла"));
    // The main window's client area, where the program shows the picture.
    window.resize(802, 602);
    window.move(279, 78);
    FirstPaint firstPaint{&window};
    window.show();
    return app.exec();
}
