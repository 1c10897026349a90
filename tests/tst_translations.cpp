// Qt's own texts in Russian once the translator is loaded as the program loads
// it, while the boxes of the game keep the buttons they always had.
#include "BoxRecorder.h"

#include "ui/Boxes.h"
#include "ui/FileDialogs.h"
#include "ui/Startup.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>

namespace {
// What a modal window showed: its buttons' texts, and its labels' texts by object name.
struct Seen
{
    QString className;
    QStringList buttons;
    QMap<QString, QString> labels;
    Qt::TextFormat format = Qt::AutoText;
};

// Runs `open` (which shows a modal window through the program's own seam),
// reads the window once it is up, and closes it with Esc.
Seen whileModal(const std::function<void()> &open)
{
    Seen seen;
    QTimer::singleShot(0, [&seen] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window)
            return;
        seen.className = QString::fromLatin1(window->metaObject()->className());
        for (const QPushButton *button : window->findChildren<QPushButton *>())
            if (button->isVisible())
                seen.buttons.append(button->text());
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->objectName().isEmpty())
                seen.labels.insert(label->objectName(), label->text());
            if (label->objectName() == QLatin1String("qt_msgbox_label"))
                seen.format = label->textFormat();
        }
        QTest::keyClick(window, Qt::Key_Escape);
    });
    open();
    return seen;
}

Seen openDialog(fileDialogs::Kind kind)
{
    return whileModal([kind] {
        if (kind == fileDialogs::Kind::Open)
            fileDialogs::openCsv(QStringLiteral("Импорт вопросов"));
        else
            fileDialogs::saveCsv(QStringLiteral("Экспорт темы"), QStringLiteral("тема.csv"));
    });
}
}

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    // Without the translator Qt speaks English: what the next cases change.
    void englishUntilLoaded()
    {
        const Seen seen = openDialog(fileDialogs::Kind::Open);
        QCOMPARE(seen.className, QStringLiteral("QFileDialog"));
        QVERIFY2(seen.buttons.contains(QStringLiteral("Cancel")), qPrintable(seen.buttons.join(u'|')));
        QCOMPARE(seen.labels.value(QStringLiteral("fileNameLabel")), QStringLiteral("File &name:"));
    }

    void loadsOnce()
    {
        QVERIFY(loadQtTranslations());
        QVERIFY(loadQtTranslations());
        QCOMPARE(qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly).size(), 1);
    }

    void fileDialogsReadRussian_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("open") << int(fileDialogs::Kind::Open) << QStringList{"&Открыть", "Отмена"};
        QTest::newRow("save") << int(fileDialogs::Kind::Save) << QStringList{"&Сохранить", "Отмена"};
    }

    void fileDialogsReadRussian()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, buttons);
        const Seen seen = openDialog(fileDialogs::Kind(kind));
        QCOMPARE(seen.className, QStringLiteral("QFileDialog"));
        QStringList shown = seen.buttons;
        shown.sort();
        buttons.sort();
        QCOMPARE(shown, buttons);
        QCOMPARE(seen.labels.value(QStringLiteral("lookInLabel")), QStringLiteral("Перейти к:"));
        QCOMPARE(seen.labels.value(QStringLiteral("fileNameLabel")), QStringLiteral("&Имя файла:"));
        QCOMPARE(seen.labels.value(QStringLiteral("fileTypeLabel")), QStringLiteral("Типы файлов:"));
    }

    // The real boxes, with the translator loaded: the Parts' boxes keep "OK" and
    // "Cancel", the program's own read Russian.
    void boxesKeepTheirButtons_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("error") << int(boxes::Kind::Error) << QStringList{"OK"};
        QTest::newRow("game message") << int(boxes::Kind::Message) << QStringList{"OK"};
        QTest::newRow("application error") << int(boxes::Kind::ApplicationError) << QStringList{"OK"};
        QTest::newRow("deletion") << int(boxes::Kind::Confirm) << QStringList{"OK", "Cancel"};
        QTest::newRow("own question") << int(boxes::Kind::Ask) << QStringList{"ОК", "Отмена"};
        QTest::newRow("start failure") << int(boxes::Kind::StartFailure) << QStringList{"ОК"};
        QTest::newRow("import") << int(boxes::Kind::Import) << QStringList{"Импортировать", "Отмена"};
    }

    void boxesKeepTheirButtons()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, buttons);
        QVERIFY(loadQtTranslations());
        const Seen seen = whileModal([kind] { boxes::show({boxes::Kind(kind), QStringLiteral("Заголовок"),
                                                           QStringLiteral("Текст")}); });
        QCOMPARE(seen.className, QStringLiteral("QMessageBox"));
        QStringList shown = seen.buttons;
        shown.sort();
        buttons.sort();
        QCOMPARE(shown, buttons);
        QCOMPARE(seen.labels.value(QStringLiteral("qt_msgbox_label")), QStringLiteral("Текст"));
    }

    // The launcher's reason, which comes from outside: one box through the seam,
    // its text as given and shown as plain text, never as markup.
    void startFailureIsOnePlainBox()
    {
        const QString text = QStringLiteral("Не удалось создать папку игры «/tmp/<b>x</b>».\nСделайте что-нибудь.");
        {
            BoxRecorder recorder;
            boxes::startFailure(text);
            QCOMPARE(recorder.count(), 1);
            QCOMPARE(int(recorder.boxes().first().kind), int(boxes::Kind::StartFailure));
            QCOMPARE(recorder.boxes().first().caption, QStringLiteral("Тарвелла"));
            QCOMPARE(recorder.boxes().first().text, text);
        }
        const Seen seen = whileModal([&text] { boxes::startFailure(text); });
        QCOMPARE(seen.className, QStringLiteral("QMessageBox"));
        QCOMPARE(seen.labels.value(QStringLiteral("qt_msgbox_label")), text);
        QCOMPARE(int(seen.format), int(Qt::PlainText));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
