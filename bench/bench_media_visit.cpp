// Visiting questions that each hold a large sound or video, as the editor's
// media label reads them: the whole value (Table::value) or its brief
// (Table::valueBrief), or only the fingerprints every visit takes for the lock
// check. Prints the wall time of the visits and the resident memory after.
//
//   bench_media_visit make LOCATION COUNT MEGABYTES   the tables and COUNT questions
//   bench_media_visit whole|brief|prints LOCATION     one visit of every question
//
// LOCATION: a file (made empty first) or a server's URI.

#include "base/BaseLocation.h"
#include "base/Connection.h"
#include "base/Statement.h"
#include "base/Table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>

namespace {

long statusKb(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(qstrlen(name)).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void make(Connection &c, int count, int megabytes)
{
    for (const QString &sql : c.baseTables())
        Statement(c, sql).execute();
    Statement insert(c, QStringLiteral("insert into Questions (q_text, category_id, q_cost, q_media) values (?, 1, 100, ?)"));
    QByteArray media(qsizetype(megabytes) * 1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        QRandomGenerator(i).fillRange(reinterpret_cast<quint32 *>(media.data()), media.size() / 4);
        media.replace(0, 4, QByteArray("ID3\x04", 4));
        insert.execute({QStringLiteral("Вопрос %1").arg(i), media});
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_media_visit make|whole|brief|prints LOCATION [COUNT MEGABYTES]\n");
        return 2;
    }
    const QByteArray mode = argv[1];
    Connection connection{BaseLocation(QString::fromLocal8Bit(argv[2]))};
    connection.ensureOpen();
    if (mode == "make") {
        make(connection, argc > 3 ? std::atoi(argv[3]) : 20, argc > 4 ? std::atoi(argv[4]) : 100);
        return 0;
    }
    Table table(connection, QStringLiteral("tbQuest"), QStringLiteral("Questions"));
    table.open();
    table.readAllRows();
    const int media = table.fieldIndex(QStringLiteral("q_media"));
    const QString prints = QStringLiteral("select %1, %2 from Questions where q_id = ?")
                               .arg(connection.fingerprint(QStringLiteral("q_img")),
                                    connection.fingerprint(QStringLiteral("q_media")));
    qint64 seen = 0;
    QElapsedTimer timer;
    timer.start();
    for (int row = 0; row < table.recordCount(); ++row) {
        table.setRecNo(row);
        if (mode == "whole") {
            seen += table.value(media).toByteArray().size();
        } else if (mode == "brief") {
            seen += table.valueBrief(media, 256).size;
        } else {
            Statement read(connection, prints);
            read.bind(0, row + 1);
            seen += read.step() ? read.value(1).toByteArray().size() : 0;
        }
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("mode=%s rows=%d bytes_seen=%lld ms=%.0f ms_per_row=%.1f rss_mb=%.0f peak_rss_mb=%.0f\n",
                mode.constData(), table.recordCount(), qlonglong(seen), ms, ms / std::max(1, table.recordCount()),
                statusKb("VmRSS:") / 1024.0, statusKb("VmHWM:") / 1024.0);
    return 0;
}
