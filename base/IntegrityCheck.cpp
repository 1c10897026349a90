#include "base/IntegrityCheck.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <sqlite3.h>

#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// The check lists at most this many findings: enough to name the damage.
constexpr int mostFindings = 10;

QString engineText(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}
}

// The thread and the handle a stop interrupts; shared with the thread, which
// may outlive a moment of the object's destruction.
struct IntegrityCheck::Worker
{
    std::mutex lock;
    sqlite3 *running = nullptr;  // the handle being checked, for sqlite3_interrupt
    bool stopped = false;
    QThread *thread = nullptr;
};

IntegrityCheck::IntegrityCheck(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<IntegrityCheck::Result>();
}

IntegrityCheck::~IntegrityCheck()
{
    if (!m_worker)
        return;
    {
        std::lock_guard guard(m_worker->lock);
        m_worker->stopped = true;
        if (m_worker->running)
            sqlite3_interrupt(m_worker->running);
    }
    if (m_worker->thread) {
        m_worker->thread->wait();
        delete m_worker->thread;
    }
}

bool IntegrityCheck::isRunning() const
{
    return m_worker && m_worker->thread && m_worker->thread->isRunning();
}

void IntegrityCheck::start(const QString &path)
{
    if (isRunning())
        return;
    if (m_worker && m_worker->thread) {
        m_worker->thread->wait();
        delete m_worker->thread;
    }
    m_worker = std::make_shared<Worker>();
    std::shared_ptr<Worker> worker = m_worker;
    QPointer<IntegrityCheck> self(this);
    worker->thread = QThread::create([worker, self, path] {
        // The handle is known to a stop while the check runs.
        const auto follow = [&worker](sqlite3 *db) {
            std::lock_guard guard(worker->lock);
            worker->running = db;
            return !worker->stopped;
        };
        const Result result = run(path, follow);
#ifdef __GLIBC__
        // What the check freed (this thread's malloc arena among it) would
        // stay resident for the program's life: given back to the system.
        malloc_trim(0);
#endif
        if (std::lock_guard guard(worker->lock); worker->stopped)
            return;
        // Delivered in the object's thread, unless it is gone by then.
        QMetaObject::invokeMethod(
            self.data(), [self, result] {
                if (self)
                    emit self->finished(result);
            },
            Qt::QueuedConnection);
    });
    worker->thread->start(QThread::LowPriority);
}

IntegrityCheck::Result IntegrityCheck::check(const QString &path)
{
    return run(path, [](sqlite3 *) { return true; });
}

IntegrityCheck::Result IntegrityCheck::run(const QString &path, const std::function<bool(sqlite3 *)> &follow)
{
    Result result;
    result.path = path;
    sqlite3 *db = nullptr;
    // Read-only, and never made: a base that is not there is not checked.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        result.details << engineText(db);
        sqlite3_close(db);
        return result;
    }
    if (!follow(db)) {
        sqlite3_close(db);
        return result;
    }
    // A writer holding the base a moment is waited for, not taken for damage.
    sqlite3_busy_timeout(db, 5000);
    // The check reads every page once: a small cache keeps the program's own
    // memory as it was (the system's file cache serves the rest).
    sqlite3_exec(db, "PRAGMA cache_size = -256", nullptr, nullptr, nullptr);
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = QByteArrayLiteral("PRAGMA quick_check(") + QByteArray::number(mostFindings) + ')';
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    QStringList findings;
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // One finding a line; the lines naming the schema ("*** in database main ***") are no finding.
        const QString row = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        for (const QString &line : row.split(u'\n', Qt::SkipEmptyParts)) {
            if (!line.startsWith(QLatin1String("*** ")))
                findings << line;
        }
    }
    if (rc == SQLITE_ROW || rc == SQLITE_OK)
        rc = SQLITE_DONE;
    const int primary = rc & 0xff;
    if (rc == SQLITE_DONE) {
        const bool sound = findings == QStringList{QStringLiteral("ok")};
        result.verdict = sound ? Result::Verdict::Sound : Result::Verdict::Damaged;
        if (!sound)
            result.details = findings;
    } else if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        result.verdict = Result::Verdict::Damaged;
        result.details << engineText(db);
    } else {
        // Interrupted, locked past the wait, out of memory: nothing is known.
        result.details << engineText(db);
    }
    sqlite3_finalize(statement);
    follow(nullptr);
    sqlite3_close(db);
    return result;
}
