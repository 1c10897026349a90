// "Вид вопроса" and "Вид темы": the editor's lists for q_kind and th_kind, in
// free space, enabled only in a base that has the column, writing the value
// of the item chosen and showing each record's own.

#include "EditorFixture.h"

#include "ui/DbChoice.h"

namespace {
// The inserts name no kind column, so the same rows load into a base with those columns and into
// one without. Where the columns exist, every record starts with the default 0.
const QString rows = QStringLiteral(
    "INSERT INTO Themes (th_id, th_name) VALUES (3, 'Варконий');\n"
    "INSERT INTO Themes (th_id, th_name) VALUES (4, 'Финал');\n"
    "INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (1, 'Кто рычит?', 1, 100, 'Лев');\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (2, 'Кто мычит?', 1, 200, 'Корова');\n");

// Adds both kind columns on top of the common schema, so the two kinds of base differ in nothing
// else.
QString withKinds()
{
    return TestBase::schema() + QStringLiteral("ALTER TABLE Questions ADD COLUMN q_kind INTEGER DEFAULT 0;\n"
                                               "ALTER TABLE Themes ADD COLUMN th_kind INTEGER DEFAULT 0;\n");
}

struct Editor : EditorFixture
{
    using EditorFixture::EditorFixture;
    DbChoice *questionKind() { return ui().QuestionKind; }
    DbChoice *themeKind() { return ui().ThemeKind; }
};
}

class TestEditorKinds : public QObject
{
    Q_OBJECT

private slots:
    void listsTakeFreeSpace()
    {
        Editor f(rows, withKinds());
        QVERIFY(f.show());
        const QStringList kinds{"Обычный", "Со ставкой", "Кот в мешке", "Без риска"};
        QStringList shown;
        // The order matters, not just the names: the index of an item is the number stored, so
        // "Кот в мешке" at index 2 is saved as 2.
        for (int i = 0; i < f.questionKind()->count(); ++i)
            shown << f.questionKind()->itemText(i);
        QCOMPARE(shown, kinds);
        QCOMPARE(f.themeKind()->itemText(1), QStringLiteral("Финал"));
        for (QWidget *list : {static_cast<QWidget *>(f.questionKind()), static_cast<QWidget *>(f.themeKind())}) {
            const QWidget *surface = list->parentWidget();
            // Only direct children of the same parent are compared, because geometry() is relative
            // to the parent and could not be matched against widgets nested deeper.
            for (const QWidget *other : surface->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (other != list && other->isVisible() && !other->objectName().endsWith(QLatin1StringView("KindLabel")))
                    QVERIFY2(!other->geometry().intersects(list->geometry()), qPrintable(other->objectName()));
            }
            // right() is the last pixel inside the rectangle, so a list that ends flush with a
            // surface 100 wide has 99 here and still fits.
            QVERIFY(list->geometry().right() < surface->width());
            QVERIFY(list->geometry().bottom() < surface->height());
        }
        // What was there keeps its place.
        QCOMPARE(f.ui().DBCheckBox1->pos(), QPoint(256, 428));
        QCOMPARE(f.ui().ImportButton->pos(), QPoint(8, 460));
        QCOMPARE(f.themes()->geometry(), QRect(8, 40, 337, 121));
        QVERIFY(f.boxes.texts().isEmpty());
    }

    void enabledOnlyWhereTheColumnIs_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("with the columns") << withKinds() << true;
        QTest::newRow("a base made before them") << TestBase::schema() << false;
    }
    void enabledOnlyWhereTheColumnIs()
    {
        QFETCH(QString, schema);
        QFETCH(bool, enabled);
        Editor f(rows, schema);
        QVERIFY(f.show());
        // A base without the columns must still open and work. The only effect is that the two
        // lists are disabled, with no message box.
        QVERIFY(f.form->questionTable.isOpen());
        QCOMPARE(f.questionKind()->isEnabled(), enabled);
        QCOMPARE(f.themeKind()->isEnabled(), enabled);
        QCOMPARE(f.boxes.texts(), QStringList());
    }

    void listsWriteTheKind()
    {
        // The INTEGER column takes the text 'x' and keeps it as text, which gives the second
        // question a value that matches no item.
        Editor f(rows + QStringLiteral("UPDATE Questions SET q_kind = 'x' WHERE q_id = 2;\n"), withKinds());
        QVERIFY(f.show());
        QCOMPARE(f.questionKind()->currentText(), QStringLiteral("Обычный"));
        f.questionKind()->setCurrentIndex(2);
        // setCurrentIndex() does not emit activated(), which a combo box sends only for a choice
        // made by the user. The test emits it by hand, so that the list writes to the record.
        emit f.questionKind()->activated(2);
        QCOMPARE(f.form->questionTable.state(), Table::State::Editing);
        f.form->questionTable.post();
        QCOMPARE(f.base.scalar("select q_kind from Questions where q_id = 1"), QVariant(2));
        // Text stored there is no kind: shown as ordinary, left as it is.
        f.form->questionTable.setRecNo(1);
        QCOMPARE(f.questionKind()->currentText(), QStringLiteral("Обычный"));
        // Visiting the record must not write the item shown for it, or index 0 would replace the
        // stored text.
        QCOMPARE(f.base.scalar("select q_kind from Questions where q_id = 2").toString(), QStringLiteral("x"));
        f.form->questionTable.setRecNo(0);
        QCOMPARE(f.questionKind()->currentText(), QStringLiteral("Кот в мешке"));

        // Record 1 is the theme with th_id 4. The check on theme 3 below shows that the choice
        // changed the current record alone.
        f.form->themeTable.setRecNo(1);
        f.themeKind()->setCurrentIndex(1);
        emit f.themeKind()->activated(1);
        f.form->themeTable.post();
        QCOMPARE(f.base.scalar("select th_kind from Themes where th_id = 4"), QVariant(1));
        QCOMPARE(f.base.scalar("select th_kind from Themes where th_id = 3"), QVariant(0));
    }
};

QTEST_MAIN(TestEditorKinds)
#include "tst_editor_kinds.moc"
