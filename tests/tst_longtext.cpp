#include "TestBase.h"

#include "base/Connection.h"
#include "base/Table.h"
#include "ui/DbMemo.h"
#include "ui/LongLines.h"
#include "ui/QuestionWindow.h"
#include "ui_QuestionWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <optional>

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
    void editorHoldsALongLineInPieces_data();
    void editorHoldsALongLineInPieces();
    void editsAcrossPiecesKeepTheTextExact();
};

namespace {
// The editor's question text box over a base whose question 2 has `text`;
// question 1 is short.
struct EditorText
{
    TestBase base;
    std::optional<Connection> connection;
    std::optional<Table> table;
    QWidget window;
    DbMemo *memo = new DbMemo(&window);

    explicit EditorText(const QString &text)
    {
        QString literal = text;
        literal.replace(u'\'', QStringLiteral("''"));
        literal.replace(QStringLiteral("\r"), QStringLiteral("' || char(13) || '"));
        literal.replace(QStringLiteral("\n"), QStringLiteral("' || char(10) || '"));
        base.create(TestBase::schema()
                    + QStringLiteral("INSERT INTO Questions (q_id, q_text, category_id) VALUES (1, 'Кто?', 1);\n"
                                     "INSERT INTO Questions (q_id, q_text, category_id) VALUES (2, '%1', 1);\n")
                          .arg(literal));
        connection.emplace();
        table.emplace(*connection, QStringLiteral("tbQuest"), QStringLiteral("Questions"));
        window.resize(800, 400);
        memo->setGeometry(456, 80, 313, 89);
        memo->setTable(&*table, QStringLiteral("q_text"));
        table->open();
    }
    ~EditorText()
    {
        delete memo;
        table.reset();
    }
    bool show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window) && (memo->setFocus(), memo->hasFocus());
    }
    QString stored()
    {
        return base.scalar(QStringLiteral("SELECT q_text FROM Questions WHERE q_id = 2")).toString();
    }
    qint64 storedBytes()
    {
        return base.scalar(QStringLiteral("SELECT length(CAST(q_text AS BLOB)) FROM Questions WHERE q_id = 2"))
            .toLongLong();
    }
    // Puts the cursor at `offset` within block `block`.
    void place(int block, int offset)
    {
        QTextCursor cursor(memo->document()->findBlockByNumber(block));
        cursor.setPosition(cursor.position() + offset);
        memo->setTextCursor(cursor);
    }
};

// Where each block of a box that holds one line in pieces starts in that line.
qsizetype lineOffset(const QPlainTextEdit *box, int block)
{
    qsizetype offset = 0;
    for (int i = 0; i < block; ++i)
        offset += box->document()->findBlockByNumber(i).text().size();
    return offset;
}
}

void TestLongText::editorHoldsALongLineInPieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a million letters") << QString(1000 * 1000, u'ж');
    QTest::newRow("latin words") << QStringLiteral("question ").repeated(40000);
    QTest::newRow("two long lines") << QString(30000, u'a') + u'\n' + words(25000) + u'\n';
    QTest::newRow("windows breaks") << QString(25000, u'b') + QStringLiteral("\r\n\r\n") + QString(25000, u'c');
    QTest::newRow("pairs and marks") << QStringLiteral("😀e\u0301").repeated(9000);
}

// Moving onto a question of a very long line gives the box pieces it lays out
// one at a time; the text stays whole, and a move back shows the short one.
void TestLongText::editorHoldsALongLineInPieces()
{
    QFETCH(QString, text);
    EditorText e(text);
    QVERIFY(e.show());
    QCOMPARE(e.memo->text(), QStringLiteral("Кто?"));
    e.table->setRecNo(1);
    QCOMPARE(e.memo->text(), text);
    QVERIFY(e.memo->blockCount() > 2);
    for (QTextBlock b = e.memo->document()->begin(); b.isValid(); b = b.next())
        QVERIFY2(b.length() <= longestLine + 1, qPrintable(QString::number(b.length())));
    QCOMPARE(e.memo->wordWrapMode(), QTextOption::WrapAnywhere);

    e.table->setRecNo(0);
    QCOMPARE(e.memo->text(), QStringLiteral("Кто?"));
    QCOMPARE(e.memo->blockCount(), 1);
    QCOMPARE(e.memo->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    e.table->setRecNo(1);
    QCOMPARE(e.memo->text(), text);

    // Posted without a change: the base keeps its bytes.
    const qint64 bytes = e.storedBytes();
    QTest::keyClick(e.memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(e.memo, Qt::Key_X);
    QTest::keyClick(e.memo, Qt::Key_Backspace);
    e.table->post();
    QCOMPARE(e.stored(), text);
    QCOMPARE(e.storedBytes(), bytes);
}

// Typing, Enter, Backspace, Delete and a paste where the pieces meet change the
// text exactly as they would in one line: no break appears or goes unasked.
void TestLongText::editsAcrossPiecesKeepTheTextExact()
{
    const QString text = QString(60000, u'ж');
    EditorText e(text);
    QVERIFY(e.show());
    e.table->setRecNo(1);
    QVERIFY(e.memo->blockCount() >= 6);
    QString expected = text;

    // A letter at the start of the second piece.
    e.place(1, 0);
    qsizetype at = lineOffset(e.memo, 1);
    QTest::keyClick(e.memo, Qt::Key_Q);
    expected.insert(at, u'q');
    QCOMPARE(e.memo->text(), expected);

    // Backspace at the start of the third piece takes the letter before it.
    e.place(2, 0);
    at = lineOffset(e.memo, 2);
    QTest::keyClick(e.memo, Qt::Key_Backspace);
    expected.remove(at - 1, 1);
    QCOMPARE(e.memo->text(), expected);

    // Delete at the end of the fourth piece takes the letter after it.
    const int fourth = e.memo->document()->findBlockByNumber(3).text().size();
    e.place(3, fourth);
    at = lineOffset(e.memo, 3) + fourth;
    QTest::keyClick(e.memo, Qt::Key_Delete);
    expected.remove(at, 1);
    QCOMPARE(e.memo->text(), expected);

    // Enter in the middle of the fifth piece is a line break of the text.
    e.place(4, 100);
    at = lineOffset(e.memo, 4) + 100;
    QTest::keyClick(e.memo, Qt::Key_Return);
    expected.insert(at, u'\n');
    QCOMPARE(e.memo->text(), expected);

    // A pasted line break is one too; after the break the text goes on as before.
    const int block = e.memo->textCursor().blockNumber() + 1;
    e.place(block, 10);
    QApplication::clipboard()->setText(QStringLiteral("один\nдва"));
    QTest::keySequence(e.memo, QKeySequence::Paste);
    QVERIFY(e.memo->text().contains(QStringLiteral("один\nдва")));
    QCOMPARE(e.memo->text().remove(QStringLiteral("один\nдва")), expected);
    expected = e.memo->text();

    // Undone, the paste goes whole.
    QTest::keySequence(e.memo, QKeySequence::Undo);
    QCOMPARE(e.memo->text(), QString(expected).remove(QStringLiteral("один\nдва")));
    QTest::keySequence(e.memo, QKeySequence::Redo);
    QCOMPARE(e.memo->text(), expected);

    e.table->post();
    QCOMPARE(e.stored(), expected);
    QCOMPARE(e.storedBytes(), expected.toUtf8().size());
    QCOMPARE(expected.count(u'\n'), 2);
}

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
