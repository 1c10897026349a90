// Makes a large question base for the benchmarks, in one transaction.
//
//   make-big-base [--out FILE] [--questions Q] [--categories C] [--themes T]
//                 [--text-bytes N] [--blob-bytes N] [--no-indexes]
//
// Theme 3 ("Варконий") gets exactly 7 categories, spread evenly through the
// Categories table; the others go round the remaining themes. Question i
// belongs to category 1 + i % C, so every category's questions are scattered
// through the Questions table, as a base filled over years would have them.
// Each category needs at least 7 questions (Q >= 7 C); ranks 0 to 8 of a
// category are enabled, every tenth is not. q_text is about N bytes of UTF-8
// text, q_img N bytes of binary data (none when 0).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Options
{
    QString out = QStringLiteral("base.mdb");
    qint64 questions = 100000;
    qint64 categories = 10000;
    int themes = 10;
    int textBytes = 100;
    int blobBytes = 0;
    bool indexes = true;
};

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "make-big-base: %s\n", qPrintable(message));
    std::exit(1);
}

Options parse(const QStringList &args)
{
    Options o;
    auto number = [&](qsizetype &i) {
        if (i + 1 >= args.size())
            fail(QStringLiteral("%1 needs a value").arg(args[i]));
        bool ok = false;
        const qint64 n = args[++i].toLongLong(&ok);
        if (!ok || n < 0)
            fail(QStringLiteral("bad value for %1: %2").arg(args[i - 1], args[i]));
        return n;
    };
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--out") && i + 1 < args.size())
            o.out = args[++i];
        else if (a == QLatin1String("--questions"))
            o.questions = number(i);
        else if (a == QLatin1String("--categories"))
            o.categories = number(i);
        else if (a == QLatin1String("--themes"))
            o.themes = int(number(i));
        else if (a == QLatin1String("--text-bytes"))
            o.textBytes = int(number(i));
        else if (a == QLatin1String("--blob-bytes"))
            o.blobBytes = int(number(i));
        else if (a == QLatin1String("--no-indexes"))
            o.indexes = false;
        else
            fail(QStringLiteral("unknown argument %1").arg(a));
    }
    if (o.categories < 7)
        fail(QStringLiteral("theme 3 alone needs 7 categories"));
    if (o.questions < 7 * o.categories)
        fail(QStringLiteral("every category needs at least 7 questions: Q >= 7 C"));
    if (o.themes < 4)
        fail(QStringLiteral("at least 4 themes: theme 3 and others"));
    return o;
}

