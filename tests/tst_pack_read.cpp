/*
 * Builds small question packs as zip archives in a temporary directory, reads them back through
 * ZipReader and packReader::read, and compares the resulting Pack with what went in. The packs::
 * helpers produce content.xml and the archive; files in a Pack are member indices, so names and
 * bytes are looked up through the reader that opened the zip. Content that is dropped must show up
 * in pack.notes, while a pack refused as a whole must raise an error whose text errorOf hands
 * back. One test builds a Pack by hand instead, to check the theme names PackPlan makes. Notes and
 * messages are compared as Russian text, so rewording one means changing it here too.
 */
#include "PackFiles.h"
#include "TestBase.h"

#include "base/DataError.h"
#include "exchange/PackPlan.h"
#include "exchange/PackReader.h"
#include "exchange/ZipReader.h"

#include <QCryptographicHash>
#include <QTest>

#include <functional>

namespace {
using packs::round;
using packs::theme;

// Gives the name as the archive stores it, still escaped. A negative index means the question has
// no such file and yields a null string, so a failed comparison shows an empty name instead of
// looking up an index that does not exist.
QString member(const ZipReader &zip, const PackFile &file)
{
    return file.member < 0 ? QString() : zip.name(file.member);
}
}

// Packs read from their zips: both generations of content.xml, every kind of
// item, names escaped in the zip, and packs that are refused.
class TestPackRead : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The directory belongs to the test object, so files stay from one test function and data row
    // to the next. Tests either use a file name of their own or write the file again before
    // reading it. Names must be Latin-1; Cyrillic ones would be mangled.
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    // Covers one pack from end to end: two questions in an ordinary round and one in a final, with
    // expected values for the fields and for the complete list of notes.
    void readsVersion5()
    {
        // The first question has text, picture and sound in its question part, plus an HTML item
        // and a wrong answer that must be dropped. The second has a video, a picture given only in
        // the answer, a comment, and an image with isRef="False", which is a link and not a file
        // of the archive.
        const QString questions =
            packs::question(QStringLiteral("<params><param name=\"question\" type=\"content\">"
                                      "<item>Кто это</item><item type=\"text\">поёт?</item>"
                                      "<item type=\"image\" isRef=\"True\">кот 1.jpg</item>"
                                      "<item type=\"audio\" isRef=\"True\">песня.mp3</item>"
                                      "<item type=\"html\" isRef=\"True\">page.html</item>"
                                      "</param></params>"
                                      "<right><answer>Кот</answer><answer>Кошка</answer></right>"
                                      "<wrong><answer>Пёс</answer></wrong>"),
                       100, QStringLiteral("stake"))
            + packs::question(QStringLiteral("<info><comments>Из архива</comments></info>"
                                        "<params><param name=\"question\"><item type=\"video\" isRef=\"True\">клип.mp4</item>"
                                        "<item type=\"image\" isRef=\"False\">http://example.org/a.png</item></param>"
                                        "<param name=\"answer\"><item type=\"image\" isRef=\"True\">ответ.png</item></param>"
                                        "</params><right><answer>Клип</answer></right>"),
                         200);
        // The last argument of the second round marks it as final. Its only question has no params
        // at all, just a right answer, and must still be read, with its type turned into a kind.
        const QByteArray xml = packs::v5(round(QStringLiteral("Первый"), theme(QStringLiteral("Звери"), questions))
                                         + round(QStringLiteral("Финал"), theme(QStringLiteral("Итог"),
                                             packs::question(QStringLiteral("<right><answer>Да</answer></right>"), 0,
                                                        QStringLiteral("secretNoQuestion"))), true),
                                         QStringLiteral("Кошки"));
        // The zip escapes the names that content.xml gives as they are, or
        // parts its folders with a backslash.
        packs::write(path("v5.siq"), xml,
                     {{QStringLiteral("Images/%D0%BA%D0%BE%D1%82%201.jpg"), packs::jpeg('a')},
                      {QStringLiteral("Audio/песня.mp3"), packs::mp3('b')},
                      {QStringLiteral("Video/%D0%BA%D0%BB%D0%B8%D0%BF.mp4"), packs::mp4('c')},
                      {QStringLiteral("Images\\ответ.png"), packs::png('d')}});
        // The reader is kept in a variable because the pack holds only member indices; the checks
        // below need the same zip to turn them into names and bytes.
        const ZipReader zip(path("v5.siq"));
        const Pack pack = packReader::read(zip);
        QCOMPARE(pack.version, 5);
        QCOMPARE(pack.name, QStringLiteral("Кошки"));
        QCOMPARE(pack.rounds.size(), 2);
        QVERIFY(!pack.rounds[0].final);
        QVERIFY(pack.rounds[1].final);
        QCOMPARE(pack.rounds[1].themes[0].questions[0].kind, packKind::cat);

        const PackQuestion &first = pack.rounds[0].themes[0].questions[0];
        // The place is made of round, theme and the question's number within the theme, counted
        // from 1. The same words open each note about the question.
        QCOMPARE(first.where, QStringLiteral("раунд «Первый», тема «Звери», вопрос 1"));
        QCOMPARE(first.price, std::optional<qint64>(100));
        QCOMPARE(first.kind, packKind::stake);
        // An item without a type counts as text, just like type="text", and the two stay separate
        // entries in document order.
        QCOMPARE(first.texts, QStringList({QStringLiteral("Кто это"), QStringLiteral("поёт?")}));
        QCOMPARE(first.answers, QStringList({QStringLiteral("Кот"), QStringLiteral("Кошка")}));
        // content.xml says only "кот 1.jpg". The reader has to add the folder for images and match
        // the escaped name, yet the name it reports is the stored one.
        QCOMPARE(member(zip, first.picture), QStringLiteral("Images/%D0%BA%D0%BE%D1%82%201.jpg"));
        QVERIFY(first.pictureFirst);
        QCOMPARE(first.media.type, MediaType::Audio);
        // Comparing the bytes shows that the index leads to the right member; this name is stored
        // unescaped, unlike the picture's.
        QCOMPARE(zip.read(first.media.member), packs::mp3('b'));

        const PackQuestion &second = pack.rounds[0].themes[0].questions[1];
        QCOMPARE(second.texts, QStringList());
        QCOMPARE(second.media.type, MediaType::Video);
        QCOMPARE(member(zip, second.media), QStringLiteral("Video/%D0%BA%D0%BB%D0%B8%D0%BF.mp4"));
        // The picture comes from the answer param, and the stored name parts folder and file with
        // a backslash. It is found nonetheless, and since it does not belong to the question part,
        // pictureFirst is false.
        QCOMPARE(member(zip, second.picture), QStringLiteral("Images\\ответ.png"));
        QVERIFY(!second.pictureFirst);

        // The whole list is compared, so an extra note fails the test as well as a missing one.
        // Notes follow the order of the questions and, within each, the order of the elements: the
        // HTML item comes before the wrong answers.
        QCOMPARE(pack.notes, QStringList({
            QStringLiteral("раунд «Первый», тема «Звери», вопрос 1: HTML не переносится"),
            QStringLiteral("раунд «Первый», тема «Звери», вопрос 1: неверные ответы не переносятся"),
            QStringLiteral("раунд «Первый», тема «Звери», вопрос 2: комментарий не переносится"),
            QStringLiteral("раунд «Первый», тема «Звери», вопрос 2: файл по ссылке «http://example.org/a.png» не переносится"),
        }));
    }

    // In this format a question is a flat run of atoms. The marker atom parts question from
    // answer, and a leading @ refers to a file in the archive.
    void readsTheOlderGeneration()
    {
        // Question 1 has text and a video after the marker. The text is dropped with a note. The
        // video is dropped because the sound already fills the single media place; that is the
        // note expected even though клип.webm is not in the archive either. Question 2 names a
        // picture the archive lacks.
        const QString scenario = QStringLiteral(
            "<question price=\"300\"><type name=\"noRisk\"/><scenario>"
            "<atom>Слушайте</atom><atom type=\"say\">внимательно</atom>"
            "<atom type=\"voice\">@гимн.mp3</atom><atom type=\"image\">@флаг.png</atom>"
            "<atom type=\"marker\"/><atom type=\"text\">Это гимн</atom><atom type=\"video\">@клип.webm</atom>"
            "</scenario><right><answer>Гимн</answer></right></question>"
            "<question price=\"400\"><scenario><atom type=\"marker\"/><atom type=\"image\">@нет.jpg</atom></scenario>"
            "<right><answer>Ничего</answer></right></question>");
        // One file name is stored escaped and the other as it is, so both forms are looked up for
        // this generation too.
        packs::write(path("old.siq"), packs::old(round(QStringLiteral("Р"), theme(QStringLiteral("Музыка"), scenario))),
                     {{QStringLiteral("Audio/%D0%B3%D0%B8%D0%BC%D0%BD.mp3"), packs::mp3('g')},
                      {QStringLiteral("Images/флаг.png"), packs::png('f')}});
        const ZipReader zip(path("old.siq"));
        const Pack pack = packReader::read(zip);
        QCOMPARE(pack.version, 3);
        const PackQuestion &q = pack.rounds[0].themes[0].questions[0];
        QCOMPARE(q.kind, packKind::noRisk);
        QCOMPARE(q.texts, QStringList({QStringLiteral("Слушайте"), QStringLiteral("внимательно")}));
        QCOMPARE(q.media.type, MediaType::Audio);
        QCOMPARE(zip.read(q.media.member), packs::mp3('g'));
        QCOMPARE(zip.read(q.picture.member), packs::png('f'));
        QVERIFY(q.pictureFirst);
        QCOMPARE(q.answers, QStringList(QStringLiteral("Гимн")));
        // The note on the missing picture gives the folder and name that were looked for,
        // "Images/нет.jpg", not the bare name from the atom.
        QCOMPARE(pack.notes, QStringList({
            QStringLiteral("раунд «Р», тема «Музыка», вопрос 1: текст на экране ответа не переносится"),
            QStringLiteral("раунд «Р», тема «Музыка», вопрос 1: второй звук или видео не переносится"),
            QStringLiteral("раунд «Р», тема «Музыка», вопрос 2: файла «Images/нет.jpg» нет в пакете"),
        }));
    }

    // Each row gives a type name, the kind it must become and whether a note is due. A type the
    // reader does not know is no error: the question is kept as an ordinary one and the note tells
    // of it.
    void typesBecomeKinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("noted");
        QTest::newRow("none") << QString() << packKind::ordinary << false;
        QTest::newRow("simple") << QStringLiteral("simple") << packKind::ordinary << false;
        QTest::newRow("stake") << QStringLiteral("stake") << packKind::stake << false;
        QTest::newRow("stakeAll") << QStringLiteral("stakeAll") << packKind::stake << false;
        QTest::newRow("secret") << QStringLiteral("secret") << packKind::cat << false;
        QTest::newRow("secretPublicPrice") << QStringLiteral("secretPublicPrice") << packKind::cat << false;
        QTest::newRow("secretNoQuestion") << QStringLiteral("secretNoQuestion") << packKind::cat << false;
        QTest::newRow("noRisk") << QStringLiteral("noRisk") << packKind::noRisk << false;
        QTest::newRow("forAll") << QStringLiteral("forAll") << packKind::ordinary << true;
        // Type names are matched with their case, so "Stake" is as unknown as "forAll".
        QTest::newRow("Stake, other case") << QStringLiteral("Stake") << packKind::ordinary << true;
    }
    void typesBecomeKinds()
    {
        QFETCH(QString, type);
        QFETCH(int, kind);
        QFETCH(bool, noted);
        // As an attribute (version 5) and as a type element (the older generation).
        const QString typeElement = type.isEmpty() ? QString() : QStringLiteral("<type name=\"%1\"/>").arg(type);
        const QByteArray v5 = packs::v5(round(QStringLiteral("Р"), theme(QStringLiteral("Т"),
            packs::question(QStringLiteral("<right/>"), 100, type))));
        const QByteArray old = packs::old(round(QStringLiteral("Р"), theme(QStringLiteral("Т"),
            QStringLiteral("<question price=\"1\">%1<right/></question>").arg(typeElement))));
        // Both generations must give the same kind and notes. The reader is a temporary that is
        // gone at the end of its statement, before the next pass writes kind.siq again; kind and
        // notes can be checked without it.
        for (const QByteArray &xml : {v5, old}) {
            packs::write(path("kind.siq"), xml);
            const Pack pack = packReader::read(ZipReader(path("kind.siq")));
            QCOMPARE(pack.rounds[0].themes[0].questions[0].kind, kind);
            // QCOMPARE leaves the function on a mismatch, so notes[0] below is reached only when
            // there is exactly one note.
            QCOMPARE(pack.notes.size(), noted ? 1 : 0);
            if (noted)
                QCOMPARE(pack.notes[0], QStringLiteral("раунд «Р», тема «Т», вопрос 1: тип «%1» сыгран как обычный вопрос").arg(type));
        }
    }

    // What the rounds are called in the base: the pack's name and the round's.
    void roundsNameThemes_data()
    {
        QTest::addColumn<QString>("pack");
        QTest::addColumn<QStringList>("rounds");
        QTest::addColumn<QStringList>("themes");
        // With a single round the pack's name is enough, and the round's own name is left out.
        QTest::newRow("one round") << QStringLiteral("Кино") << QStringList{QStringLiteral("Первый")}
                                   << QStringList{QStringLiteral("Кино")};
        // Spaces around the pack's name are trimmed before it is joined to each round's name, so "
        // Кино " and "Финал" give "Кино — Финал".
        QTest::newRow("two") << QStringLiteral(" Кино ") << QStringList{QStringLiteral("Первый"), QStringLiteral("Финал")}
                             << QStringList{QStringLiteral("Кино — Первый"), QStringLiteral("Кино — Финал")};
        QTest::newRow("no pack name") << QString() << QStringList{QStringLiteral("Первый"), QStringLiteral("Второй")}
                                      << QStringList{QStringLiteral("Первый"), QStringLiteral("Второй")};
        // A round name that is empty or only spaces is replaced by "Раунд" and the round's number,
        // counted from 1.
        QTest::newRow("rounds without names") << QStringLiteral("Кино") << QStringList{QString(), QStringLiteral(" ")}
                                              << QStringList{QStringLiteral("Кино — Раунд 1"), QStringLiteral("Кино — Раунд 2")};
        // Even a single round falls back to its number when the pack has no name, so the theme is
        // not left nameless.
        QTest::newRow("no names at all") << QString() << QStringList{QString()} << QStringList{QStringLiteral("Раунд 1")};
    }
    void roundsNameThemes()
    {
        QFETCH(QString, pack);
        QFETCH(QStringList, rounds);
        QFETCH(QStringList, themes);
        // PackPlan needs only the Pack, so no archive is written. Each round gets one theme with
        // one default question, which is why the planned question count must equal the number of
        // rounds.
        Pack source;
        source.name = pack;
        for (const QString &name : rounds)
            source.rounds.append({name, false, {PackTheme{QStringLiteral("Т"), {PackQuestion{}}}}});
        const PackPlan plan(source, PackColumns{});
        QStringList names;
        for (const PlannedTheme &theme : plan.themes)
            names << theme.name;
        QCOMPARE(names, themes);
        QCOMPARE(plan.questions, int(rounds.size()));
    }

    // Packs that are refused whole, with the message that says why.
    void refusesHostilePacks_data()
    {
        // The expected message is compared whole, so a row fails if its pack is refused for a
        // different reason than the one it is about.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QList<packs::Member>>("members");
        QTest::addColumn<QString>("message"); // "{pack}" stands for the pack's path

        // A valid content.xml without rounds. The rows that use it can be refused only because of
        // their extra member.
        const QByteArray fine = packs::v5(QString());
        // Both markers are filled by one arg() call, which replaces them in a single pass, so the
        // "%2E" inside a member name is not taken for a place marker.
        const QString outside = QStringLiteral("Пакет «%1» не принят: имя файла «%2» указывает за пределы пакета");
        auto row = [](const char *name, const QByteArray &xml, const QList<packs::Member> &members, const QString &message) {
            QTest::newRow(name) << xml << members << message;
        };
        row("climbing", fine, {{QStringLiteral("Images/../../evil.sh"), "x"}},
            outside.arg(QStringLiteral("{pack}"), QStringLiteral("Images/../../evil.sh")));
        // The check has to look at the unescaped name, where %2E in either letter case is a dot.
        // The message still shows the name as stored.
        row("climbing when unescaped", fine, {{QStringLiteral("Images/%2E%2E/%2e%2e/evil.sh"), "x"}},
            outside.arg(QStringLiteral("{pack}"), QStringLiteral("Images/%2E%2E/%2e%2e/evil.sh")));
        row("climbing by backslash", fine, {{QStringLiteral("..\\evil.sh"), "x"}},
            outside.arg(QStringLiteral("{pack}"), QStringLiteral("..\\evil.sh")));
        row("absolute", fine, {{QStringLiteral("/etc/evil"), "x"}},
            outside.arg(QStringLiteral("{pack}"), QStringLiteral("/etc/evil")));
        row("a drive", fine, {{QStringLiteral("C:/evil"), "x"}}, outside.arg(QStringLiteral("{pack}"), QStringLiteral("C:/evil")));
        // 4 MB of zeros deflates to a few kilobytes, far beyond 100 to 1, while staying well under
        // the 100 MB limit on size. So it is the ratio that refuses this pack.
        row("packed too well", fine,
            {{QStringLiteral("Audio/bomb.mp3"), QByteArray(4 * 1024 * 1024, '\0'), ZipWriter::Packing::Deflate}},
            QStringLiteral("Пакет «{pack}» не принят: файл «Audio/bomb.mp3» в нём сжат больше чем в 100 раз"));
        // The empty XML makes the test leave content.xml out. The member "Content.xml" does not
        // stand in for it, because the name is matched with its case.
        row("no content.xml", QByteArray(), {{QStringLiteral("Content.xml"), "<package/>"}},
            QStringLiteral("Файл «{pack}» — не пакет вопросов: в нём нет content.xml"));

        // For content.xml that cannot be read. The line number is part of the expected message, so
        // adding or removing a \n in a row's XML changes the number it must give.
        auto xmlRow = [&](const char *name, const QByteArray &xml, int line, const QString &why) {
            row(name, xml, {}, QStringLiteral("Пакет «{pack}»: content.xml не читается, строка %1: %2").arg(line).arg(why));
        };
        xmlRow("entities of a DTD",
               "<?xml version=\"1.0\"?>\n<!DOCTYPE package [\n<!ENTITY a \"aaaaaaaaaa\">\n"
               "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n"
               "<package name=\"&c;\" version=\"5\"/>\n",
               6, QStringLiteral("объявление DTD не допускается"));
        xmlRow("an outside entity",
               "<?xml version=\"1.0\"?>\n<!DOCTYPE package [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
               "<package name=\"&x;\" version=\"5\"/>\n",
               2, QStringLiteral("объявление DTD не допускается"));
        xmlRow("not well formed", "<?xml version=\"1.0\"?>\n<package name=\"П\" version=\"5\">\n<rounds>\n</package>\n", 4,
               QStringLiteral("Opening and ending tag mismatch."));
        xmlRow("cut short", "<?xml version=\"1.0\"?>\n<package name=\"П\" version=\"5\">\n<rounds>", 3,
               QStringLiteral("Premature end of document."));
        xmlRow("another root", "<?xml version=\"1.0\"?>\n<html/>\n", 2, QStringLiteral("корневой элемент «html», а не package"));
        // The version is checked on the root element, before any rounds are needed; the message
        // quotes the attribute as it was written.
        xmlRow("another version", "<?xml version=\"1.0\"?>\n<package name=\"П\" version=\"7\"/>\n", 2,
               QStringLiteral("версия формата «7» не поддерживается (читаются версия 5 и прежняя, 3)"));
        xmlRow("an undeclared entity", "<?xml version=\"1.0\"?>\n<package name=\"&zz;\" version=\"5\"/>\n", 2,
               QStringLiteral("Entity 'zz' not declared."));
    }
    // Writes the archive with ZipWriter directly, since the rows need control over the packing of
    // a member and over whether content.xml is there at all.
    void refusesHostilePacks()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QList<packs::Member>, members);
        QFETCH(QString, message);
        const QString pack = path("hostile.siq");
        ZipWriter zip(pack);
        if (!xml.isEmpty())
            zip.add(QStringLiteral("content.xml"), xml);
        for (const packs::Member &m : members)
            zip.add(m.name, m.bytes, m.packing);
        zip.commit();
        // Opening and reading both happen inside the lambda, so a row passes whichever of the two
        // steps raises the expected error. The path is put in for {pack} only here, where the file
        // is chosen.
        QCOMPARE(errorOf([&] { packReader::read(ZipReader(pack)); }), message.replace(QStringLiteral("{pack}"), pack));
    }

    void refusesWhatIsNoZip()
    {
        const QString file = path("text.siq");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("theme,category\n");
        // Closing flushes QFile's buffer; without it the reader could find an empty file.
        f.close();
        // The braces matter: ZipReader(file); as a statement would declare a new variable called
        // file instead of opening the path. Only the start of the message is compared, as the
        // bracket goes on with the zip failure's own details.
        QVERIFY(errorOf([&] { ZipReader{file}; }).startsWith(QStringLiteral("Файл «%1» — не пакет вопросов (не читается как zip: ").arg(file)));
        // A missing file gets the message about opening, not the one about being no pack.
        QCOMPARE(errorOf([&] { ZipReader{path("missing.siq")}; }),
                 QStringLiteral("Не удалось открыть файл «%1»: нет такого файла или папки").arg(path("missing.siq")));
    }

    // Sizes the zip gives: above the limit refused at opening; one that
    // the bytes belie refused when the member is read.
    void refusesSizesBeyondTheLimitOrUntrue()
    {
        // The member really holds 1000 bytes. The two variants below are copies of this archive in
        // which only the size it states differs.
        const QString file = path("sizes.siq");
        packs::write(file, packs::v5(QString()), {{QStringLiteral("Video/v.mp4"), QByteArray(1000, 'v')}});
        const QByteArray bytes = fileContents(file);

        QFile big(path("big.siq"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // One byte over the limit: 100 × 1024 × 1024 + 1 = 104857601. The file on disk stays
        // small, so the refusal must rest on the stated size, without unpacking anything.
        big.write(packs::withUnpackedSize(bytes, "Video/v.mp4", 100 * 1024 * 1024 + 1));
        big.close();
        QCOMPARE(errorOf([&] { ZipReader{big.fileName()}; }),
                 QStringLiteral("Пакет «%1» не принят: файл «Video/v.mp4» в нём больше 100 МБ").arg(big.fileName()));

        QFile small(path("small.siq"));
        QVERIFY(small.open(QIODevice::WriteOnly));
        small.write(packs::withUnpackedSize(bytes, "Video/v.mp4", 10));
        small.close();
        // Opened outside errorOf, because a stated size of 10 is within the limit and opening must
        // succeed. size() repeats that 10, and the mismatch with the 1000 real bytes comes out
        // only in read().
        const ZipReader zip(small.fileName());
        QCOMPARE(zip.size(zip.find(QStringLiteral("Video/v.mp4"))), 10);
        QVERIFY(errorOf([&] { zip.read(zip.find(QStringLiteral("Video/v.mp4"))); })
                    .startsWith(QStringLiteral("Пакет «%1» не принят: файл «Video/v.mp4» повреждён").arg(small.fileName())));
    }

    void refusesTooManyQuestions()
    {
        // Texts that differ as real ones do: the same text over and over
        // would pack better than a pack may.
        QString questions;
        // The <= makes one question more than the maximum, 50001 for a limit of 50000, the
        // smallest pack that must be refused.
        for (int i = 0; i <= packReader::maxQuestions; ++i) {
            // Hashing the counter gives 32 hex digits that differ from question to question yet
            // are the same on each run, so the size of the archive does not vary.
            const QByteArray text = QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Md5).toHex();
            questions += QStringLiteral("<question price=\"1\"><params><param name=\"question\"><item>%1</item></param>"
                                        "</params><right/></question>").arg(QString::fromLatin1(text));
        }
        packs::write(path("many.siq"), packs::v5(round(QStringLiteral("Р"), theme(QStringLiteral("Т"), questions))));
        // The questions are joined without line breaks, so they share one line of content.xml, and
        // that is the line the error names.
        QCOMPARE(errorOf([&] { packReader::read(ZipReader(path("many.siq"))); }),
                 QStringLiteral("Пакет «%1»: content.xml не читается, строка 3: в пакете больше 50000 вопросов")
                     .arg(path("many.siq")));
    }
};

// Runs with a QCoreApplication and needs no display, as these tests deal only with files and data.
// The .moc include has to follow because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPackRead)
#include "tst_pack_read.moc"
