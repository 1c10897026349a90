// A bare Qt program showing what the main window shows at start: the same
// frame, menu and splash picture, with no base and no editor. The yardstick
// for bench_startup.

#include "BareWindow.h"
#include "FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Тарвелла"));
    bare::dress(window);

    auto *surface = new QWidget;
    QPalette palette = surface->palette();
    palette.setColor(QPalette::Window, QColor(58, 110, 165));
    surface->setPalette(palette);
    surface->setAutoFillBackground(true);
    auto *splash = new QLabel(surface);
    splash->setGeometry(0, 0, 800, 600);
    splash->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    splash->setPixmap(QPixmap(QStringLiteral(":/splash.jpg")));
    window.setCentralWidget(surface);

    window.resize(802, 602 + window.menuBar()->sizeHint().height());
    window.move(279, 78);

    FirstPaint firstPaint{&window, surface};
    window.show();
    return app.exec();
}
