#pragma once

#include "TestBase.h"

#include <QFile>
#include <QtEndian>

// Bytes written straight into a base file, as a failing disk or another
// program's bug would leave them, and put back afterwards.
class PageDamage
{
public:
    // The first bytes of the page of `name` (a table or an index) become `bytes`.
    PageDamage(TestBase &base, const QString &name, const QByteArray &bytes, int at = 0)
        : m_path(base.basePath())
    {
        m_offset = pageStart(base, name) + at;
        m_original = write(m_offset, bytes);
    }
    // In the page of `name`, the first `find` becomes `replace` (of its size).
    PageDamage(TestBase &base, const QString &name, const QByteArray &find, const QByteArray &replace)
        : m_path(base.basePath())
    {
        const qint64 start = pageStart(base, name);
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        file.seek(start);
        const qsizetype at = file.read(m_pageSize).indexOf(find);
        QVERIFY2(at >= 0, qPrintable(name));
        file.close();
        m_offset = start + at;
        m_original = write(m_offset, replace);
    }
    ~PageDamage() { mend(); }

    void mend()
    {
        if (!m_original.isEmpty())
            write(m_offset, std::exchange(m_original, {}));
    }

private:
    qint64 pageStart(TestBase &base, const QString &name)
    {
        m_pageSize = base.scalar(QStringLiteral("pragma page_size")).toLongLong();
        const qint64 root = base.scalar(QStringLiteral("select rootpage from sqlite_master where name = '%1'")
                                            .arg(name)).toLongLong();
        return m_pageSize > 0 && root > 1 ? (root - 1) * m_pageSize : -1;
    }

    // Writes and counts a change in the file's header, so that every
    // connection forgets the pages it holds. Returns what was there.
    QByteArray write(qint64 offset, const QByteArray &bytes)
    {
        QFile file(m_path);
        if (offset < 0 || !file.open(QIODevice::ReadWrite))
            return {};
        file.seek(offset);
        const QByteArray before = file.read(bytes.size());
        file.seek(offset);
        file.write(bytes);
        file.seek(24);
        const quint32 counter = qFromBigEndian<quint32>(file.read(4).constData()) + 1;
        char counted[4];
        qToBigEndian(counter, counted);
        file.seek(24);
        file.write(counted, 4);
        file.seek(92);
        file.write(counted, 4);
        return before;
    }

    QString m_path;
    qint64 m_pageSize = 0;
    qint64 m_offset = 0;
    QByteArray m_original;
};

// The base held locked by another program: nothing reads it until let go.
class HeldLock
{
public:
    explicit HeldLock(TestBase &base) : m_base(base)
    {
        m_held = base.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        QVERIFY(m_held);
    }
    ~HeldLock() { release(); }

    void release()
    {
        if (std::exchange(m_held, false))
            m_base.exec(QStringLiteral("ROLLBACK"));
    }

private:
    TestBase &m_base;
    bool m_held = false;
};
