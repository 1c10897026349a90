/*
 * Presses the editor's CSV buttons and checks the message boxes, the grids and the bytes on disk.
 * A click runs the whole command before it returns, file dialog and boxes included, so the
 * FileAnswer with the path, and any box answer other than the default, must be in place before the
 * click. Where nothing may be written, a hash of the base file taken before the click is compared
 * with one taken after it.
 */
#include "EditorFixture.h"
#include "FileAnswer.h"

#include "ui/FileDialogs.h"

#include <QAbstractItemModelTester>
#include <QCryptographicHash>
#include <QFile>
#include <QPushButton>

#include <sys/stat.h>

namespace {
// Three questions that mix old and new names. The theme "варконий" differs from "Варконий" only in
// case and both mean a theme the base already has, so only "Наука" is new. "Звери" exists too,
// which leaves "Птицы" and "Физика" as the new categories: 1 theme, 2 categories, 3 questions.
const QByteArray importCsv = "theme,category,cost,question,answer,in_play\n"
                             "варконий,Звери,400,Кто рычит?,Лев,1\n"
                             "Варконий,Птицы,100,Кто поёт?,Соловей,1\n"
                             "Наука,Физика,100,Что такое ом?,Единица,0\n";
}

// The editor's CSV buttons: where they stand, and what they do.
class TestEditorCsv : public QObject
{
    Q_OBJECT

    static QPushButton *button(EditorFixture &f, const char *name)
    {
        return f.form->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // Puts the bytes into the base's own folder and returns the path. The file is closed when the
    // function returns, so the import reads complete contents.
    static QString write(EditorFixture &f, const QByteArray &bytes)
    {
        const QString path = f.base.dir() + QStringLiteral("/in.csv");
        QFile file(path);
        // QVERIFY cannot be used here, since it returns without a value and this function has to
        // return a path; qFatal ends the run instead.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    // The buttons form one row below the navigator, which ends at y = 424 + 25 = 449. They are 8
    // pixels apart: the first ends at 8 + 145 = 153 and the next starts at 161.
    void buttonsStandInTheFreeBand_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::newRow("import") << "ImportButton" << QRect(8, 460, 145, 25) << QStringLiteral("Импорт вопросов…");
        QTest::newRow("theme") << "ExportThemeButton" << QRect(161, 460, 120, 25) << QStringLiteral("Экспорт темы…");
        QTest::newRow("all") << "ExportAllButton" << QRect(289, 460, 145, 25) << QStringLiteral("Экспорт всех тем…");
    }

    void buttonsStandInTheFreeBand()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        EditorFixture f;
        auto *b = f.form->findChild<QPushButton *>(name);
        QVERIFY(b);
        QCOMPARE(b->geometry(), geometry);
        QCOMPARE(b->text(), text);
        // Clear of every control the window already places.
        for (QWidget *other : f.ui().surface->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Other push buttons are left out of the overlap check; their exact rectangles are
            // compared above, one row of data at a time.
            if (other != b && !qobject_cast<QPushButton *>(other))
                QVERIFY2(!other->geometry().intersects(b->geometry()), qPrintable(other->objectName()));
        }
    }

