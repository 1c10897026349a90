// "Правильный ответ" pressed on an open question window, to the painted
// picture: a question holding a JPEG of about 4 MB against one without a
// picture (the built-in portrait). Makes its own small base in a temporary
// folder. Prints the median of each over alternating rounds. The window has
// its layout's size, or the client size given (1920x1080: a projector).
//
//   bench_reveal [ROUNDS] [JPEG-BYTES] [WIDTHxHEIGHT]

#include "base/Connection.h"
#include "ui/Application.h"
#include "ui/Boxes.h"
#include "ui/QuestionWindow.h"
#include "ui_QuestionWindow.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRandomGenerator>
#include <QSize>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// A photograph-like JPEG near `target` bytes: smooth colour fields with noise,
// which JPEG cannot squeeze much.
QByteArray jpegOfAbout(qint64 target)
{
    // Tries up to four sizes. The JPEG's length grows roughly with the pixel count, so each side
    // is scaled by the square root of the missing factor: 2 MB against a target of 4 MB gives
    // ratio 2, and 2400 x 1800 becomes 3394 x 2545. A result within 8% ends the search; the fourth
    // is returned however far off it is.
    QSize size(2400, 1800);
    QByteArray bytes;
    for (int attempt = 0; attempt < 4; ++attempt) {
        QImage image(size, QImage::Format_RGB32);
        // The fixed seed repeats the same noise on every run and at every attempt, so runs with
        // the same target compare the same picture.
        QRandomGenerator random(7);
        for (int y = 0; y < size.height(); ++y) {
            // Format_RGB32 stores one 32-bit QRgb per pixel, which is what makes this cast valid.
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                const int n = int(random.bounded(64));
                // The mask wraps sums above 255: at the right edge of the first size, 254 + 63 =
                // 317 becomes 61.
                line[x] = qRgb((x * 255 / size.width() + n) & 255, (y * 255 / size.height() + n) & 255, (n * 3) & 255);
            }
        }
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 92);
        const double ratio = double(target) / double(bytes.size());
        if (std::abs(ratio - 1.0) < 0.08)
            break;
        size = QSize(int(size.width() * std::sqrt(ratio)), int(size.height() * std::sqrt(ratio)));
    }
    return bytes;
}

// Question 1 has no picture and question 2 holds the JPEG; main() reveals them by these ids. Each
// step runs only if the ones before it succeeded.
bool makeBase(const QString &path, const QByteArray &jpeg)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db,
                        "CREATE TABLE Questions (q_id INTEGER PRIMARY KEY AUTOINCREMENT, q_text TEXT,"
                        " category_id INTEGER, q_img BLOB, q_cost INTEGER, q_answer VARCHAR(255),"
                        " q_en INTEGER DEFAULT 1);"
                        "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer)"
                        " VALUES (1, 'Без картинки', 1, 100, 'Портрет')",
                        nullptr, nullptr, nullptr)
            == SQLITE_OK;
    // Starts null because a failure above skips the preparation, and sqlite3_finalize() accepts
    // null.
    sqlite3_stmt *insert = nullptr;
    // SQLITE_STATIC makes SQLite read the caller's bytes without copying them, so `jpeg` must stay
    // unchanged until the statement is finalized.
    ok = ok
        && sqlite3_prepare_v2(db,
                              "INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer)"
                              " VALUES (2, 'С картинкой', 1, ?, 200, 'Фото')",
                              -1, &insert, nullptr)
            == SQLITE_OK
        && sqlite3_bind_blob64(insert, 1, jpeg.constData(), sqlite3_uint64(jpeg.size()), SQLITE_STATIC) == SQLITE_OK
        && sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_finalize(insert);
    // The close stands before `ok` so that it also runs after a failure. With the statement not
    // yet finalized it would return SQLITE_BUSY.
    return sqlite3_close(db) == SQLITE_OK && ok;
}

