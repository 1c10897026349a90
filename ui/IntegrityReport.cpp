#include "ui/IntegrityReport.h"

#include "base/Connection.h"
#include "ui/Boxes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <utility>

namespace {
// How often a waiting box looks whether the modal window before it has gone.
constexpr int retryMs = 500;
}

IntegrityReport::IntegrityReport(const Connection &connection, QObject *parent)
    : QObject(parent)
{
    connect(&m_check, &IntegrityCheck::finished, this, &IntegrityReport::arrived);
    // SQLite's check of a file; a server keeps its own base whole.
    if (!connection.isOpen() || connection.location().isServer())
        return;
    const QString path = QFileInfo(connection.location().connectText()).absoluteFilePath();
    // Started from the event loop: the windows show first.
    QTimer::singleShot(0, this, [this, path] { m_check.start(path); });
}

IntegrityReport::~IntegrityReport() = default;

QString IntegrityReport::damageText(const QString &path, const QStringList &findings)
{
    QString found = findings.isEmpty() ? QString() : findings.first();
    if (findings.size() > 1)
        found += QStringLiteral(" и ещё %1").arg(findings.size() - 1);
    return QStringLiteral("База вопросов %1 повреждена: проверка SQLite нашла ошибки (%2). Вопросы из неё могут "
                          "показываться повторно, не по порядку или не все. Сохраните копию этого файла, закройте "
                          "игру и верните базу из своей резервной копии.")
        .arg(QDir::toNativeSeparators(path), found);
}

void IntegrityReport::arrived(const IntegrityCheck::Result &result)
{
    if (result.verdict == IntegrityCheck::Result::Verdict::Damaged) {
        m_pending = damageText(result.path, result.details);
        sayWhenFree();
    }
    emit checked(result);
}

void IntegrityReport::sayWhenFree()
{
    if (m_pending.isEmpty())
        return;
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(retryMs, this, [this] { sayWhenFree(); });
        return;
    }
    boxes::error(std::exchange(m_pending, QString()));
}
