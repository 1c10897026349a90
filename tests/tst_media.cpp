// A question's sound or video: played by the real media module on the
// offscreen platform (no sound card needed) to its end, paused and played
// again; shown in the question window's picture place, on the room's screen
// with two screens; one box for what cannot be played, and the question
// still opens. Runs with two screens (screens.json); one stays the default.
#include "PictureGame.h"
#include "TeamGame.h"

#include "base/QuestionReads.h"
#include "media/MediaModule.h"
#include "ui/MediaView.h"
#include "ui/QuestionMedia.h"
#include "ui/RoomWindow.h"
#include "ui/TwoScreens.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtEndian>

using namespace picturegame;

namespace {
QByteArray sample(const char *name)
{
    QFile file(QStringLiteral(TARVELLA_MEDIA_SAMPLES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Half a second of a 16-bit mono tone at 8 kHz, as a WAV file.
QByteArray wave()
{
    const int rate = 8000, samples = rate / 2;
    QByteArray data;
    for (int i = 0; i < samples; ++i) {
        const qint16 value = qint16((i / 10) % 2 ? 8000 : -8000);
        data.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
    }
    const auto le32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    const auto le16 = [](quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; };
    return "RIFF" + le32(36 + quint32(data.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(rate)
           + le32(rate * 2) + le16(2) + le16(16) + "data" + le32(quint32(data.size())) + data;
}

QByteArray junk()
{
    QByteArray bytes;
    for (int i = 0; i < 4000; ++i)
        bytes.append(char((i * 7919 + 13) % 251));
    return bytes;
}

const int playing = 15000;  // ms: a second's sample, however busy the machine

QString mediaSchema()
{
    return schemaWithPictureFirst() + QStringLiteral("ALTER TABLE Questions ADD COLUMN q_media BLOB;\n") + twoQuestions;
}

RoomWindow *roomOn(TeamGame &g)
{
    g.main.twoScreens().turnOn();
    RoomWindow *room = g.main.twoScreens().room();
    if (room && !QTest::qWaitForWindowExposed(room))
        qWarning("the room's window was not exposed");
    return room;
}
}

Q_DECLARE_METATYPE(QuestionMedia::State)

class TestMedia : public QObject
{
    Q_OBJECT

private slots:
    void init() { mediaModule::setPath(QString()); }

    // Each kind a club brings plays to its end; a video's pictures come.
    void playsToItsEnd_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("video");
        QTest::newRow("WAV") << wave() << false;
        QTest::newRow("MP3") << sample("tone.mp3") << false;
        QTest::newRow("Ogg Opus") << sample("tone.ogg") << false;
        QTest::newRow("MP4, H.264 and AAC") << sample("clip.mp4") << true;
        QTest::newRow("WebM, VP8") << sample("clip.webm") << true;
    }
    void playsToItsEnd()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, video);
        QVERIFY(!bytes.isEmpty());
        QuestionMedia media;
        QSignalSpy ended(&media, &QuestionMedia::ended);
        QSignalSpy failed(&media, &QuestionMedia::failed);
        media.setBytes(bytes);
        QCOMPARE(media.state(), QuestionMedia::State::Ready);
        QCOMPARE(media.isVideo(), video);
        media.start();
        QCOMPARE(media.state(), QuestionMedia::State::Playing);
        QVERIFY2(ended.wait(playing), qPrintable(failed.isEmpty() ? QString() : failed.first().first().toString()));
        QCOMPARE(failed.size(), 0);
        QCOMPARE(media.state(), QuestionMedia::State::Ended);
        QCOMPARE(media.isVideo(), video);
        QVERIFY2(media.durationMs() >= 400 && media.durationMs() <= 1500, qPrintable(QString::number(media.durationMs())));
        QCOMPARE(media.positionMs(), media.durationMs());
        QCOMPARE(media.frame().size(), video ? QSize(64, 48) : QSize(0, 0));
        QCOMPARE(media.pauseText(), QStringLiteral("Играть"));
    }

    // "Пауза" holds it, "Играть" goes on, and after the end it plays again from the start.
    void pausesAndPlaysAgain()
    {
        QuestionMedia media;
        QSignalSpy ended(&media, &QuestionMedia::ended);
        media.setBytes(sample("tone.mp3"));
        media.start();
        QCOMPARE(media.pauseText(), QStringLiteral("Пауза"));
        media.togglePause();
        QCOMPARE(media.state(), QuestionMedia::State::Paused);
        QCOMPARE(media.pauseText(), QStringLiteral("Играть"));
        // A second's sound, held: it does not end in two.
        QVERIFY(!ended.wait(2000));
        media.togglePause();
        QCOMPARE(media.state(), QuestionMedia::State::Playing);
        QVERIFY(ended.wait(playing));
        media.restart();
        QCOMPARE(media.state(), QuestionMedia::State::Playing);
        QCOMPARE(media.positionMs(), 0);
        QVERIFY(ended.wait(playing));
        QCOMPARE(ended.size(), 2);
        // "Играть" after the end is "Сначала".
        media.togglePause();
        QCOMPARE(media.state(), QuestionMedia::State::Playing);
        QVERIFY(ended.wait(playing));
    }

    // What cannot be played says why, once, and never ends.
    void refusesWhatCannotPlay_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no known kind") << junk();
        QTest::newRow("an MP3's tag, then noise") << QByteArray("ID3") + junk();
        QTest::newRow("an MP4 cut after its first bytes") << sample("clip.mp4").left(64);
    }
    void refusesWhatCannotPlay()
    {
        QFETCH(QByteArray, bytes);
        QuestionMedia media;
        QSignalSpy ended(&media, &QuestionMedia::ended);
        QSignalSpy failed(&media, &QuestionMedia::failed);
        media.setBytes(bytes);
        media.start();
        QVERIFY(failed.wait(playing));
        QCOMPARE(media.state(), QuestionMedia::State::Failed);
        QVERIFY2(media.failure().startsWith(QStringLiteral("файл повреждён или его формат не распознан"))
                     || media.failure().startsWith(QStringLiteral("такой формат здесь не играется")),
                 qPrintable(media.failure()));
        // Nothing more for it: no second failure, no end.
        QVERIFY(!failed.wait(500));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(ended.size(), 0);
    }

    void saysWhenTheModuleIsMissing()
    {
        mediaModule::setPath(QStringLiteral("/nonexistent/libtarvella_media.so"));
        QuestionMedia media;
        QSignalSpy failed(&media, &QuestionMedia::failed);
        media.setBytes(sample("tone.mp3"));
        media.start();
        QCOMPARE(failed.size(), 1);
        QVERIFY2(media.failure().startsWith(QStringLiteral("не загружен модуль звука и видео /nonexistent/libtarvella_media.so: ")),
                 qPrintable(media.failure()));
    }

    // One screen: the video in the picture's place until the answer shows,
    // the host's controls above the buttons; closed, it is silent. A
    // question without keeps the window as it always was.
    void videoInTheQuestionWindow()
    {
        PictureGame g(mediaSchema());
        QVERIFY(g.set(1, "q_media", sample("clip.mp4")));
        QuestionMedia &media = g.main.media();
        // The first opening of all, without: none of it shows.
        const auto noneShown = [&] {
            QCOMPARE(media.state(), QuestionMedia::State::None);
            QVERIFY(!g.question.mediaView()->isVisible());
            QVERIFY(!g.question.findChild<MediaView *>(QStringLiteral("MediaProgress"))->isVisible());
            QVERIFY(!g.question.pauseButton()->isVisible());
            QVERIFY(!g.question.restartButton()->isVisible());
        };
        QVERIFY(g.whileOpen(1, noneShown));
        g.pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(g.game().questionsLeft(), 2);
        bool checked = false;
        QVERIFY(g.whileOpen(0, [&] {
            MediaView *view = g.question.mediaView();
            QVERIFY(view && view->isVisible());
            QCOMPARE(view->geometry(), QRect(16, 288, 737, 209));
            QVERIFY(g.question.pauseButton()->isVisible());
            QCOMPARE(g.question.pauseButton()->text(), QStringLiteral("Пауза"));
            QCOMPARE(g.question.restartButton()->text(), QStringLiteral("Сначала"));
            // The window's own controls where they always are.
            QCOMPARE(g.form().Button1->geometry(), QRect(248, 536, 89, 33));
            QCOMPARE(g.form().Button2->geometry(), QRect(392, 536, 153, 33));
            QCOMPARE(g.form().Memo1->geometry(), QRect(16, 56, 737, 209));
            QTRY_COMPARE_WITH_TIMEOUT(media.state(), QuestionMedia::State::Ended, playing);
            QVERIFY(!media.frame().isNull());
            QCOMPARE(view->statusText(), QStringLiteral("Видео доиграл, 0:01 / 0:01"));
            QCOMPARE(g.question.pauseButton()->text(), QStringLiteral("Играть"));
            g.question.restartButton()->click();
            QCOMPARE(media.state(), QuestionMedia::State::Playing);
            g.form().Button2->click();
            QVERIFY(!view->isVisible());
            QVERIFY(g.form().Memo2->isVisible());
            QVERIFY(g.question.pauseButton()->isVisible());
            checked = true;
        }));
        QVERIFY(checked);
        QCOMPARE(media.state(), QuestionMedia::State::None);
        QCOMPARE(g.recorder.count(), 0);

        QVERIFY(g.whileOpen(1, noneShown));
    }

    // Closed before the player has even loaded it, again and again: silent, no
    // box, and the next opening plays to its end.
    void closedAtOnce()
    {
        PictureGame g(mediaSchema());
        QVERIFY(g.set(1, "q_media", sample("clip.mp4")));
        QVERIFY(g.set(2, "q_media", sample("tone.mp3")));
        QuestionMedia &media = g.main.media();
        for (int i = 0; i < 5; ++i) {
            QVERIFY(g.whileOpen(0, [&] { QCOMPARE(media.state(), QuestionMedia::State::Playing); }));
            QCOMPARE(media.state(), QuestionMedia::State::None);
            g.pressKey(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(g.game().questionsLeft(), 2);
        }
        QSignalSpy ended(&media, &QuestionMedia::ended);
        QVERIFY(g.whileOpen(1, [&] { QVERIFY(ended.wait(playing)); }));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(g.recorder.count(), 0);
    }

    // The time for answering starts once the sound has been heard.
    void timerStartsAtTheEnd()
    {
        PictureGame g(mediaSchema());
        QVERIFY(g.set(1, "q_media", sample("tone.mp3")));
        g.main.countdown().setLength(30);
        QVERIFY(g.whileOpen(0, [&] {
            QCOMPARE(g.main.countdown().state(), Countdown::State::Idle);
            QTRY_COMPARE_WITH_TIMEOUT(g.main.media().state(), QuestionMedia::State::Ended, playing);
            QCOMPARE(g.main.countdown().state(), Countdown::State::Running);
        }));
        QCOMPARE(g.main.countdown().state(), Countdown::State::Idle);
    }

    // One box, and the question goes on with its text (and its picture).
    void unplayableGivesOneBox()
    {
        PictureGame g(mediaSchema());
        QVERIFY(g.set(1, "q_media", junk()));
        QVERIFY(g.whileOpen(0, [&] {
            QTRY_COMPARE_WITH_TIMEOUT(g.recorder.count(), 1, playing);
            QVERIFY(g.question.isVisible());
            QVERIFY2(g.recorder.texts().first().startsWith(QStringLiteral("Звук или видео вопроса не играется: ")),
                     qPrintable(g.recorder.texts().first()));
            QCOMPARE(g.recorder.boxes().first().kind, boxes::Kind::Error);
            QVERIFY(!g.question.mediaView()->isVisible());
            QVERIFY(!g.question.pauseButton()->isVisible());
            QVERIFY(g.form().Memo1->isVisible());
        }));
        QCOMPARE(g.recorder.count(), 1);
    }

    // One larger than the editor takes, stored by another program: not read,
    // one box, and the picture question shows its picture as it would without.
    void tooLargeIsNotRead()
    {
        PictureGame g(mediaSchema());
        QVERIFY(g.setPicture(1, picture(QSize(300, 200), Qt::red, "PNG")));
        QVERIFY(g.set(1, "q_img_first", 1));
        QByteArray large = sample("tone.mp3");
        large.resize(largestMediaBytes + 1, '\0');
        QVERIFY(g.set(1, "q_media", large));
        large = QByteArray();
        QVERIFY(g.whileOpen(0, [&] {
            QTRY_COMPARE(g.recorder.count(), 1);
            QCOMPARE(g.recorder.texts().first(), QStringLiteral("Звук или видео вопроса не играется: он больше 100 МБ (101 МБ)"));
            QCOMPARE(g.main.media().state(), QuestionMedia::State::Failed);
            QVERIFY(!g.question.mediaView()->isVisible());
            QVERIFY(!g.question.pauseButton()->isVisible());
            QVERIFY(g.ownImage()->isVisible());
        }));
        QCOMPARE(g.recorder.count(), 1);
    }

    // A picture question with a sound: the sound has the picture's place, the
    // picture comes with the answer.
    void pictureComesWithTheAnswer()
    {
        PictureGame g(mediaSchema());
        QVERIFY(g.setPicture(1, picture(QSize(300, 200), Qt::red, "PNG")));
        QVERIFY(g.set(1, "q_img_first", 1));
        QVERIFY(g.set(1, "q_media", sample("tone.ogg")));
        QVERIFY(g.whileOpen(0, [&] {
            QVERIFY(g.question.mediaView()->isVisible());
            QVERIFY(!g.ownImage()->isVisible());
            g.form().Button2->click();
            QVERIFY(!g.question.mediaView()->isVisible());
            QVERIFY(g.ownImage()->isVisible());
            QVERIFY(isRed(g.ownImage()->pixmap().toImage()));
        }));
    }

    // Two screens: the video on the room's, the host's window has the controls and how far.
    void videoOnTheRoomsScreen()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        TeamGame g({QStringLiteral("Совы")},
                   QStringLiteral("ALTER TABLE Questions ADD COLUMN q_media BLOB;\n") + threeQuestions());
        QCOMPARE(g.base.write(QStringLiteral("update Questions set q_media = ? where q_id = 1"), {sample("clip.webm")}), 1);
        RoomWindow *room = roomOn(g);
        QVERIFY(room);
        QVERIFY(g.whileOpen(g.button(0), [&] {
            QuestionWindow *roomView = room->questionView();
            QVERIFY(roomView->mediaView()->isVisible());
            QVERIFY(!roomView->pauseButton()->isVisible());
            QVERIFY(!g.question.mediaView()->isVisible());
            QVERIFY(g.question.pauseButton()->isVisible());
            QVERIFY(g.question.findChild<MediaView *>(QStringLiteral("MediaProgress"))->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(!g.main.media().frame().isNull(), playing);
            // The room sees the answer: the video gives it its place.
            g.question.form().Button2->click();
            QVERIFY(!roomView->mediaView()->isVisible());
            QVERIFY(roomView->form().Memo2->isVisible());
            g.question.close();
        }));
    }
};

QTEST_MAIN(TestMedia)
#include "tst_media.moc"
