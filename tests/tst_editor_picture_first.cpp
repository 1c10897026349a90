// "Картинка с вопросом": the editor's check box for q_img_first, bound as the
// in-play box is, enabled only in a base that has the column; and the base
// data/make-base makes, which has it.

#include "EditorFixture.h"
#include "PictureGame.h"

#include "ui/DbCheckBox.h"

#include <QProcess>

namespace {
// The inserts name their columns and leave q_img_first out, so the same rows load with or without
// that column, and where it exists they take its default. The questions with q_id 1 and 2 are
// records 0 and 1 of the table.
const QString oneQuestion = QStringLiteral(
    "INSERT INTO Themes VALUES (3, 'Варконий');\n"
    "INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (1, 'Кто рычит?', 1, 100, 'Лев');\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (2, 'Кто мычит?', 1, 200, 'Корова');\n");

struct Editor : EditorFixture
{
    using EditorFixture::EditorFixture;
    DbCheckBox *pictureFirst() { return ui().DBCheckBox2; }
    // Asks the base by query and not the form's table, so a value still being edited does not show
    // here until post().
    QVariant stored(int id)
    {
        return base.scalar(QStringLiteral("select q_img_first from Questions where q_id = %1").arg(id));
    }
};
}

class TestEditorPictureFirst : public QObject
{
    Q_OBJECT

private slots:
    void checkBoxTakesFreeSpace();
    void enabledOnlyWhereTheColumnIs_data();
    void enabledOnlyWhereTheColumnIs();
    void checkBoxWritesTheFlag();
    void sampleBaseHasTheColumn();
};

void TestEditorPictureFirst::checkBoxTakesFreeSpace()
{
    Editor f(oneQuestion, picturegame::schemaWithPictureFirst());
    QVERIFY(f.show());
    QCOMPARE(f.pictureFirst()->geometry(), QRect(668, 212, 133, 17));
    QCOMPARE(f.pictureFirst()->text(), QStringLiteral("Картинка с вопросом"));
    // Its text fits, and it crosses none of the editor's other controls.
    QVERIFY(f.pictureFirst()->sizeHint().width() <= f.pictureFirst()->width());
    const QWidget *surface = f.pictureFirst()->parentWidget();
    // Direct children share the box's parent, so their geometry() is in the same coordinates and
    // can be compared. Hidden ones cannot collide on screen and are skipped.
    for (const QWidget *other : surface->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != f.pictureFirst() && other->isVisible())
            QVERIFY2(!other->geometry().intersects(f.pictureFirst()->geometry()), qPrintable(other->objectName()));
    }
    // QRect::right() is left + width - 1, here 668 + 133 - 1 = 800, so the surface has to be at
    // least 801 wide.
    QVERIFY(f.pictureFirst()->geometry().right() < surface->width());
    // The in-play box keeps its place.
    QCOMPARE(f.ui().DBCheckBox1->pos(), QPoint(256, 428));
    QCOMPARE(f.questions()->model()->columnCount(), 5);
    QVERIFY(f.boxes.texts().isEmpty());
}

void TestEditorPictureFirst::enabledOnlyWhereTheColumnIs_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("with the column") << picturegame::schemaWithPictureFirst() << true;
    QTest::newRow("a base made before it") << TestBase::schema() << false;
    // The column is there by name but declared TEXT; finding the name alone must not enable the
    // box.
    QTest::newRow("of text") << TestBase::schema() + QStringLiteral("ALTER TABLE Questions ADD COLUMN q_img_first TEXT;\n")
                             << false;
}

void TestEditorPictureFirst::enabledOnlyWhereTheColumnIs()
{
    QFETCH(QString, schema);
    QFETCH(bool, enabled);
    Editor f(oneQuestion, schema);
    QVERIFY(f.show());
    QVERIFY(f.form->questionTable.isOpen());
    // A base without the column is an ordinary one: the editor opens with no message, and only the
    // box bound to the column goes grey.
    QCOMPARE(f.boxes.texts(), QStringList());
    QCOMPARE(f.pictureFirst()->isEnabled(), enabled);
    QCOMPARE(f.ui().DBCheckBox1->isEnabled(), true);
}

void TestEditorPictureFirst::checkBoxWritesTheFlag()
{
    Editor f(oneQuestion, picturegame::schemaWithPictureFirst());
    QVERIFY(f.show());
    QVERIFY(!f.pictureFirst()->isChecked());
    // Aims at the indicator by the left edge; without a point mouseClick() would press the middle
    // of the widget.
    QTest::mouseClick(f.pictureFirst(), Qt::LeftButton, Qt::NoModifier, QPoint(6, f.pictureFirst()->height() / 2));
    QCOMPARE(f.form->questionTable.state(), Table::State::Editing);
    // The click only opens the edit. The base holds the default 0 until post() writes the record.
    QCOMPARE(f.stored(1).toInt(), 0);
    f.form->questionTable.post();
    QCOMPARE(f.stored(1), QVariant(1));
    // typeof gives the storage class of the value itself, which a comparison of converted values
    // could hide.
    QCOMPARE(f.base.scalar("select typeof(q_img_first) from Questions where q_id = 1").toString(),
             QStringLiteral("integer"));
    // Each record shows its own.
    f.form->questionTable.setRecNo(1);
    QVERIFY(!f.pictureFirst()->isChecked());
    f.form->questionTable.setRecNo(0);
    QVERIFY(f.pictureFirst()->isChecked());
    QCOMPARE(f.stored(2).toInt(), 0);
}

void TestEditorPictureFirst::sampleBaseHasTheColumn()
{
    TestBase base;
    QProcess make;
    make.start(QStringLiteral(TARVELLA_MAKE_BASE), {base.basePath()});
    // False on a timeout of 30 seconds or when the program could not be started, so the exit code
    // is read only after a real run.
    QVERIFY(make.waitForFinished(30000));
    QCOMPARE(make.exitCode(), 0);
    QCOMPARE(base.scalar("select type from pragma_table_info('Questions') where name = 'q_img_first'").toString(),
             QStringLiteral("INTEGER"));
    // SQLite gives a column's default as the text of its expression, hence the string "0" and not
    // a number.
    QCOMPARE(base.scalar("select dflt_value from pragma_table_info('Questions') where name = 'q_img_first'").toString(),
             QStringLiteral("0"));
    // No sample question is a picture question.
    QCOMPARE(base.scalar("select count(*) from Questions where q_img_first <> 0 or q_img_first is null").toInt(), 0);
    QVERIFY(base.exec(QStringLiteral("INSERT INTO Questions (q_text) VALUES ('Новый');\n")));
    QCOMPARE(base.scalar("select q_img_first from Questions where q_text = 'Новый'"), QVariant(0));
}

QTEST_MAIN(TestEditorPictureFirst)
#include "tst_editor_picture_first.moc"
