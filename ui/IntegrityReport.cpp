#include "ui/IntegrityReport.h"

#include "base/Connection.h"
#include "ui/Boxes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {
// How often a waiting box looks whether the modal window before it has gone.
constexpr int retryMs = 500;
}

IntegrityReport::IntegrityReport(const Connection &connection, const QWidget *paintedFirst, QObject *parent)
    : QObject(parent), m_paintedFirst(paintedFirst)
{
    connect(&m_check, &IntegrityCheck::finished, this, &IntegrityReport::arrived);
    // SQLite's check of a file; a server keeps its own base whole.
    if (!connection.isOpen() || connection.location().isServer())
        return;
    m_path = QFileInfo(connection.location().connectText()).absoluteFilePath();
    // Each widget paints on its own event: the window's first is any of them.
    qApp->installEventFilter(this);
}

IntegrityReport::~IntegrityReport() = default;

bool IntegrityReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == m_paintedFirst) {
        qApp->removeEventFilter(this);
        // After the paint and its flush.
        QTimer::singleShot(0, this, [this] { start(); });
    }
    return false;
}

void IntegrityReport::start()
{
    m_started = true;
    m_check.start(m_path);
}

QString IntegrityReport::damageText(const QString &path, const QStringList &findings)
{
    QString found = findings.isEmpty() ? QString() : findings.first();
    if (findings.size() > 1)
        found += QStringLiteral(" и ещё %1").arg(findings.size() - 1);
    // The two-argument arg() fills both places in one pass, so a "%2" inside the path stays as it
    // is.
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
    // m_pending is emptied before the box opens, so a call arriving while it is up finds nothing
    // to say.
    boxes::error(std::exchange(m_pending, QString()));
}