    // The fixture starts with 3 themes, 4 categories and 3 questions, so the import must bring
    // them to 4, 6 and 6. New records come last, which is why they are read from row 3 of the
    // themes and questions and row 5 of the categories.
    void importAsksThenShowsTheRows()
    {
        EditorFixture f;
        QVERIFY(f.show());
        // The testers watch the models' signals from here on, so a row change announced wrongly
        // during the import fails the test even if the final rows are right. Declared after the
        // fixture, they are destroyed before its models.
        QAbstractItemModelTester themesTester(f.model(f.themes()));
        QAbstractItemModelTester questionsTester(f.model(f.questions()));
        const QString path = write(f, importCsv);
        FileAnswer answer(path);
        QTest::mouseClick(button(f, "ImportButton"), Qt::LeftButton);
        QCOMPARE(answer.requests.size(), 1);
        QCOMPARE(answer.requests.first().kind, fileDialogs::Kind::Open);
        QCOMPARE(f.boxes.count(), 2);
        QCOMPARE(f.boxes.boxes().first().kind, boxes::Kind::Ask);
        QCOMPARE(f.boxes.boxes().first().text, QStringLiteral("Будет добавлено: 1 тема, 2 категории, 3 вопроса"));
        // Then what was added, as the command line says it.
        QCOMPARE(f.boxes.boxes().last().kind, boxes::Kind::Message);
        QCOMPARE(f.boxes.boxes().last().text,
                 QStringLiteral("Добавлено из «%1»: 1 тема, 2 категории, 3 вопроса").arg(path));
        QCOMPARE(f.model(f.themes())->rowCount(), 4);
        QCOMPARE(f.cell(f.themes(), 3, "th_name"), QStringLiteral("Наука"));
        QCOMPARE(f.model(f.categories())->rowCount(), 6);
        QCOMPARE(f.cell(f.categories(), 5, "l_theme"), QStringLiteral("Наука"));
        QCOMPARE(f.model(f.questions())->rowCount(), 6);
        // The first imported question found the existing category although its theme was written
        // in lower case.
        QCOMPARE(f.cell(f.questions(), 3, "l_category"), QStringLiteral("Звери"));
        QCOMPARE(f.cell(f.questions(), 5, "q_cost"), QStringLiteral("100"));
    }

    // "CSV" as a spreadsheet program in a Russian locale saves it: the
    // question and the answer say which encoding was taken.
    void importsWindows1251()
    {
        EditorFixture f;
        QByteArray bytes = importCsv;
        // "Наука" and "Физика" in Windows-1251: the file's only other letters are Latin.
        bytes = bytes.left(bytes.indexOf("варконий"))
              + "\xCD\xE0\xF3\xEA\xE0,\xD4\xE8\xE7\xE8\xEA\xE0,100,What?,Yes,0\n";
        const QString path = write(f, bytes);
        FileAnswer answer(path);
        QTest::mouseClick(button(f, "ImportButton"), Qt::LeftButton);
        QCOMPARE(f.boxes.texts(),
                 (QStringList{QStringLiteral("Будет добавлено: 1 тема, 1 категория, 1 вопрос\nКодировка файла: Windows-1251"),
                              QStringLiteral("Добавлено из «%1»: 1 тема, 1 категория, 1 вопрос\nКодировка файла: Windows-1251")
                                  .arg(path)}));
        QCOMPARE(f.model(f.themes())->rowCount(), 4);
        QCOMPARE(f.cell(f.themes(), 3, "th_name"), QStringLiteral("Наука"));
    }