void run(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        fail(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
}

void prepare(QSqlQuery &q, const QString &sql)
{
    if (!q.prepare(sql))
        fail(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
}

void exec(QSqlQuery &q)
{
    if (!q.exec())
        fail(q.lastError().text());
}

// UTF-8 text of about `bytes` bytes, cut on a character boundary.
QString text(const QByteArray &filler, const QString &head, int bytes)
{
    const QByteArray start = head.toUtf8();
    qsizetype rest = bytes - start.size();
    if (rest <= 0)
        return head;
    rest = qMin(rest, filler.size());
    while (rest > 0 && (quint8(filler[rest]) & 0xC0) == 0x80)
        --rest;
    return head + QString::fromUtf8(filler.constData(), rest);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const Options o = parse(app.arguments());
    QElapsedTimer elapsed;
    elapsed.start();

    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(o.out + QLatin1String(suffix));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(o.out);
    if (!db.open())
        fail(db.lastError().text());
    {
        QSqlQuery q(db);
        // Made once and thrown away on failure: no journal is needed.
        run(q, QStringLiteral("PRAGMA journal_mode=OFF"));
        run(q, QStringLiteral("PRAGMA synchronous=OFF"));
        run(q, QStringLiteral("PRAGMA cache_size=-262144"));
        run(q, QStringLiteral("CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50))"));
        run(q, QStringLiteral("CREATE TABLE Categories (cat_id INTEGER PRIMARY KEY AUTOINCREMENT,"
                              " cat_name NVARCHAR(50), theme_id INTEGER)"));
        run(q, QStringLiteral("CREATE TABLE Questions (q_id INTEGER PRIMARY KEY AUTOINCREMENT, q_text TEXT,"
                              " category_id INTEGER, q_img BLOB, q_cost INTEGER, q_answer VARCHAR(255),"
                              " q_en INTEGER DEFAULT 1)"));
        if (!db.transaction())
            fail(db.lastError().text());

        prepare(q, QStringLiteral("INSERT INTO Themes (th_id, th_name) VALUES (?, ?)"));
        for (int t = 1; t <= o.themes; ++t) {
            q.bindValue(0, t);
            q.bindValue(1, t == 3 ? QStringLiteral("Варконий") : QStringLiteral("Тема %1").arg(t));
            exec(q);
        }

        // Theme 3's seven categories lie evenly through the table.
        const qint64 step = o.categories / 7;
        QList<int> others;
        for (int t = 1; t <= o.themes; ++t)
            if (t != 3)
                others.append(t);
        prepare(q, QStringLiteral("INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (?, ?, ?)"));
        for (qint64 c = 1; c <= o.categories; ++c) {
            const bool inTheme3 = (c - 1) % step == 0 && (c - 1) / step < 7;
            q.bindValue(0, c);
            q.bindValue(1, QStringLiteral("Категория %1").arg(c));
            q.bindValue(2, inTheme3 ? 3 : others[int(c % others.size())]);
            exec(q);
        }

        const QByteArray filler = QStringLiteral("Какой город стоит на семи холмах и трёх реках, "
                                                 "и чьё имя носит его главная площадь? ")
                                      .repeated(qMax(1, o.textBytes / 100 + 1))
                                      .toUtf8();
        QByteArray blob(o.blobBytes, Qt::Uninitialized);
        QRandomGenerator random(12345);
        for (qsizetype i = 0; i + 4 <= blob.size(); i += 4) {
            const quint32 word = random.generate();
            std::memcpy(blob.data() + i, &word, 4);
        }
        prepare(q, QStringLiteral("INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (qint64 i = 0; i < o.questions; ++i) {
            const qint64 rank = i / o.categories;
            q.bindValue(0, i + 1);
            q.bindValue(1, text(filler, QStringLiteral("Вопрос %1. ").arg(i + 1), o.textBytes));
            q.bindValue(2, 1 + i % o.categories);
            if (o.blobBytes > 0) {
                // Each picture its own: the row number in its first bytes.
                const qint64 id = i + 1;
                std::memcpy(blob.data(), &id, qMin<qsizetype>(sizeof id, blob.size()));
                q.bindValue(3, blob);
            } else {
                q.bindValue(3, QVariant(QMetaType::fromType<QByteArray>()));
            }
            q.bindValue(4, 100 * (1 + rank % 6));
            q.bindValue(5, QStringLiteral("Ответ %1").arg(i + 1));
            q.bindValue(6, rank % 10 == 9 ? 0 : 1);
            exec(q);
        }
        q.finish();
        if (!db.commit())
            fail(db.lastError().text());

        if (o.indexes) {
            run(q, QStringLiteral("CREATE INDEX categories_theme ON Categories(theme_id)"));
            run(q, QStringLiteral("CREATE INDEX questions_category ON Questions(category_id)"));
        }

        run(q, QStringLiteral("SELECT count(*) FROM Categories c WHERE c.theme_id = 3 AND"
                              " (SELECT count(*) FROM Questions WHERE category_id = c.cat_id AND q_en = 1) >= 7"));
        q.next();
        const int full = q.value(0).toInt();
        run(q, QStringLiteral("SELECT count(*) FROM Categories WHERE theme_id = 3"));
        q.next();
        if (full != 7 || q.value(0).toInt() != 7)
            fail(QStringLiteral("theme 3 has %1 categories, %2 of them full").arg(q.value(0).toInt()).arg(full));
    }
    db.close();

    std::printf("make-big-base: %s: %lld questions in %lld categories, text %d B, picture %d B, %s indexes,"
                " %.1f MB, %.1f s\n",
                qPrintable(o.out), o.questions, o.categories, o.textBytes, o.blobBytes, o.indexes ? "with" : "without",
                double(QFileInfo(o.out).size()) / 1e6, double(elapsed.elapsed()) / 1e3);
    return 0;
}
