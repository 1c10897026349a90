// A bare Qt program showing what the main window shows at start: the same
// frame, menu and splash picture, with no base and no editor. The yardstick
// for bench_startup.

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
    // The main window's face and size, so the menu bar reads the same.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    window.setFont(font);
    QMenuBar *menu = window.menuBar();
    QMenu *file = menu->addMenu(QStringLiteral("Файл"));
    file->addAction(QStringLiteral("Новая игра"));
    file->addAction(QStringLiteral("Выход"));
    QMenu *actions = menu->addMenu(QStringLiteral("Действия"));
    actions->addAction(QStringLiteral("Редактировать вопросы"));
    actions->addAction(QStringLiteral("Обновить данные"));
    menu->addAction(QStringLiteral("?"));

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

    window.resize(802, 602 + menu->sizeHint().height());
    window.move(279, 78);

    FirstPaint firstPaint{&window, surface};
    window.show();
    return app.exec();
}
