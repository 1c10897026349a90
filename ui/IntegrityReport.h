#pragma once

#include "base/IntegrityCheck.h"

#include <QObject>
#include <QString>
#include <QStringList>

class Connection;
class QWidget;

// Has the base checked in the background once start-up is over, and says
// once, in the error box, when the check finds it damaged: naming the file
// and what to do. The box waits while another modal window is up, so a
// question being played is never interrupted.
class IntegrityReport : public QObject
{
    Q_OBJECT
public:
    // Checks the base `connection` has open (none: nothing is checked) once
    // `paintedFirst` has been painted: that first paint waits for nothing.
    IntegrityReport(const Connection &connection, const QWidget *paintedFirst, QObject *parent = nullptr);
    ~IntegrityReport() override;

    // The check has been started (it may have finished since).
    bool started() const { return m_started; }

    // The error box's text for a damaged base at `path`.
    static QString damageText(const QString &path, const QStringList &findings);
    // A damage box waits for the modal window before it.
    bool isWaiting() const { return !m_pending.isEmpty(); }

signals:
    // The check's result arrived (and, for damage, has been said or is waiting).
    void checked(const IntegrityCheck::Result &result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void start();
    void arrived(const IntegrityCheck::Result &result);
    void sayWhenFree();

    IntegrityCheck m_check;
    QString m_path;
    const QWidget *m_paintedFirst = nullptr;
    bool m_started = false;
    QString m_pending;  // a box waiting for the modal window before it
};
