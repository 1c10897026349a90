// The question window opened with one long line of text and answer: the time
// from filling it to its first paint, then the time to reveal the answer and
// paint it. The text is either words ("words") or one unbroken run of letters
// ("solid"), of the given number of characters.
//
//   bench_question CHARS [words|solid]

#include "ui/QuestionWindow.h"
#include "ui_QuestionWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <cstdio>
#include <cstring>

namespace {
QString longLine(qsizetype size, bool words)
{
    if (!words)
        return QString(size, u'ж');
    const QString word = QStringLiteral("вопрос ");
    QString text;
    text.reserve(size + word.size());
    while (text.size() < size)
        text += word;
    text.truncate(size);
    return text;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_question CHARS [words|solid]\n");
        return 2;
    }
    const qsizetype size = std::atoll(argv[1]);
    const bool words = argc < 3 || std::strcmp(argv[2], "solid") != 0;
    const QString text = longLine(size, words);

    QuestionWindow window;
    window.form();
    QElapsedTimer timer;
    timer.start();
    window.fill(QStringLiteral("Звери - 100"), text, text);
    window.show();
    window.repaint();
    QCoreApplication::processEvents();
    const double openMs = msSince(timer);

    timer.start();
    window.revealAnswer();
    window.repaint();
    QCoreApplication::processEvents();
    const double revealMs = msSince(timer);

    std::printf("chars=%lld kind=%s open_ms=%.1f reveal_ms=%.1f\n", qlonglong(size), words ? "words" : "solid",
                openMs, revealMs);
    return 0;
}
