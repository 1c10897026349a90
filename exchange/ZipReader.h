#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

struct zip;

// A zip file another program wrote, read without trusting it. Opening refuses
// the whole file (DataError naming it and the member) when a member's name
// is absolute or climbs out of the zip ("../"), or when a member is larger
// unpacked than maxMemberBytes, or packed at more than maxRatio to 1. Members
// are found by their names with percent escapes decoded ("Images/%D0%BA.jpg"
// is "Images/к.jpg", "Images\к.jpg" too), and read into memory, never onto the disk; a member
// whose bytes disagree with what the zip says of it is refused when read.
class ZipReader
{
public:
    static constexpr qint64 maxMemberBytes = 100 * 1024 * 1024;
    static constexpr qint64 maxRatio = 100;
    // Below this size no member is a bomb, however well it packs (a page of spaces).
    static constexpr qint64 ratioFloorBytes = 1024 * 1024;
    static constexpr qint64 maxMembers = 100000;

    explicit ZipReader(const QString &path);
    ~ZipReader();

    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    const QString &path() const { return m_path; }
    // The member named `name` (escapes decoded on both sides), or -1.
    int find(const QString &name) const;
    // Its name as the zip gives it.
    QString name(int member) const { return m_names.at(member); }
    qint64 size(int member) const { return m_sizes.at(member); }
    QByteArray read(int member) const;

    // `name` with its percent escapes decoded and backslashes as slashes;
    // escapes left as they stand when they do not make UTF-8.
    static QString unescaped(const QString &name);

private:
    [[noreturn]] void refuse(const QString &why) const;

    struct Discard
    {
        void operator()(zip *z) const;
    };

    QString m_path;
    std::unique_ptr<zip, Discard> m_zip; // held so, a refusal in the constructor closes it too
    QStringList m_names;
    QList<qint64> m_sizes;
    QHash<QString, int> m_byName; // unescaped names
};