    // Each reason in Russian, in the error box; a device stays a device.
    void filesThatFailAreNamed_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("import, missing") << "ImportButton" << "/nonexistent/in.csv"
                                         << QStringLiteral("Не удалось открыть файл «/nonexistent/in.csv»: "
                                                           "нет такого файла или папки.");
        QTest::newRow("export, a full device") << "ExportAllButton" << "/dev/full"
                                               << QStringLiteral("Не удалось записать файл «/dev/full»: "
                                                                 "на диске нет места.");
        QTest::newRow("export, missing folder") << "ExportThemeButton" << "/nonexistent/out.csv"
                                                << QStringLiteral("Не удалось создать файл «/nonexistent/out.csv»: "
                                                                  "нет такого файла или папки.");
    }

    void filesThatFailAreNamed()
    {
        QFETCH(QString, button);
        QFETCH(QString, path);
        QFETCH(QString, message);
        EditorFixture f;
        FileAnswer answer(path);
        const QByteArray before = fileHash(f.base.basePath());
        // The fetched name hides the class's button() helper here, so the form is searched
        // directly.
        QTest::mouseClick(f.form->findChild<QPushButton *>(button), Qt::LeftButton);
        // A single box means the error replaced both the question and the final report.
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.boxes().first().kind, boxes::Kind::Error);
        QCOMPARE(f.boxes.boxes().first().text, message);
        QCOMPARE(fileHash(f.base.basePath()), before);
        struct stat st;
        // An export that wrote a temporary file and renamed it over the target would replace the
        // device by an ordinary file.
        QVERIFY(::stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode));
    }

    void cancelledImportWritesNothing()
    {
        EditorFixture f;
        FileAnswer answer(write(f, importCsv));
        const QByteArray before = fileHash(f.base.basePath());
        // Set before the click, because the question is asked and answered while the click is
        // being handled. One box in all means no report follows a refusal.
        f.boxes.answerNext(boxes::Answer::Cancel);
        QTest::mouseClick(button(f, "ImportButton"), Qt::LeftButton);
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.model(f.questions())->rowCount(), 3);
        QCOMPARE(fileHash(f.base.basePath()), before);
    }

    void badFileIsShownAndWritesNothing()
    {
        EditorFixture f;
        FileAnswer answer(write(f, "theme,category,cost,question\nТ,К,1,В\nТ,К,сто,В\n"));
        const QByteArray before = fileHash(f.base.basePath());
        QTest::mouseClick(button(f, "ImportButton"), Qt::LeftButton);
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.boxes().first().kind, boxes::Kind::Error);
        QCOMPARE(f.boxes.boxes().first().text, QStringLiteral("Строка 3, столбец cost: «сто» — не целое число."));
        QCOMPARE(fileHash(f.base.basePath()), before);
    }

    void cancelledDialogDoesNothing()
    {
        EditorFixture f;
        // Braces are needed: with parentheses this would declare a function named answer. The
        // empty path stands for a dialog closed without a choice.
        FileAnswer answer{QString()};
        for (const char *name : {"ImportButton", "ExportThemeButton", "ExportAllButton"})
            QTest::mouseClick(button(f, name), Qt::LeftButton);
        QCOMPARE(answer.requests.size(), 3);
        QCOMPARE(f.boxes.count(), 0);
        // The base is still the only file in the folder, so no export created an empty file.
        QCOMPARE(QDir(f.base.dir()).entryList(QDir::Files), QStringList{QStringLiteral("base.mdb")});
    }

    void exportsTheCurrentTheme()
    {
        EditorFixture f;
        QVERIFY(f.show());
        const QString path = f.base.dir() + QStringLiteral("/out.csv");
        FileAnswer answer(path);
        // The click makes the second theme current, and that record decides both the exported rows
        // and the suggested file name.
        f.click(f.themes(), 1, "th_name");
        QCOMPARE(f.form->themeTable.recNo(), 1);
        QTest::mouseClick(button(f, "ExportThemeButton"), Qt::LeftButton);
        QCOMPARE(answer.requests.size(), 1);
        QCOMPARE(answer.requests.first().kind, fileDialogs::Kind::Save);
        QCOMPARE(answer.requests.first().suggested, QStringLiteral("География.csv"));
        // The file starts with a UTF-8 byte order mark and its lines end in CR LF. The missing
        // answer becomes an empty field between two commas.
        QCOMPARE(fileContents(path), QByteArray("\xEF\xBB\xBFtheme,category,cost,question,answer,in_play\r\n"
                                            "География,Реки,200,Где?,,1\r\n"));
        QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("Выгружено: 1 тема, 1 категория, 1 вопрос")});
    }

    // The totals and the rows differ. A theme without questions is counted but has no line, so 3
    // themes give 2 lines. The category without a theme and the question without a category are
    // left out altogether: 3 of 4 categories, 2 of 3 questions.
    void exportsAllThemes()
    {
        EditorFixture f;
        const QString path = f.base.dir() + QStringLiteral("/all.csv");
        FileAnswer answer(path);
        QTest::mouseClick(button(f, "ExportAllButton"), Qt::LeftButton);
        QCOMPARE(fileContents(path), QByteArray("\xEF\xBB\xBFtheme,category,cost,question,answer,in_play\r\n"
                                            "История,Древний мир,100,Кто?,,1\r\n"
                                            "География,Реки,200,Где?,,1\r\n"));
        QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("Выгружено: 3 темы, 3 категории, 2 вопроса")});
    }
};

QTEST_MAIN(TestEditorCsv)
#include "tst_editor_csv.moc"
