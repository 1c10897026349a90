#include "ui/LongLines.h"
#include "ui/QuestionWindow.h"
#include "ui_QuestionWindow.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {
// Every paragraph of a box's text, as the box holds them.
QStringList blocks(const QPlainTextEdit *box)
{
    QStringList result;
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
        result << b.text();
    return result;
}

// Where each line of each paragraph starts, laying the paragraphs out first.
QList<QList<int>> lineStarts(const QPlainTextEdit *box)
{
    QList<QList<int>> result;
    QTextDocument *doc = box->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        doc->documentLayout()->blockBoundingRect(b);
        QList<int> starts;
        for (int i = 0; i < b.layout()->lineCount(); ++i)
            starts << b.layout()->lineAt(i).textStart();
        result << starts;
    }
    return result;
}

QString words(qsizetype size)
{
    QString text;
    while (text.size() < size)
        text += QStringLiteral("вопрос ");
    text.truncate(size);
    return text;
}
}

class TestLongText : public QObject
{
    Q_OBJECT
private slots:
    void cutsLongLines_data();
    void cutsLongLines();
    void longLineOpensWhole_data();
    void longLineOpensWhole();
    void normalTextLooksAsBefore_data();
    void normalTextLooksAsBefore();
};

void TestLongText::cutsLongLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString solid20(20, u'ж');
    QTest::newRow("short") << QStringLiteral("Кто рычит?") << QStringLiteral("Кто рычит?");
    QTest::newRow("at the limit") << solid20 << solid20;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("at a blank") << QStringLiteral("aaaa bbbb cccc dddd eeee ffff")
                                << QStringLiteral("aaaa bbbb cccc dddd \neeee ffff");
    QTest::newRow("after a hyphen") << QStringLiteral("aaaa bbbb cccccc-dddddddd")
                                    << QStringLiteral("aaaa bbbb cccccc-\ndddddddd");
    QTest::newRow("no place to wrap") << QString(45, u'ж') << solid20 + u'\n' + solid20 + u'\n' + QString(5, u'ж');
    // An accented letter is two units: the cut goes before the letter, not before its accent.
    const QString accented = QStringLiteral("е\u0301");
    QTest::newRow("combining marks") << accented.repeated(15) << accented.repeated(10) + u'\n' + accented.repeated(5);
    QTest::newRow("surrogate pairs") << QStringLiteral("𝔸").repeated(15)
                                     << QStringLiteral("𝔸").repeated(10) + u'\n' + QStringLiteral("𝔸").repeated(5);
    QTest::newRow("lines kept") << QStringLiteral("short\n") + QString(25, u'ж') + QStringLiteral("\n\nend\n")
                                << QStringLiteral("short\n") + solid20 + u'\n' + QString(5, u'ж')
                                       + QStringLiteral("\n\nend\n");
}

void TestLongText::cutsLongLines()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString cut = cutLongLines(text, 20);
    QCOMPARE(cut, expected);
    // Only line breaks were added.
    QCOMPARE(QString(cut).remove(u'\n'), QString(text).remove(u'\n'));
}

void TestLongText::longLineOpensWhole_data()
{
    QTest::addColumn<QString>("text");
    constexpr qsizetype tenMegabytes = 10 * 1000 * 1000;
    QTest::newRow("one unbroken run") << QString(tenMegabytes, u'ж');
    QTest::newRow("words") << words(tenMegabytes);
}

// A question of one very long line opens with all of its text, wrapped, and
// the answer's box scrolls through it.
void TestLongText::longLineOpensWhole()
{
    QFETCH(QString, text);
    QuestionWindow window;
    window.fill(QStringLiteral("Звери - 100"), text, text);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.revealAnswer();
    Ui::QuestionWindow &f = window.form();
    for (QPlainTextEdit *box : {f.Memo1, f.Memo2}) {
        const QStringList pieces = blocks(box);
        QVERIFY(pieces.size() > 2);
        QCOMPARE(pieces.last(), QString());  // the line break an append ends with
        for (const QString &piece : pieces)
            QVERIFY(piece.size() <= longestLine);
        QCOMPARE(pieces.join(QString()), text);
        QTextBlock first = box->document()->begin();
        box->document()->documentLayout()->blockBoundingRect(first);
        QVERIFY(first.layout()->lineCount() > 1);  // wrapped at the box's width
        QVERIFY(first.layout()->lineAt(0).naturalTextWidth() <= box->viewport()->width());
    }
    QScrollBar *bar = f.Memo2->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    QVERIFY(f.Memo2->cursorForPosition(QPoint(0, 0)).blockNumber() > 0);
}

void TestLongText::normalTextLooksAsBefore_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one line") << QStringLiteral("Кто рычит?") << QStringLiteral("Кто рычит?\n");
    QTest::newRow("several lines") << QStringLiteral("Первая строка\r\nВторая строка\rТретья\n")
                                   << QStringLiteral("Первая строка\nВторая строка\nТретья\n\n");
    QTest::newRow("a long paragraph") << words(3000) << words(3000) + u'\n';
    QTest::newRow("the longest line kept") << QString(longestLine, u'ж') << QString(longestLine, u'ж') + u'\n';
}

// Ordinary texts keep their paragraphs and wrap as a box given the text itself wraps it.
void TestLongText::normalTextLooksAsBefore()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QuestionWindow window;
    window.fill(QStringLiteral("Звери - 100"), text, text);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.revealAnswer();
    Ui::QuestionWindow &f = window.form();
    for (QPlainTextEdit *box : {f.Memo1, f.Memo2}) {
        QCOMPARE(box->toPlainText(), shown);
        QCOMPARE(box->blockCount(), int(shown.count(u'\n')) + 1);

        QPlainTextEdit reference;
        reference.setFont(box->font());
        reference.setVerticalScrollBarPolicy(box->verticalScrollBarPolicy());
        reference.setHorizontalScrollBarPolicy(box->horizontalScrollBarPolicy());
        reference.resize(box->size());
        reference.setPlainText(shown);
        reference.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reference));
        QCOMPARE(reference.viewport()->width(), box->viewport()->width());
        QCOMPARE(lineStarts(box), lineStarts(&reference));
    }
}

QTEST_MAIN(TestLongText)
#include "tst_longtext.moc"
