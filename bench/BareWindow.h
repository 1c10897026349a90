#pragma once

#include <QFont>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

// What the bare yardstick programs share with the real main window, written
// out with plain Qt so that they depend on none of the program's code.
namespace bare {

inline QFont face(int pixelSize, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The main window's face and menu, so the menu bar reads the same.
inline void dress(QMainWindow &window)
{
    window.setFont(face(11));
    QMenuBar *menu = window.menuBar();
    QMenu *file = menu->addMenu(QStringLiteral("Файл"));
    file->addAction(QStringLiteral("Новая игра"));
    file->addAction(QStringLiteral("Выход"));
    QMenu *actions = menu->addMenu(QStringLiteral("Действия"));
    actions->addAction(QStringLiteral("Редактировать вопросы"));
    actions->addAction(QStringLiteral("Обновить данные"));
    menu->addAction(QStringLiteral("?"));
}

} // namespace bare
