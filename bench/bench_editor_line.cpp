// The editor moved onto a question whose text is one long line: the time from
// the move to the text box's next paint, for each of the given questions, and
// the same move back onto a short question. The base (base.mdb in the current
// folder) is made here: question 1 is short, question 2 has CHARS characters
// of words ("words") or of one unbroken run ("solid") without a line break.
//
//   bench_editor_line CHARS [words|solid] [latin|cyrillic]

#include "base/Connection.h"
#include "base/Table.h"
#include "ui/DbMemo.h"
#include "ui/EditorWindow.h"
#include "ui_EditorWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>

namespace {
QString longLine(qsizetype size, bool words, bool latin)
{
    const QChar letter = latin ? u'x' : u'ж';
    if (!words)
        return QString(size, letter);
    const QString word = latin ? QStringLiteral("question ") : QStringLiteral("вопрос ");
    QString text;
    text.reserve(size + word.size());
    while (text.size() < size)
        text += word;
    text.truncate(size);
    return text;
}

bool makeBase(const QString &text)
{
    QFile::remove(QStringLiteral("base.mdb"));
    QFile sample(QStringLiteral(TARVELLA_SAMPLE_SQL));
    if (!sample.open(QIODevice::ReadOnly))
        return false;
    sqlite3 *db = nullptr;
    if (sqlite3_open("base.mdb", &db) != SQLITE_OK)
        return false;
    bool ok = sqlite3_exec(db, sample.readAll().constData(), nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_exec(db, "DELETE FROM Questions", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO Questions (q_id, q_text, category_id, q_cost) VALUES (?, ?, 1, 100)",
                                  -1, &insert, nullptr) == SQLITE_OK;
    for (int id = 1; ok && id <= 2; ++id) {
        const QByteArray utf8 = (id == 1 ? QStringLiteral("Кто?") : text).toUtf8();
        sqlite3_bind_int(insert, 1, id);
        sqlite3_bind_text(insert, 2, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return ok;
}

// Counts the paints of one widget.
class Paints : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_editor_line CHARS [words|solid] [latin|cyrillic]\n");
        return 2;
    }
    const qsizetype size = std::atoll(argv[1]);
    const bool words = argc < 3 || std::strcmp(argv[2], "solid") != 0;
    const bool latin = argc >= 4 && std::strcmp(argv[3], "latin") == 0;
    const QString text = longLine(size, words, latin);
    if (!makeBase(text)) {
        std::fprintf(stderr, "bench_editor_line: cannot make base.mdb here\n");
        return 1;
    }

    Connection connection;
    EditorWindow editor(connection);
    Ui::EditorWindow &ui = editor.form();
    editor.show();
    QCoreApplication::processEvents();
    Paints paints;
    ui.DBMemo1->viewport()->installEventFilter(&paints);

    // Onto the long question, back onto the short one, onto the long one again.
    double ms[3] = {};
    double moveMs[3] = {};
    for (int step = 0; step < 3; ++step) {
        const int before = paints.count;
        QElapsedTimer timer;
        timer.start();
        editor.questionTable.setRecNo(step == 1 ? 0 : 1);
        moveMs[step] = msSince(timer);
        while (paints.count == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ms[step] = msSince(timer);
    }
    // The text box holds the text whole, as stored.
    const bool same = ui.DBMemo1->text() == text;
    std::printf("chars=%lld kind=%s letters=%s onto_long_ms=%.1f back_ms=%.1f onto_long_again_ms=%.1f whole=%s"
                " (of which the move itself: %.1f %.1f %.1f ms)\n",
                qlonglong(size), words ? "words" : "solid", latin ? "latin" : "cyrillic", ms[0], ms[1], ms[2],
                same ? "yes" : "NO", moveMs[0], moveMs[1], moveMs[2]);
    return 0;
}
