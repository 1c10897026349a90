// The floor for bench_startup: a plain Qt window showing the title picture
// (the same baseline JPEG, at its size, from the same resource) and nothing
// else: no menu, no icon, no translations, no base.

#include "FirstPaint.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {
class Picture : public QWidget
{
public:
    Picture() : m_picture(QStringLiteral(":/splash.jpg")) {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawPixmap(0, 0, m_picture); }

private:
    QPixmap m_picture;
};
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Picture window;
    window.setWindowTitle(QStringLiteral("Тарвелла"));
    // The main window's client area, where the program shows the picture.
    window.resize(802, 602);
    window.move(279, 78);
    FirstPaint firstPaint{&window};
    window.show();
    return app.exec();
}
