// The base's check in the background: damage that reads without an error is
// found and said once; a sound base says nothing; start-up never waits for it.

#include "BoxRecorder.h"
#include "TestBase.h"

#include "base/IntegrityCheck.h"
#include "ui/IntegrityReport.h"
#include "ui/MainWindow.h"
#include "ui/Startup.h"

#include <QDialog>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

using Verdict = IntegrityCheck::Result::Verdict;

namespace {
// Enough questions that their table spans many pages.
QString manyQuestions()
{
    QString sql = QStringLiteral("INSERT INTO Themes VALUES (3, 'Тема');\n"
                                 "INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
                                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)\n"
                                 "INSERT INTO Questions (q_text, category_id, q_cost, q_answer)\n"
                                 "SELECT 'Вопрос номер ' || i || ' ' || hex(randomblob(40)), 1, 100, 'Ответ' FROM n;\n");
    return TestBase::schema() + sql;
}

// Copies one leaf page of the questions table over the next, as a failing
// disk may: every page still looks like a page, so reading shows the copied
// rows twice and no error.
bool copyQuestionsPage(TestBase &base)
{
    const qint64 pageSize = base.scalar(QStringLiteral("pragma page_size")).toLongLong();
    const qint64 root = base.scalar(QStringLiteral("select rootpage from sqlite_master where name = 'Questions'"))
                            .toLongLong();
    QFile file(base.basePath());
    if (pageSize <= 0 || root < 2 || !file.open(QIODevice::ReadWrite))
        return false;
    file.seek((root - 1) * pageSize);
    const QByteArray page = file.read(pageSize);
    // An interior page of a table: its cells begin with their child page's number.
    if (page.size() != pageSize || uchar(page.at(0)) != 0x05 || qFromBigEndian<quint16>(page.constData() + 3) < 3)
        return false;
    const auto child = [&page](int cell) {
        const quint16 at = qFromBigEndian<quint16>(page.constData() + 12 + 2 * cell);
        return qint64(qFromBigEndian<quint32>(page.constData() + at));
    };
    file.seek((child(1) - 1) * pageSize);
    const QByteArray copied = file.read(pageSize);
    file.seek((child(2) - 1) * pageSize);
    if (file.write(copied) != pageSize)
        return false;
    // A change counted in the header, so open connections forget their pages.
    file.seek(24);
    char counter[4];
    qToBigEndian(qFromBigEndian<quint32>(file.read(4).constData()) + 1, counter);
    file.seek(24);
    file.write(counter, 4);
    file.seek(92);
    return file.write(counter, 4) == 4;
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}
}

class TestIntegrity : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data();
    void verdicts();
    void startUpSaysDamageOnce();
    void soundOrMissingBaseSaysNothing_data();
    void soundOrMissingBaseSaysNothing();
    void damageWaitsForTheModalWindowBeforeIt();
};

void TestIntegrity::verdicts_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<Verdict>("verdict");
    QTest::newRow("sound") << "" << Verdict::Sound;
    QTest::newRow("copied page") << "copy" << Verdict::Damaged;
    QTest::newRow("not a base") << "text" << Verdict::Damaged;
    QTest::newRow("no file") << "remove" << Verdict::NotChecked;
}

void TestIntegrity::verdicts()
{
    QFETCH(QString, damage);
    QFETCH(Verdict, verdict);
    TestBase base;
    base.create(manyQuestions());
    const QString path = base.basePath();
    if (damage == u"copy") {
        QVERIFY(copyQuestionsPage(base));
        // Read as it stands: rows repeated, and no error.
        const QVariant repeated = base.scalar(QStringLiteral("select count(q_text) - count(distinct q_id) from Questions"));
        QVERIFY2(repeated.isValid() && repeated.toInt() > 0, qPrintable(repeated.toString()));
    } else if (damage == u"text") {
        QVERIFY(!writeFile(path, QByteArray("Вопросы: не база, а текст.\n").repeated(200)).isEmpty());
    } else if (damage == u"remove") {
        QVERIFY(QFile::remove(path));
    }
    const QByteArray before = damage == u"remove" ? QByteArray() : fileHash(path);
    const IntegrityCheck::Result result = IntegrityCheck::check(path);
    QCOMPARE(result.verdict, verdict);
    QCOMPARE(result.path, path);
    QCOMPARE(result.details.isEmpty(), verdict == Verdict::Sound);
    // Read only: the file is as it was, and none is made.
    if (damage == u"remove")
        QVERIFY(!QFile::exists(path));
    else
        QCOMPARE(fileHash(path), before);
}

