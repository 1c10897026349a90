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
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The defaults pass parse()'s own checks: 100000 questions are more than 7 * 10000. With blobBytes
// at 0 every q_img is stored as NULL.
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

// std::exit() does not unwind main(), so open statements and the connection are left as they are
// and a part-made file may stay on disk. The next run with the same --out removes it first.
[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "make-big-base: %s\n", qPrintable(message));
    std::exit(1);
}

Options parse(const QStringList &args)
{
    Options o;
    // Takes the loop's index by reference and moves it onto the value, so the loop's own ++i goes
    // on to the next option. After the move, args[i - 1] is the option's name for the message.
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
        // With nothing after it, --out does not match here and ends in the last branch as an
        // unknown argument.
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
    // Also keeps main()'s spacing, categories / 7, at 1 or more: it is used there as a divisor.
    if (o.categories < 7)
        fail(QStringLiteral("theme 3 alone needs 7 categories"));
    // Gives each category the ranks 0 to 6, all of them enabled, which the count at the end of
    // main() relies on.
    if (o.questions < 7 * o.categories)
        fail(QStringLiteral("every category needs at least 7 questions: Q >= 7 C"));
    if (o.themes < 4)
        fail(QStringLiteral("at least 4 themes: theme 3 and others"));
    return o;
}

// The one connection, shared by every helper below; main() opens it before the first of them runs
// and closes it last.
sqlite3 *db = nullptr;