// Marks the first paint of any of the window's picture boxes after arm().
class PaintWatch : public QObject
{
public:
    // Only labels that exist now are watched, which is why main() creates this after the window is
    // filled and shown.
    explicit PaintWatch(QWidget *window)
    {
        for (QLabel *label : window->findChildren<QLabel *>())
            label->installEventFilter(this);
    }
    // Call it once pending paints have been delivered, or one of those would be taken for the
    // reveal's.
    void arm() { painted = false; }
    bool painted = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(o, e);
    }
};

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 1, 2, 4, 9 gives 3.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    bool boxShown = false;
    boxes::setHandler([&boxShown](const boxes::Box &box) {
        std::fprintf(stderr, "bench_reveal: box: %s\n", qPrintable(box.text));
        boxShown = true;
        return boxes::Answer::Ok;
    });
    Application app(argc, argv);
    // Zero or text that is no number becomes one round, so the medians have at least one value
    // each.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const qint64 target = argc > 2 ? std::atoll(argv[2]) : 4 * 1024 * 1024;
    // A default QSize is invalid, and stays so unless the argument splits into exactly two parts
    // at 'x'; the window then keeps its own size.
    QSize client;
    if (argc > 3) {
        const QList<QByteArray> parts = QByteArray(argv[3]).split('x');
        if (parts.size() == 2)
            client = QSize(parts[0].toInt(), parts[1].toInt());
    }

    QTemporaryDir dir;
    const QByteArray jpeg = jpegOfAbout(target);
    if (!dir.isValid() || !makeBase(dir.filePath(QStringLiteral("base.mdb")), jpeg))
        return 1;
    // Has to come before connection.open(), which is given no path. `dir` is declared before the
    // connection and the window, so the folder is removed after both are gone.
    QDir::setCurrent(dir.path());

    Connection connection;
    connection.open();
    QuestionWindow window;
    window.fill(QStringLiteral("Вопрос - 100"), QStringLiteral("Текст"), QStringLiteral("Ответ"));
    if (client.isValid())
        window.resize(client);
    window.show();
    QCoreApplication::processEvents();
    PaintWatch watch(&window);

    std::vector<double> own, portrait;
    QElapsedTimer timer;
    // Filling the window and setting the picture stay outside the measured time. Their paints are
    // processed before arm(), so the clock covers revealAnswer() and the event loop up to the next
    // label paint.
    auto reveal = [&](qint64 id, std::vector<double> &into) {
        window.fill(QStringLiteral("Вопрос - 100"), QStringLiteral("Текст"), QStringLiteral("Ответ"));
        window.setPicture(&connection, id);
        QCoreApplication::processEvents();
        watch.arm();
        timer.start();
        window.revealAnswer();
        // A paint that never comes ends the wait after 5 s, and the round is recorded as about
        // 5000 ms.
        while (!watch.painted && timer.elapsed() < 5000)
            QCoreApplication::processEvents();
        into.push_back(double(timer.nsecsElapsed()) / 1e6);
    };
    // One of each first: the portrait's one-time decoding is not what is compared.
    reveal(1, portrait);
    reveal(2, own);
    // Drops the two warm-up values, leaving only the measured rounds in the medians.
    own.clear();
    portrait.clear();
    for (int r = 0; r < rounds; ++r) {
        // Even rounds start with the portrait and odd ones with the JPEG, so neither gains from
        // always going first and slow drift falls on both alike.
        if (r % 2) {
            reveal(2, own);
            reveal(1, portrait);
        } else {
            reveal(1, portrait);
            reveal(2, own);
        }
    }
    // Prints the length actually reached, which can differ from the one asked for.
    std::printf("jpeg_bytes=%lld\nown_ms=%.3f\nportrait_ms=%.3f\n", static_cast<long long>(jpeg.size()), median(own),
                median(portrait));
    // A box shown at any point turns the result into 2, though the times are still printed.
    return boxShown ? 2 : 0;
}