void TestIntegrity::startUpSaysDamageOnce()
{
    TestBase base;
    base.create(manyQuestions());
    QVERIFY(copyQuestionsPage(base));
    BoxRecorder boxes;
    std::optional<Windows> windows = makeWindows();
    QVERIFY(windows);
    // Start-up is over before the check has said anything; it waits for the
    // main window's first paint.
    QCOMPARE(boxes.count(), 0);
    QSignalSpy checked(windows->integrity.get(), &IntegrityReport::checked);
    QCoreApplication::processEvents();
    QVERIFY(!windows->integrity->started());
    windows->mainWindow->show();
    QVERIFY(checked.wait(20000));
    QCOMPARE(checked.first().first().value<IntegrityCheck::Result>().verdict, Verdict::Damaged);
    QCOMPARE(boxes.count(), 1);
    const boxes::Box box = boxes.boxes().first();
    QCOMPARE(box.kind, boxes::Kind::Error);
    QVERIFY2(box.text.contains(base.basePath()) && box.text.contains(QStringLiteral("повреждена"))
                 && box.text.contains(QStringLiteral("копию")),
             qPrintable(box.text));
    // Said, and nothing left that could say it again: the check ran once.
    QVERIFY(!windows->integrity->isWaiting());
    QCoreApplication::processEvents();
    QCOMPARE(checked.count(), 1);
    QCOMPARE(boxes.count(), 1);
}

void TestIntegrity::soundOrMissingBaseSaysNothing_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("sound") << true;
    QTest::newRow("missing") << false;
}

void TestIntegrity::soundOrMissingBaseSaysNothing()
{
    QFETCH(bool, present);
    TestBase base;
    if (present)
        base.create(manyQuestions());
    BoxRecorder boxes;
    std::optional<Windows> windows = makeWindows();
    QVERIFY(windows);
    const int atStart = boxes.count();
    QCOMPARE(atStart, present ? 0 : 4);
    QSignalSpy checked(windows->integrity.get(), &IntegrityReport::checked);
    windows->mainWindow->show();
    if (present) {
        QVERIFY(checked.wait(20000));
        QCOMPARE(checked.first().first().value<IntegrityCheck::Result>().verdict, Verdict::Sound);
    } else {
        // A base that did not open is not checked: its boxes have said it.
        QVERIFY(!checked.wait(300));
    }
    QCOMPARE(boxes.count(), atStart);
}

void TestIntegrity::damageWaitsForTheModalWindowBeforeIt()
{
    TestBase base;
    base.create(manyQuestions());
    QVERIFY(copyQuestionsPage(base));
    BoxRecorder boxes;
    std::optional<Windows> windows = makeWindows();
    QVERIFY(windows);
    // A question being played before the main window's first paint starts the check.
    windows->mainWindow->show();
    QDialog question;
    question.setModal(true);
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    QSignalSpy checked(windows->integrity.get(), &IntegrityReport::checked);
    QVERIFY(checked.wait(20000));
    QVERIFY(windows->integrity->isWaiting());
    QCOMPARE(boxes.count(), 0);
    question.hide();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, 5000);
    QCOMPARE(boxes.boxes().first().kind, boxes::Kind::Error);
}

QTEST_MAIN(TestIntegrity)
#include "tst_integrity.moc"