// sqlite3_errmsg() tells of the latest call on the connection, so this must come straight after
// the call that failed.
[[noreturn]] void failIn(const char *what)
{
    fail(QStringLiteral("%1: %2").arg(QString::fromUtf8(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

void run(const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        failIn(sql);
}

// One prepared insert, bound afresh and stepped for every row.
class Insert
{
public:
    // Only the pointer to the SQL is kept, for error messages, so the string must outlive the
    // object; main() passes literals.
    explicit Insert(const char *sql) : m_sql(sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            failIn(sql);
    }
    ~Insert() { sqlite3_finalize(m_statement); }
    Insert(const Insert &) = delete;
    Insert &operator=(const Insert &) = delete;

    // Parameters are numbered from 1, in the order of the question marks. Each binder returns the
    // object, so a row is written as one chain ending in step().
    Insert &integer(int i, qint64 value) { return check(sqlite3_bind_int64(m_statement, i, value)); }
    Insert &text(int i, const QByteArray &utf8)
    {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary may be passed.
        return check(sqlite3_bind_text(m_statement, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    }
    // The bytes stay the caller's until step().
    Insert &blob(int i, const QByteArray &bytes)
    {
        return check(bytes.isEmpty() ? sqlite3_bind_null(m_statement, i)
                                     : sqlite3_bind_blob(m_statement, i, bytes.constData(), int(bytes.size()),
                                                         SQLITE_STATIC));
    }
    void step()
    {
        if (sqlite3_step(m_statement) != SQLITE_DONE)
            failIn(m_sql);
        // A reset keeps the bound values: a parameter not bound again would repeat the previous
        // row's value.
        sqlite3_reset(m_statement);
    }

private:
    Insert &check(int rc)
    {
        if (rc != SQLITE_OK)
            failIn(m_sql);
        return *this;
    }

    const char *m_sql;
    sqlite3_stmt *m_statement = nullptr;
};

// For queries that give one number: only the first column of the first row is read, and no row at
// all counts as a failure.
qint64 count(const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK || sqlite3_step(statement) != SQLITE_ROW)
        failIn(sql);
    const qint64 n = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return n;
}

// UTF-8 text of about `bytes` bytes, cut on a character boundary.
QByteArray text(const QByteArray &filler, const QByteArray &head, int bytes)
{
    // A head that already fills the size is returned whole, even when longer. For 100 bytes,
    // "Вопрос 1. " takes 16 and leaves 84 for the filler.
    qsizetype rest = bytes - head.size();
    if (rest <= 0)
        return head;
    rest = qMin(rest, filler.size());
    // Bytes of the form 10xxxxxx continue a character. If the first byte left out is one, the cut
    // fell inside a character and moves back to its start, so the text may end a little short.
    while (rest > 0 && (quint8(filler[rest]) & 0xC0) == 0x80)
        --rest;
    return head + QByteArray(filler.constData(), rest);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const Options o = parse(app.arguments());
    QElapsedTimer elapsed;
    elapsed.start();

    // The side files go too: a journal or WAL left from an earlier base must not be applied to the
    // new one.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(o.out + QLatin1String(suffix));

    if (sqlite3_open(QFile::encodeName(o.out).constData(), &db) != SQLITE_OK)
        failIn("open");
    // Made once and thrown away on failure: no journal is needed.
    run("PRAGMA journal_mode=OFF");
    run("PRAGMA synchronous=OFF");
    // A negative size is in KiB: 256 MiB of page cache.
    run("PRAGMA cache_size=-262144");
    run("CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50))");
    run("CREATE TABLE Categories (cat_id INTEGER PRIMARY KEY AUTOINCREMENT, cat_name NVARCHAR(50), theme_id INTEGER)");
    run("CREATE TABLE Questions (q_id INTEGER PRIMARY KEY AUTOINCREMENT, q_text TEXT, category_id INTEGER,"
        " q_img BLOB, q_cost INTEGER, q_answer VARCHAR(255), q_en INTEGER DEFAULT 1)");
    run("BEGIN");
    {
        // The statements live in this block so that they are finalized before the connection is
        // closed.
        Insert themes("INSERT INTO Themes (th_id, th_name) VALUES (?, ?)");
        for (int t = 1; t <= o.themes; ++t)
            themes.integer(1, t).text(2, t == 3 ? QByteArray("Варконий") : "Тема " + QByteArray::number(t)).step();

        // Theme 3's seven categories lie evenly through the table.
        const qint64 step = o.categories / 7;
        QList<int> others;
        for (int t = 1; t <= o.themes; ++t)
            if (t != 3)
                others.append(t);
        Insert categories("INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (?, ?, ?)");
        for (qint64 c = 1; c <= o.categories; ++c) {
            // With 10000 categories the step is 1428, giving ids 1, 1429, 2857 and so on to 8569.
            // The second condition keeps out an eighth, 9997.
            const bool inTheme3 = (c - 1) % step == 0 && (c - 1) / step < 7;
            categories.integer(1, c)
                .text(2, "Категория " + QByteArray::number(c))
                .integer(3, inTheme3 ? 3 : others[int(c % others.size())])
                .step();
        }

        // The phrase is 150 bytes in UTF-8, so the filler is always longer than the text asked
        // for: 100 bytes gives two copies, 300 bytes.
        const QByteArray filler = QStringLiteral("Какой город стоит на семи холмах и трёх реках, "
                                                 "и чьё имя носит его главная площадь? ")
                                      .repeated(qMax(1, o.textBytes / 100 + 1))
                                      .toUtf8();
        QByteArray blob(o.blobBytes, Qt::Uninitialized);
        // A fixed seed, so that runs with the same options get the same picture bytes.
        QRandomGenerator random(12345);
        for (qsizetype i = 0; i + 4 <= blob.size(); i += 4) {
            const quint32 word = random.generate();
            std::memcpy(blob.data() + i, &word, 4);
        }
        Insert questions("INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en)"
                         " VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (qint64 i = 0; i < o.questions; ++i) {
            // The question's place within its category. With 10000 categories, i = 25003 has rank
            // 2 in category 5004 and costs 300; costs run from 100 to 600, then start again at
            // rank 6.
            const qint64 rank = i / o.categories;
            const qint64 id = i + 1;
            // Each picture its own: the row number in its first bytes.
            std::memcpy(blob.data(), &id, qMin<qsizetype>(sizeof id, blob.size()));
            questions.integer(1, id)
                .text(2, text(filler, "Вопрос " + QByteArray::number(id) + ". ", o.textBytes))
                .integer(3, 1 + i % o.categories)
                .blob(4, blob)
                .integer(5, 100 * (1 + rank % 6))
                .text(6, "Ответ " + QByteArray::number(id))
                .integer(7, rank % 10 == 9 ? 0 : 1)
                .step();
        }
    }
    run("COMMIT");

    // Built once over the full tables, which is cheaper than updating them at every insert.
    if (o.indexes) {
        run("CREATE INDEX categories_theme ON Categories(theme_id)");
        run("CREATE INDEX questions_category ON Questions(category_id)");
    }

    // Checks the finished base against what was promised for theme 3, counting only enabled
    // questions.
    const qint64 full = count("SELECT count(*) FROM Categories c WHERE c.theme_id = 3 AND"
                              " (SELECT count(*) FROM Questions WHERE category_id = c.cat_id AND q_en = 1) >= 7");
    const qint64 inTheme3 = count("SELECT count(*) FROM Categories WHERE theme_id = 3");
    if (full != 7 || inTheme3 != 7)
        fail(QStringLiteral("theme 3 has %1 categories, %2 of them full").arg(inTheme3).arg(full));
    // Closing fails while a statement is still open. It also comes before the file's size is read
    // for the report.
    if (sqlite3_close(db) != SQLITE_OK)
        failIn("close");

    std::printf("make-big-base: %s: %lld questions in %lld categories, text %d B, picture %d B, %s indexes,"
                " %.1f MB, %.1f s\n",
                qPrintable(o.out), o.questions, o.categories, o.textBytes, o.blobBytes, o.indexes ? "with" : "without",
                double(QFileInfo(o.out).size()) / 1e6, double(elapsed.elapsed()) / 1e3);
    return 0;
}
