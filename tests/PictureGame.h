#pragma once

// A game of two questions whose pictures the tests store, played through the
// main window's board into the question window, as start-up joins them.

#include "GameFixture.h"

#include "ui/board/BoardView.h"
#include "ui/MainWindow.h"
#include "ui/QuestionWindow.h"
#include "ui_QuestionWindow.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace picturegame {

inline const char twoQuestions[] =
    "INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (1, 'Кто рычит?', 1, 100, 'Лев');\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (2, 'Кто мычит?', 1, 300, 'Корова');\n";

// The usual tables with the picture-question column a base made now has.
inline QString schemaWithPictureFirst()
{
    return TestBase::schema() + QStringLiteral("ALTER TABLE Questions ADD COLUMN q_img_first INTEGER DEFAULT 0;\n");
}

// A picture of one colour in `format` ("JPG", "PNG").
inline QByteArray picture(const QSize &size, const QColor &colour, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QImage portrait(const QSize &box)
{
    return QPixmap(QStringLiteral(":/portrait.jpg")).scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage();
}

inline bool isRed(const QImage &image)
{
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    return centre.red() > 200 && centre.green() < 60 && centre.blue() < 60;
}

struct PictureGame : GameFixture
{
    explicit PictureGame(const QString &sql = TestBase::schema() + twoQuestions) : GameFixture(WholeBase{sql})
    {
        main.attach(nullptr, &question);
        main.show();
        main.playTheme(3, QString());
    }
    // The portrait's box, and the box of a question's own picture.
    QLabel *image() { return form().Image1; }
    QLabel *ownImage() { return form().Image2; }

    bool set(int id, const char *column, const QVariant &value)
    {
        return base.write(QStringLiteral("update Questions set %1 = ? where q_id = ?").arg(QLatin1String(column)),
                          {value, id})
            == 1;
    }
    bool setPicture(int id, const QVariant &value) { return set(id, "q_img", value); }

    // Opens the question of board button `i` and runs `action` inside its window.
    bool whileOpen(int i, const std::function<void()> &action)
    {
        return GameFixture::whileOpen(button(i), [&] {
            action();
            question.close();
        });
    }

    // The picture shown once the answer of button `i` is revealed, whichever box holds it.
    QImage revealed(int i)
    {
        QImage shown;
        whileOpen(i, [&] {
            form().Button2->click();
            QLabel *box = ownImage()->isVisible() ? ownImage() : image();
            if (box->isVisible())
                shown = box->pixmap().toImage();
        });
        return shown;
    }
};

} // namespace picturegame
