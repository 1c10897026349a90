// A write whose reply never came: the connection cut after the server
// committed it, or while it waited and was then ended, with the server
// reachable again at once or not. The post or delete says what happened, and
// its retry neither adds a second row nor refuses the program's own write.
#include "BoxRecorder.h"
#include "ServerTables.h"

#include "base/DataError.h"
#include "base/engine/PgSession.h"
#include "ui/TableModel.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <libpq-fe.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

using namespace serverTests;

namespace {

enum class Write { Insert, Update, Remove };
enum class Outcome { Committed, NotDone };

// Polls the server's own state for up to ten seconds. Not the event loop's
// wait: the seam runs in the middle of a statement.
bool waitFor(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

// The program's socket swapped for one whose far end is closed: what the
// server sent is never read, and the server sees the connection go.
void cutSocket(int socket)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        qFatal("socketpair failed");
    ::close(pair[1]);
    ::dup2(pair[0], socket);
    ::close(pair[0]);
}

const QString saved = QStringLiteral("tbThemes: Связь с сервером прервалась, но запись сохранена: сервер записал её до разрыва");
const QString removed = QStringLiteral("tbThemes: Связь с сервером прервалась, но запись удалена: сервер удалил её до разрыва");
const QString notSaved = QStringLiteral("tbThemes: Запись не сохранена: связь с сервером прервалась раньше, чем он её "
                                        "записал. Связь восстановлена: сохраните запись снова");
const QString notRemoved = QStringLiteral("tbThemes: Запись не удалена: связь с сервером прервалась раньше, чем он её "
                                          "удалил. Связь восстановлена: удалите запись снова");
const QString unknownSave = QStringLiteral(". Сервер мог успеть сохранить запись: когда связь вернётся, сохраните её "
                                           "снова — программа проверит, есть ли она в базе, и не запишет её дважды");
const QString unknownRemove = QStringLiteral(". Сервер мог успеть удалить запись: когда связь вернётся, удалите её "
                                             "снова — программа проверит, осталась ли она в базе");

} // namespace

Q_DECLARE_METATYPE(Write)
Q_DECLARE_METATYPE(Outcome)

class TestServerLostReply : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!TestServer::available())
            QSKIP("the tests' server is not running (CTest starts it)");
    }
    void cleanup() { PgSession::setBeforeReply({}); }
    void outcomeIsFoundAndRetryWritesOnce_data();
    void outcomeIsFoundAndRetryWritesOnce();
};

void TestServerLostReply::outcomeIsFoundAndRetryWritesOnce_data()
{
    QTest::addColumn<Write>("write");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("reachable");  // the server takes the program's new connection at once
    for (const auto &[name, write] : {std::pair{"insert", Write::Insert}, std::pair{"update", Write::Update},
                                      std::pair{"delete", Write::Remove}}) {
        QTest::addRow("%s committed", name) << write << Outcome::Committed << true;
        QTest::addRow("%s not done", name) << write << Outcome::NotDone << true;
        QTest::addRow("%s committed, server away", name) << write << Outcome::Committed << false;
        QTest::addRow("%s not done, server away", name) << write << Outcome::NotDone << false;
    }
}

