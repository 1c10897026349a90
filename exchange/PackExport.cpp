/*
 * Turns the rows of the themes, categories and questions tables into a zip in a single pass. Both
 * public methods end in write(), which nests three statements, the inner two rewound and bound
 * anew for each outer row. As the rows come, the XML grows in memory while pictures and sounds go
 * to the zip at once, under the names the XML refers to. The finished XML is added last and then
 * the zip is committed; an error thrown before that skips the commit. The free functions turn
 * single values into what the XML can take.
 */
#include "exchange/PackExport.h"
#include "exchange/MediaKind.h"
#include "exchange/PackFormat.h"
#include "exchange/ZipWriter.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Statement.h"

#include <QXmlStreamWriter>

#include <limits>

namespace {
// The value for a question's `type` attribute. An empty result tells write() to leave the
// attribute out: so it is for a null, a value that is no integer, the ordinary kind and any number
// not listed.
QString typeOf(const QVariant &kind)
{
    if (kind.typeId() != QMetaType::LongLong)
        return {};
    switch (kind.toLongLong()) {
    case packKind::stake:
        return QStringLiteral("stake");
    case packKind::cat:
        return QStringLiteral("secret");
    case packKind::noRisk:
        return QStringLiteral("noRisk");
    default:
        return {};
    }
}

// The price the schema takes (an int): the cost when it is a whole number that fits, else 0.
QString priceOf(const QVariant &cost)
{
    // A null, a text or a fraction ends here, since only integers arrive as LongLong. An integer
    // beyond int, such as 3000000000, is turned into 0 below rather than cut to fit.
    if (cost.typeId() != QMetaType::LongLong)
        return QStringLiteral("0");
    const qint64 n = cost.toLongLong();
    return n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max() ? QStringLiteral("0")
                                                                                       : QString::number(n);
}

// `text` without what XML 1.0 cannot hold at all (control characters other
// than tab, line feed and carriage return; U+FFFE, U+FFFF; a lone half of a pair).
QString xmlText(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A whole pair is copied in one turn, the `++i` stepping over its low half. A half that
        // fails this test is still a surrogate, so the branch below drops it.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += text.at(++i);
        } else if (!c.isSurrogate() && (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
                   && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF) {
            kept += c;
        }
    }
    return kept;
}

// An element of text, its carriage returns as references: written as they
// are, a reader would take "\r\n" for "\n".
void writeText(QXmlStreamWriter &xml, const QString &name, const QString &text)
{
    xml.writeStartElement(name);
    // "a\r\nb" splits into "a" and "\nb" and is written as a, the reference, a line feed and b. An
    // empty text gives one empty piece, hence an empty element.
    const QStringList lines = xmlText(text).split(u'\r');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // One reference goes between two pieces, so there are as many as there were carriage
        // returns. A return at the very end leaves an empty last piece, which still brings its
        // reference.
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        xml.writeCharacters(lines.at(i));
    }
    xml.writeEndElement();
}

// Writes the bare file name without a folder; the caller adds the bytes to the zip under the same
// name in the folder that suits `type`. The name skips xmlText() because write() builds it from a
// number and a fixed ending.
void writeRef(QXmlStreamWriter &xml, const char *type, const QString &name)
{
    xml.writeStartElement(QStringLiteral("item"));
    xml.writeAttribute(QStringLiteral("type"), QString::fromLatin1(type));
    xml.writeAttribute(QStringLiteral("isRef"), QStringLiteral("True"));
    xml.writeCharacters(name);
    xml.writeEndElement();
}
}

// Only a reference is kept, so the connection must outlive this object.
PackExport::PackExport(Connection &connection)
    : m_connection(connection)
{
}

PackCounts PackExport::theme(qint64 themeId, const QString &path)
{
    return write(QStringLiteral("where th_id = ?"), {themeId}, path);
}

PackCounts PackExport::allThemes(const QString &path)
{
    // The empty condition and list are also signals to write(): the themes are then put in key
    // order and the pack gets no name.
    return write(QString(), {}, path);
}

