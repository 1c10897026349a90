#pragma once

#include "exchange/PackFormat.h"
#include "exchange/ZipWriter.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <utility>

// Question packs the tests make themselves: a zip holding content.xml and
// the members named, in either generation of the format.
namespace packs {

struct Member
{
    QString name;
    QByteArray bytes;
    ZipWriter::Packing packing = ZipWriter::Packing::Store;
};

// The older generation is known by its namespace's end alone.
inline const QString oldNamespace = QStringLiteral("http://example.org/packs/") + packFormat::oldNamespaceEnd;

// A content.xml of version 5: `rounds` is the inside of <rounds>.
inline QByteArray v5(const QString &rounds, const QString &name = QStringLiteral("Пакет"))
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<package name=\"%1\" version=\"5\" xmlns=\"%2\">\n<rounds>%3</rounds>\n</package>\n")
        .arg(name, packFormat::v5Namespace, rounds)
        .toUtf8();
}

inline QByteArray old(const QString &rounds, const QString &name = QStringLiteral("Пакет"))
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<package name=\"%1\" version=\"4\" xmlns=\"%2\">\n<rounds>%3</rounds>\n</package>\n")
        .arg(name, oldNamespace, rounds)
        .toUtf8();
}

// A question of version 5 around `inside`, at `price` and of `type` (none when empty).
inline QString question(const QString &inside, int price = 100, const QString &type = QString())
{
    const QString typeAttribute = type.isEmpty() ? QString() : QStringLiteral(" type=\"%1\"").arg(type);
    return QStringLiteral("<question price=\"%1\"%2>%3</question>").arg(QString::number(price), typeAttribute, inside);
}

// A question of version 5 with text items, a right answer and `files` (type, name) as references.
inline QString question(const QStringList &texts, const QString &answer, int price,
                        const QList<std::pair<QString, QString>> &files = {}, const QString &type = QString())
{
    QString items;
    for (const QString &text : texts)
        items += QStringLiteral("<item>%1</item>").arg(text.toHtmlEscaped());
    for (const auto &[kind, name] : files)
        items += QStringLiteral("<item type=\"%1\" isRef=\"True\">%2</item>").arg(kind, name.toHtmlEscaped());
    return question(QStringLiteral("<params><param name=\"question\" type=\"content\">%1</param></params>"
                                   "<right><answer>%2</answer></right>")
                        .arg(items, answer.toHtmlEscaped()),
                    price, type);
}

inline QString round(const QString &name, const QString &themes, bool final = false)
{
    return QStringLiteral("<round name=\"%1\"%2><themes>%3</themes></round>")
        .arg(name.toHtmlEscaped(), final ? QStringLiteral(" type=\"final\"") : QString(), themes);
}

inline QString theme(const QString &name, const QString &questions)
{
    return QStringLiteral("<theme name=\"%1\"><questions>%2</questions></theme>").arg(name.toHtmlEscaped(), questions);
}

// The bytes of a pack: content.xml first, then `members`.
inline void write(const QString &path, const QByteArray &content, const QList<Member> &members = {})
{
    ZipWriter zip(path);
    zip.add(packFormat::content, content);
    for (const Member &m : members)
        zip.add(m.name, m.bytes, m.packing);
    zip.commit();
}

// A zip's bytes with the unpacked size of member `name` set to `size` (and
// its packed size to `packed`, unless 0) in its local header and its central
// directory entry: a zip that says what is not.
inline QByteArray withUnpackedSize(QByteArray zip, const QByteArray &name, quint32 size, quint32 packed = 0)
{
    struct Header
    {
        const char *signature;
        int packedAt, sizeAt, nameLengthAt, nameAt;
    };
    for (const Header &h : {Header{"PK\x03\x04", 18, 22, 26, 30}, Header{"PK\x01\x02", 20, 24, 28, 46}}) {
        for (qsizetype at = zip.indexOf(h.signature); at >= 0; at = zip.indexOf(h.signature, at + 4)) {
            const quint16 length = qFromLittleEndian<quint16>(zip.constData() + at + h.nameLengthAt);
            if (zip.mid(at + h.nameAt, length) != name)
                continue;
            qToLittleEndian<quint32>(size, zip.data() + at + h.sizeAt);
            if (packed > 0)
                qToLittleEndian<quint32>(packed, zip.data() + at + h.packedAt);
        }
    }
    return zip;
}

// Bytes that start as the file kinds start: enough to tell them apart.
inline QByteArray jpeg(char fill) { return QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(200, fill); }
inline QByteArray png(char fill) { return QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(200, fill); }
inline QByteArray mp3(char fill) { return QByteArray("ID3\x04\x00", 5) + QByteArray(300, fill); }
inline QByteArray mp4(char fill) { return QByteArray("\x00\x00\x00\x18" "ftypisom", 12) + QByteArray(300, fill); }
inline QByteArray webm(char fill) { return QByteArray("\x1A\x45\xDF\xA3", 4) + QByteArray(300, fill); }

} // namespace packs
