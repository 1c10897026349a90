#pragma once

#include "base/IntegrityCheck.h"

#include <QObject>
#include <QString>
#include <QStringList>

class Connection;

// Has the base checked in the background once start-up is over, and says
// once, in the error box, when the check finds it damaged: naming the file
// and what to do. The box waits while another modal window is up, so a
// question being played is never interrupted.
class IntegrityReport : public QObject
{
    Q_OBJECT
public:
    // Checks the base `connection` has open (none: nothing is checked).
    explicit IntegrityReport(const Connection &connection, QObject *parent = nullptr);
    ~IntegrityReport() override;

    // The error box's text for a damaged base at `path`.
    static QString damageText(const QString &path, const QStringList &findings);
    // A damage box waits for the modal window before it.
    bool isWaiting() const { return !m_pending.isEmpty(); }

signals:
    // The check's result arrived (and, for damage, has been said or is waiting).
    void checked(const IntegrityCheck::Result &result);

private:
    void arrived(const IntegrityCheck::Result &result);
    void sayWhenFree();

    IntegrityCheck m_check;
    QString m_pending;  // a box waiting for the modal window before it
};