// `where` needs one placeholder for each entry of `values`. The lookup of the pack's name binds
// only the first, so a condition with more than one value would not work there.
PackCounts PackExport::write(const QString &where, const QVariantList &values, const QString &path)
{
    m_connection.ensureOpen();
    const PackColumns present = PackColumns::of(m_connection);
    const bool themeKind = present.themeKind;
    const QString null = QStringLiteral("null");
    // A column this base lacks is read as a literal null. That keeps the positions 4, 5 and 6 the
    // same for each base, and the loop then sees no flag, no kind and no media.
    const QStringList optional{present.pictureFirst ? QStringLiteral("q_img_first") : null,
                               present.kind ? QStringLiteral("q_kind") : null,
                               present.media ? QStringLiteral("q_media") : null};
    const QString themesTable = m_connection.tableName(QStringLiteral("Themes"));
    Statement themes(m_connection, QStringLiteral("select th_id, th_name, %1 from %2 %3")
                                       .arg(themeKind ? QStringLiteral("th_kind") : QStringLiteral("null"), themesTable, where)
                                       + (where.isEmpty() ? m_connection.keyOrder(QStringLiteral("Themes")) : QString()));
    for (int i = 0; i < values.size(); ++i)
        themes.bind(i, values.at(i));
    // The shapes of the game's reads, in key order: the board's order.
    Statement categories(m_connection, QStringLiteral("select cat_id, cat_name from %1 where theme_id = ?")
                                           .arg(m_connection.tableName(QStringLiteral("categories")))
                                           + m_connection.keyOrder(QStringLiteral("categories")));
    // Positions read below: 0 cost, 1 text, 2 answer, 3 picture, 4 whether the picture comes
    // first, 5 kind, 6 media. A change to this list must be carried into the loop.
    Statement questions(m_connection, QStringLiteral("select q_cost, q_text, q_answer, q_img, %1 from %2"
                                                     " where category_id = ?")
                                              .arg(optional.join(QStringLiteral(", ")),
                                                   m_connection.tableName(QStringLiteral("questions")))
                                          + m_connection.keyOrder(QStringLiteral("questions")));

    // The pack is named after its one theme, written before the theme is read.
    QString packName;
    if (!values.isEmpty()) {
        Statement name(m_connection, QStringLiteral("select th_name from ") + themesTable + u' ' + where);
        name.bind(0, values.first());
        // The main loop would merely find no rows for an unknown id and write an empty pack; this
        // lookup turns that into an error, before the zip is opened.
        if (!name.step())
            throw DataError(QStringLiteral("Темы с номером %1 в базе нет").arg(values.first().toString()));
        packName = name.value(0).toString();
    }

    // Opened only once the statements stand, so a base that cannot be read
    // leaves no file behind.
    ZipWriter zip(path);
    QByteArray content;
    QXmlStreamWriter xml(&content);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(packFormat::v5Namespace);
    xml.writeStartElement(QStringLiteral("package"));
    xml.writeAttribute(QStringLiteral("name"), xmlText(packName));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("5"));
    xml.writeStartElement(QStringLiteral("rounds"));
    PackCounts counts;
    // One number runs through pictures, sounds and videos of the whole pack, so names cannot
    // clash: "1.jpg", "2.mp3", "3.jpg".
    int files = 0;
    while (themes.step()) {
        ++counts.base.themes;
        xml.writeStartElement(QStringLiteral("round"));
        xml.writeAttribute(QStringLiteral("name"), xmlText(themes.value(1).toString()));
        if (themes.value(2) == QVariant(qint64(1)))
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("final"));
        xml.writeStartElement(QStringLiteral("themes"));
        // The statement still stands at the end of the previous theme's rows, so it is rewound
        // before it takes the next key. The questions' statement below is treated alike.
        categories.reset();
        categories.bind(0, themes.value(0));
        while (categories.step()) {
            ++counts.base.categories;
            xml.writeStartElement(QStringLiteral("theme"));
            xml.writeAttribute(QStringLiteral("name"), xmlText(categories.value(1).toString()));
            xml.writeStartElement(QStringLiteral("questions"));
            questions.reset();
            questions.bind(0, categories.value(0));
            while (questions.step()) {
                ++counts.base.questions;
                xml.writeStartElement(QStringLiteral("question"));
                xml.writeAttribute(QStringLiteral("price"), priceOf(questions.value(0)));
                const QString type = typeOf(questions.value(5));
                if (!type.isEmpty())
                    xml.writeAttribute(QStringLiteral("type"), type);
                // Only binary data is a picture or a sound; text stored there is none.
                const QVariant picture = questions.value(3);
                const QVariant media = questions.value(6);
                const bool hasPicture = picture.typeId() == QMetaType::QByteArray;
                // True only with a picture present, so `pictureName` is filled wherever this flag
                // leads to a reference.
                const bool pictureFirst = hasPicture && questions.value(4) == QVariant(qint64(1));
                const bool hasMedia = media.typeId() == QMetaType::QByteArray;
                const bool hasText = !questions.value(1).isNull();
                // A question with nothing to show gets no `params` at all instead of an empty one.
                if (hasText || hasPicture || hasMedia) {
                    xml.writeStartElement(QStringLiteral("params"));
                    QString pictureName;
                    if (hasPicture) {
                        // The picture is stored here whichever part will show it; the reference
                        // follows later, in the question's or the answer's part. The ending comes
                        // from the bytes, as the base's row gives no file name.
                        pictureName = QStringLiteral("%1.%2").arg(++files).arg(mediaKind::picture(picture.toByteArray()).extension);
                        zip.add(packFormat::imagesFolder + pictureName, picture.toByteArray(), ZipWriter::Packing::Store);
                        ++counts.pictures;
                    }
                    // A picture that is not shown first does not count here: a question with only
                    // such a picture gets an answer part and no question part.
                    if (hasText || pictureFirst || hasMedia) {
                        xml.writeStartElement(QStringLiteral("param"));
                        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("question"));
                        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("content"));
                        if (hasText)
                            writeText(xml, QStringLiteral("item"), questions.value(1).toString());
                        if (pictureFirst)
                            writeRef(xml, "image", pictureName);
                        if (hasMedia) {
                            const mediaKind::Found found = mediaKind::media(media.toByteArray());
                            // media() returns either a sound or a video, so whatever is not a
                            // video belongs under Audio/.
                            const bool video = found.type == MediaType::Video;
                            const QString name = QStringLiteral("%1.%2").arg(++files).arg(found.extension);
                            zip.add((video ? packFormat::videoFolder : packFormat::audioFolder) + name,
                                    media.toByteArray(), ZipWriter::Packing::Store);
                            writeRef(xml, video ? "video" : "audio", name);
                            ++(video ? counts.videos : counts.sounds);
                        }
                        xml.writeEndElement();
                    }
                    // The other half of the choice made by `pictureFirst`: each picture is
                    // referred to exactly once, in one part or the other.
                    if (hasPicture && !pictureFirst) {
                        xml.writeStartElement(QStringLiteral("param"));
                        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("answer"));
                        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("content"));
                        writeRef(xml, "image", pictureName);
                        xml.writeEndElement();
                    }
                    xml.writeEndElement(); // params
                }
                // `right` is written even without an answer. A null leaves it empty, while an
                // empty text gives an empty `answer` inside it.
                xml.writeStartElement(QStringLiteral("right"));
                if (!questions.value(2).isNull())
                    writeText(xml, QStringLiteral("answer"), questions.value(2).toString());
                xml.writeEndElement();
                xml.writeEndElement(); // question
            }
            xml.writeEndElement(); // questions
            xml.writeEndElement(); // theme
        }
        xml.writeEndElement(); // themes
        xml.writeEndElement(); // round
    }
    // Also closes `rounds` and `package`, which the loop leaves open.
    xml.writeEndDocument();
    // The stream writer only remembers a failure and does not throw, so it is asked here, before
    // the XML is added and the zip committed.
    if (xml.hasError())
        throw DataError(QStringLiteral("Не удалось записать файл «%1»: текст пакета не сложился").arg(path));
    // Each theme becomes one round, so the two counts are equal.
    counts.rounds = counts.base.themes;
    zip.add(packFormat::content, content);
    zip.commit();
    return counts;
}
