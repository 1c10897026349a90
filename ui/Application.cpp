#include "ui/Application.h"
#include "ui/AccessibleTree.h"
#include "ui/Boxes.h"
#include "ui/Guard.h"
#include "ui/Startup.h"

#include <QIconEngine>
#include <QPainter>

#include <array>

// The icons live in a static library: their resource must be named to be linked in.
static void initIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace {
constexpr std::array iconSizes{16, 22, 24, 32, 48, 64, 128, 256};
// The largest size a window's icon carries.
constexpr int windowIconSize = 64;

// Icon files decoded one at a time as their sizes are asked for: QIcon::addFile
// decodes each file at once. What is decoded goes into a plain QIcon, which
// picks, scales and shades as it always does.
class FileIconEngine : public QIconEngine
{
public:
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded(size).actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded(size).pixmap(size, 1.0, mode, state);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        loaded(rect.size() * painter->device()->devicePixelRatio()).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int n : iconSizes)
            if (n <= windowIconSize)
                sizes << QSize(n, n);
        return sizes;
    }
    QIconEngine *clone() const override { return new FileIconEngine(*this); }

private:
    // The icon holding the file QIcon would pick for `size` among all of
    // them: the smallest at least as large, else the largest.
    QIcon &loaded(QSize size)
    {
        const qint64 wanted = qint64(size.width()) * size.height();
        std::size_t best = iconSizes.size() - 1;
        for (std::size_t i = 0; i < iconSizes.size(); ++i)
            if (qint64(iconSizes[i]) * iconSizes[i] >= wanted) {
                best = i;
                break;
            }
        if (!(m_added & (1u << best))) {
            m_added |= 1u << best;
            const int n = iconSizes[best];
            m_icon.addFile(QStringLiteral(":/icons/tarvella-%1.png").arg(n), QSize(n, n));
        }
        return m_icon;
    }

    QIcon m_icon;
    unsigned m_added = 0;  // a bit a size of iconSizes
};
}

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(boxes::applicationTitle());
    accessibleTree::install();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Qt's event loop must not be unwound by an exception, so it stops here.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

void Application::dress()
{
    loadQtTranslations();
    setWindowIcon(programIcon());
    setDesktopFileName(QStringLiteral("tarvella"));
}

QIcon Application::programIcon()
{
    initIcons();
    return QIcon(new FileIconEngine);
}
