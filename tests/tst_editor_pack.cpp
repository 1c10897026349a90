/*
 * Clicks the editor's import and export buttons with question packs and checks what the user is
 * shown and what the base file then holds. A pack is written or a path named first, FileAnswer
 * gives that path in place of the dialog, and the click runs the whole exchange before it returns,
 * so the recorded boxes and the grids can be looked at straight after. Cancelled and refused
 * imports must leave the base byte for byte the same, which a hash taken before the click shows.
 * One test uses the real save dialog instead, answered from a timer.
 */
#include "EditorFixture.h"
#include "FileAnswer.h"
#include "PackFiles.h"

#include "exchange/PackReader.h"
#include "exchange/ZipReader.h"
#include "ui/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

namespace {
// One round and one theme with two questions, the first with a picture, the second with a sound.
// On import the pack's name becomes a theme and the pack's theme a category, so "Музыка" and
// "Песни" are what the grids are searched for. The ending in capitals must be taken for a pack
// too.
QString writePack(EditorFixture &f)
{
    const QString path = f.base.dir() + QStringLiteral("/music.SIQ");
    packs::write(path,
                 packs::v5(packs::round(QStringLiteral("Р"), packs::theme(QStringLiteral("Песни"),
                     packs::question({QStringLiteral("Чей голос?")}, QStringLiteral("Шаляпин"), 100,
                                     {{QStringLiteral("image"), QStringLiteral("фото.jpg")}})
                     + packs::question({QStringLiteral("Кто поёт?")}, QStringLiteral("Хор"), 200,
                                       {{QStringLiteral("audio"), QStringLiteral("хор.mp3")}}))),
                           QStringLiteral("Музыка")),
                 {{QStringLiteral("Images/фото.jpg"), packs::jpeg('j')}, {QStringLiteral("Audio/хор.mp3"), packs::mp3('m')}});
    return path;
}

// Both losses come from the fixture's base having neither column. The picture still counts as
// added, since it is kept for the answer; the sound has nowhere to go, so the totals leave it out.
const QString report = QStringLiteral(
    "Пакет «Музыка»: 1 раунд.\n"
    "Будет добавлено: 1 тема, 1 категория, 2 вопроса, 1 картинка\n"
    "Не войдёт или изменится (2):\n"
    "— в базе нет столбца q_img_first: картинки 1 вопроса будут показаны только с ответом\n"
    "— в базе нет столбца q_media: звук и видео 1 вопроса не войдут");
}

// The editor's file buttons with question packs.
class TestEditorPack : public QObject
{
    Q_OBJECT

    static QPushButton *button(EditorFixture &f, const char *name)
    {
        return f.form->findChild<QPushButton *>(QString::fromLatin1(name));
    }

private slots:
    // The report in a box of its own, "Импортировать" taking it, then the rows in the grids.
    void importShowsTheReportThenTheRows()
    {
        EditorFixture f;
        QVERIFY(f.show());
        FileAnswer answer(writePack(f));
        QTest::mouseClick(button(f, "ImportButton"), Qt::LeftButton);
        QCOMPARE(answer.requests.size(), 1);
        QCOMPARE(answer.requests.first().kind, fileDialogs::Kind::Open);
        // One box asks with the report, the next tells the outcome. No answer is prepared, so the
        // recorder's default takes the import.
        QCOMPARE(f.boxes.count(), 2);
        QCOMPARE(f.boxes.boxes().first().kind, boxes::Kind::Import);
        QCOMPARE(f.boxes.boxes().first().text, report);
        QCOMPARE(f.boxes.boxes().last().kind, boxes::Kind::Message);
        QCOMPARE(f.boxes.boxes().last().text,
                 QStringLiteral("Добавлено из «%1»: 1 тема, 1 категория, 2 вопроса, 1 картинка").arg(f.base.dir() + QStringLiteral("/music.SIQ")));
        // The new rows come last: three themes become four and three questions five, so row 3 and
        // row 4 are the pack's.
        QCOMPARE(f.model(f.themes())->rowCount(), 4);
        QCOMPARE(f.cell(f.themes(), 3, "th_name"), QStringLiteral("Музыка"));
        QCOMPARE(f.model(f.questions())->rowCount(), 5);
        QCOMPARE(f.cell(f.questions(), 4, "l_category"), QStringLiteral("Песни"));
    }

