#pragma once

#include "BoxRecorder.h"
#include "TestBase.h"

#include "base/Connection.h"
#include "base/Table.h"
#include "ui/DbGrid.h"
#include "ui/EditorWindow.h"
#include "ui/TableModel.h"
#include "ui_EditorWindow.h"

#include <QApplication>
#include <QTest>

#include <memory>

// Three themes, categories of each (one of a theme that is gone) and three
// questions (one of a category that is gone, without text or cost).
inline const QString editorRows = QStringLiteral(
    "INSERT INTO Themes VALUES (1, 'История');\n"
    "INSERT INTO Themes VALUES (2, 'География');\n"
    "INSERT INTO Themes VALUES (3, 'Варконий');\n"
    "INSERT INTO Categories VALUES (1, 'Древний мир', 1);\n"
    "INSERT INTO Categories VALUES (2, 'Реки', 2);\n"
    "INSERT INTO Categories VALUES (3, 'Звери', 3);\n"
    "INSERT INTO Categories VALUES (4, 'Сироты', 99);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost) VALUES (1, 'Кто?', 1, NULL, 100);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost) VALUES (2, 'Где?', 2, X'FF00', 200);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost) VALUES (3, NULL, 77, NULL, NULL);\n");

// The editor window over a base of its own, every box answered and recorded.
struct EditorFixture
{
    TestBase base;
    BoxRecorder boxes;
    std::unique_ptr<Connection> connection;
    std::unique_ptr<EditorWindow> form;

    explicit EditorFixture(const QString &rows = editorRows, const QString &schema = TestBase::schema(),
                           bool makeBase = true)
    {
        if (makeBase)
            base.create(schema + rows);
        connection = std::make_unique<Connection>();
        form = std::make_unique<EditorWindow>(*connection);
        // The controls, as a user opening the editor would have them.
        form->form();
    }

    ~EditorFixture()
    {
        form.reset();
        connection.reset();
    }

    // Shown and active, so that keys reach the focused control.
    bool show()
    {
        form->show();
        return QTest::qWaitForWindowActive(form.get());
    }

    Ui::EditorWindow &ui() { return form->form(); }
    DbGrid *themes() { return ui().DBGrid1; }
    DbGrid *categories() { return ui().DBGrid2; }
    DbGrid *questions() { return ui().DBGrid3; }

    static TableModel *model(DbGrid *grid) { return grid->dataSource(); }
    static int column(DbGrid *grid, const char *field)
    {
        return grid->dataSource()->columnOfField(QString::fromLatin1(field));
    }
    static QString cell(DbGrid *grid, int row, const char *field)
    {
        return grid->dataSource()->index(row, column(grid, field)).data().toString();
    }

    // Puts the focus in `grid` on `field` of record `row`, with a click.
    static void click(DbGrid *grid, int row, const char *field)
    {
        const QRect r = grid->visualRect(grid->dataSource()->index(row, column(grid, field)));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }

    // A key to whatever holds the focus (the grid, or its open cell).
    static void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, k, mods);
    }

    // Types text as a keyboard would, one key press per character.
    static void type(const QString &text)
    {
        for (QChar ch : text) {
            QWidget *target = QApplication::focusWidget();
            QVERIFY(target);
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
        }
    }
};
