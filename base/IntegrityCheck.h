#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// SQLite reads a damaged file without complaint where its pages still look
// like pages (rows then repeat or come out of order); its quick check finds
// the damage. This runs that check over a base file on a read-only
// connection of its own, in a thread of its own, so neither start-up nor a
// game waits for it; the result comes back to the thread that started it.
class IntegrityCheck : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        enum class Verdict { Sound, Damaged, NotChecked };
        Verdict verdict = Verdict::NotChecked;
        QString path;
        // The check's own findings (damaged), or why it could not run.
        QStringList details;
    };

    explicit IntegrityCheck(QObject *parent = nullptr);
    // Stops a check still running and waits for its thread.
    ~IntegrityCheck() override;

    // Starts checking `path` in the background; a check already running is
    // left to finish, and this one is not started.
    void start(const QString &path);
    bool isRunning() const;

    // The same check, here and now (for measuring it, and for its thread).
    static Result check(const QString &path);

signals:
    void finished(const IntegrityCheck::Result &result);

private:
    struct Worker;
    static Result run(const QString &path, const std::function<bool(struct sqlite3 *)> &follow);
    std::shared_ptr<Worker> m_worker;
};