void TestServerLostReply::outcomeIsFoundAndRetryWritesOnce()
{
    QFETCH(Write, write);
    QFETCH(Outcome, outcome);
    QFETCH(bool, reachable);
    TestServer server;
    QVERIFY(server.exec(TestServer::schema() + rows));
    QVERIFY(server.keysTaken());
    // The program logs in as a user of its own, whom the server can turn away.
    const QString user = QStringLiteral("u_") + server.schemaName();
    QVERIFY(server.exec(QStringLiteral("create role %1 login;\ngrant usage on schema %2 to %1;\n"
                                       "grant all on all tables in schema %2 to %1;\n"
                                       "grant all on all sequences in schema %2 to %1")
                            .arg(user, server.schemaName())));
    const auto dropUser = qScopeGuard([&] { server.exec(QStringLiteral("drop owned by %1;\ndrop role %1").arg(user)); });
    QString location = server.location();
    location.replace(QStringLiteral("//tarvella@"), QStringLiteral("//%1@").arg(user));
    // Holds the row, or the new row's key (the next one), so the program's
    // write waits until it is ended.
    PGconn *blocker = PQconnectdb(TestServer::clusterUri().toUtf8().constData());
    const auto closeBlocker = qScopeGuard([&] { PQfinish(blocker); });
    QCOMPARE(PQstatus(blocker), CONNECTION_OK);
    const QString hold = write == Write::Insert
        ? QStringLiteral("begin; insert into %1.themes (th_id) values (2)").arg(server.schemaName())
        : QStringLiteral("begin; select * from %1.themes where th_id = 1 for update").arg(server.schemaName());

    Tables t(location);
    t.openAll();
    Table &themes = t.themes;
    // As the editor shows the table: its notice comes up in a box.
    const TableModel shown(&themes, EditorFields::themeColumns());
    BoxRecorder boxes;
    const int name = themes.fieldIndex(QStringLiteral("th_name"));
    const auto start = [&] {
        if (write == Write::Insert) {
            themes.append();
            themes.setValue(name, QStringLiteral("Новая"));
        } else if (write == Write::Update) {
            themes.edit();
            themes.setValue(name, QStringLiteral("История мира"));
        }
    };
    const auto act = [&] {
        if (write == Write::Remove)
            themes.remove();
        else
            themes.post();
    };
    const QList<QVariantList> before{{1, QStringLiteral("История")}};
    const QList<QVariantList> after = write == Write::Insert   ? QList<QVariantList>{{1, QStringLiteral("История")},
                                                                                     {2, QStringLiteral("Новая")}}
                                      : write == Write::Update ? QList<QVariantList>{{1, QStringLiteral("История мира")}}
                                                               : QList<QVariantList>{};
    const auto base = [&] {
        QList<QVariantList> got;
        for (const QVariantList &row : server.rows(QStringLiteral("select th_id, th_name from themes order by th_id")))
            got << QVariantList{row[0].toInt(), row[1]};
        return got;
    };

    const QByteArray verb = write == Write::Insert ? "insert" : write == Write::Update ? "update" : "delete";
    bool armed = true;
    bool seamDone = false;
    PgSession::setBeforeReply([&](const QByteArray &sql, int socket, int pid) {
        if (!armed || !sql.startsWith(verb))
            return;
        armed = false;
        const auto activity = [&](const char *column) {
            return server.scalar(QStringLiteral("select %1 from pg_stat_activity where pid = $1").arg(QLatin1String(column)),
                                 {pid});
        };
        bool ok = true;
        if (outcome == Outcome::Committed) {
            // Idle after this statement: done, its reply sent or on its way.
            ok = waitFor([&] {
                return activity("state").toString() == QLatin1String("idle") &&
                       activity("query").toString() == QString::fromUtf8(sql);
            });
            cutSocket(socket);
        } else {
            ok = waitFor([&] { return activity("wait_event_type").toString() == QLatin1String("Lock"); });
            cutSocket(socket);
            ok = ok && server.scalar(QStringLiteral("select pg_terminate_backend($1)"), {pid}).toString() == QLatin1String("t");
            ok = ok && waitFor([&] { return !activity("pid").isValid(); });
            PQclear(PQexec(blocker, "rollback"));
        }
        if (!reachable)
            ok = ok && server.exec(QStringLiteral("alter role %1 nologin").arg(user));
        seamDone = ok;
    });

    if (outcome == Outcome::NotDone) {
        PGresult *held = PQexec(blocker, hold.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(held);
        PQclear(held);
        QVERIFY(status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK);
    }
    QSignalSpy notices(&themes, &Table::writeNotice);
    start();
    const QString error = errorOf(act);
    QVERIFY2(seamDone, qPrintable(error));
    const QString told = write == Write::Remove ? removed : saved;
    if (reachable && outcome == Outcome::Committed) {
        // Found done at once: it goes on as written, and says so.
        QCOMPARE(error, QString());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), told);
        QCOMPARE(boxes.texts(), QStringList{told + u'.'});
        QCOMPARE(base(), after);
        QCOMPARE(themes.state(), Table::State::Browsing);
        QCOMPARE(themes.recordCount(), int(after.size()));
        return;
    }
    if (reachable) {
        QCOMPARE(error, write == Write::Remove ? notRemoved : notSaved);
    } else {
        QVERIFY2(error.startsWith(QStringLiteral("Нет связи с сервером базы вопросов ")), qPrintable(error));
        QVERIFY2(error.endsWith(write == Write::Remove ? unknownRemove : unknownSave), qPrintable(error));
        QCOMPARE(base(), outcome == Outcome::Committed ? after : before);
        QVERIFY(server.exec(QStringLiteral("alter role %1 login").arg(user)));
    }
    QCOMPARE(notices.size(), 0);
    // The record is kept for the retry, which writes it once.
    QCOMPARE(themes.state(), write == Write::Insert   ? Table::State::Inserting
                             : write == Write::Update ? Table::State::Editing
                                                      : Table::State::Browsing);
    QCOMPARE(themes.recordCount(), write == Write::Insert ? 2 : 1);
    QCOMPARE(errorOf(act), QString());
    QCOMPARE(base(), after);
    QCOMPARE(themes.recordCount(), int(after.size()));
    // Said only where the earlier try had done it.
    QCOMPARE(notices.size(), outcome == Outcome::Committed ? 1 : 0);
    QCOMPARE(boxes.texts(), outcome == Outcome::Committed ? QStringList{told + u'.'} : QStringList());
    if (!notices.isEmpty())
        QCOMPARE(notices.first().first().toString(), told);
}

QTEST_MAIN(TestServerLostReply)
#include "tst_server_lost_reply.moc"