    void cancelWritesNothing()
    {
        EditorFixture f;
        FileAnswer answer(writePack(f));
        // Taken with the editor open and the pack written, so the click is what lies between the
        // two hashes.
        const QByteArray before = fileHash(f.base.basePath());
        f.boxes.answerNext(boxes::Answer::Cancel);
        QTest::mouseClick(button(f, "ImportButton"), Qt::LeftButton);
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.boxes().first().kind, boxes::Kind::Import);
        QCOMPARE(f.model(f.questions())->rowCount(), 3);
        QCOMPARE(fileHash(f.base.basePath()), before);
    }

    // "Экспорт темы…" and "Экспорт всех тем…" to a name ending in .siq write a pack.
    void exportsToAPack_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("rounds");
        QTest::newRow("theme") << "ExportThemeButton" << QStringLiteral("Выгружено: 1 тема, 1 категория, 1 вопрос")
                               << QStringList{QStringLiteral("История")};
        QTest::newRow("all") << "ExportAllButton"
                             << QStringLiteral("Выгружено: 3 темы, 3 категории, 2 вопроса, 1 картинка")
                             << QStringList{QStringLiteral("История"), QStringLiteral("География"), QStringLiteral("Варконий")};
    }
    void exportsToAPack()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        QFETCH(QStringList, rounds);
        EditorFixture f;
        QVERIFY(f.show());
        const QString path = f.base.dir() + QStringLiteral("/out.siq");
        FileAnswer answer(path);
        // The fetched name hides the helper button(), so the child is looked up directly.
        QTest::mouseClick(f.form->findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(answer.requests.size(), 1);
        QCOMPARE(answer.requests.first().kind, fileDialogs::Kind::Save);
        QCOMPARE(f.boxes.texts(), QStringList{message});
        // Read back with the program's own reader: on export each theme becomes a round of the
        // same name.
        const Pack pack = packReader::read(ZipReader(path));
        QStringList names;
        for (const PackRound &round : pack.rounds)
            names << round.name;
        QCOMPARE(names, rounds);
    }

    // The real save dialog: a name typed without an ending takes the kind picked.
    void saveDialogGivesTheKindsEnding_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("pack") << QStringLiteral("Пакеты вопросов (*.siq)") << QStringLiteral("тема") << QStringLiteral("тема.siq");
        QTest::newRow("csv") << QStringLiteral("Файлы CSV (*.csv)") << QStringLiteral("тема") << QStringLiteral("тема.csv");
        // An ending that was typed wins over that of the filter picked.
        QTest::newRow("own ending") << QStringLiteral("Файлы CSV (*.csv)") << QStringLiteral("тема.siq") << QStringLiteral("тема.siq");
        QTest::newRow("any file") << QStringLiteral("Все файлы (*)") << QStringLiteral("тема") << QStringLiteral("тема");
    }
    void saveDialogGivesTheKindsEnding()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        // Set after the checks in the timer's function: a QVERIFY that fails there leaves just
        // that function, so the test itself has to learn whether the dialog was answered.
        bool answered = false;
        // Acts once the dialog's own loop runs.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            QVERIFY(dialog->nameFilters().contains(filter));
            dialog->selectNameFilter(filter);
            dialog->selectFile(dir.filePath(typed));
            answered = true;
            static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
        });
        const QString path = fileDialogs::saveCsv(QStringLiteral("Экспорт темы"), QStringLiteral("тема.csv"));
        QVERIFY(answered);
        QCOMPARE(path, dir.filePath(chosen));
    }

    // A refused pack: one error box, before any question, the base as it was.
    void refusedPackIsShown()
    {
        EditorFixture f;
        const QString path = f.base.dir() + QStringLiteral("/bad.siq");
        packs::write(path, "<?xml version=\"1.0\"?>\n<package name=\"x\" version=\"5\">\n<rounds>\n");
        FileAnswer answer(path);
        const QByteArray before = fileHash(f.base.basePath());
        QTest::mouseClick(button(f, "ImportButton"), Qt::LeftButton);
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.boxes().first().kind, boxes::Kind::Error);
        QCOMPARE(f.boxes.boxes().first().text,
                 QStringLiteral("Пакет «%1»: content.xml не читается, строка 4: Premature end of document.").arg(path));
        QCOMPARE(fileHash(f.base.basePath()), before);
    }
};

QTEST_MAIN(TestEditorPack)
#include "tst_editor_pack.moc"
