// The program's icon decodes its files as sizes are asked for, and shows at
// every size what the icon of all its files at once shows.
#include "ui/Application.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

namespace {
// Every file added at once, as QIcon::addFile takes them.
QIcon allFiles()
{
    QIcon icon;
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tarvella-%1.png").arg(n), QSize(n, n));
    return icon;
}

QImage painted(const QIcon &icon, int n, QIcon::Mode mode)
{
    QImage image(n, n, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect(), Qt::AlignCenter, mode);
    return image;
}
}

class TestProgramIcon : public QObject
{
    Q_OBJECT

private slots:
    void sameAsAllFiles_data();
    void sameAsAllFiles();
    void windowSizesAndDress();
};

void TestProgramIcon::sameAsAllFiles_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QIcon::Mode>("mode");
    // The files' own sizes, sizes between them, past the largest, each asked
    // for first (a fresh icon) and in both modes a window shows.
    for (int n : {16, 20, 22, 24, 32, 40, 48, 64, 96, 128, 256, 300}) {
        QTest::addRow("%d px", n) << n << QIcon::Normal;
        QTest::addRow("%d px disabled", n) << n << QIcon::Disabled;
    }
}

void TestProgramIcon::sameAsAllFiles()
{
    QFETCH(int, size);
    QFETCH(QIcon::Mode, mode);
    const QIcon expected = allFiles();
    const QSize wanted(size, size);
    {
        const QIcon icon = Application::programIcon();
        QCOMPARE(icon.actualSize(wanted, mode), expected.actualSize(wanted, mode));
    }
    {
        const QIcon icon = Application::programIcon();
        const QImage image = icon.pixmap(wanted, mode).toImage();
        QVERIFY(!image.isNull());
        QCOMPARE(image, expected.pixmap(wanted, mode).toImage());
    }
    QCOMPARE(painted(Application::programIcon(), size, mode), painted(expected, size, mode));
}

void TestProgramIcon::windowSizesAndDress()
{
    // A window's icon carries the small sizes; a desktop's larger ones come from the icon theme.
    const QList<QSize> sizes{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    QCOMPARE(Application::programIcon().availableSizes(), sizes);
    QIcon icon = Application::programIcon();
    // Asked for in any order, each size still gets its own file.
    for (int n : {64, 16, 48, 22, 32, 24})
        QCOMPARE(icon.pixmap(n, n).toImage(), QImage(QStringLiteral(":/icons/tarvella-%1.png").arg(n))
                                                  .convertToFormat(icon.pixmap(n, n).toImage().format()));
    Application::dress();
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("tarvella"));
    QCOMPARE(QApplication::windowIcon().pixmap(32, 32).toImage(), allFiles().pixmap(32, 32).toImage());
}

QTEST_MAIN(TestProgramIcon)
#include "tst_program_icon.moc"
