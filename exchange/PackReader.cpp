/*
 * Parses a pack's content.xml into a Pack, in both the version 5 layout and the older one. Reader
 * descends from package to round, theme and question, with one method per level, all moving a
 * single cursor, m_xml. Each method is entered on a start element and must leave the cursor on the
 * matching end, because the caller's nextStart() loop goes on from there. Question content comes
 * through readParams() or readScenario(), and both hand every piece to add(), which decides what
 * the question keeps. Content that cannot be carried over mostly becomes a note, while broken XML
 * or too many questions ends the reading with a DataError.
 */
#include "exchange/PackReader.h"
#include "exchange/PackFormat.h"
#include "exchange/ZipReader.h"

#include "base/DataError.h"

#include <QXmlStreamReader>

namespace {

QString quotedName(const QString &name)
{
    return QStringLiteral("«%1»").arg(name);
}

// The comparison is exact, case included. Any other name falls to ordinary, and readQuestion()
// notes it unless it is empty or "simple", so a type added here also stops being noted there.
int kindOf(const QString &type)
{
    if (type == QLatin1String("stake") || type == QLatin1String("stakeAll"))
        return packKind::stake;
    if (type == QLatin1String("secret") || type == QLatin1String("secretPublicPrice")
        || type == QLatin1String("secretNoQuestion"))
        return packKind::cat;
    if (type == QLatin1String("noRisk"))
        return packKind::noRisk;
    return packKind::ordinary;
}

// Good for one read(), which moves the result out. It keeps a reference to the archive, which must
// outlive it.
class Reader
{
public:
    Reader(const ZipReader &zip, const QByteArray &xml) : m_zip(zip), m_xml(xml) {}

    Pack read()
    {
        if (!nextStart())
            fail(QStringLiteral("нет корневого элемента"));
        if (m_xml.name() != QLatin1String("package"))
            fail(QStringLiteral("корневой элемент «%1», а не package").arg(m_xml.name()));
        // The older layout is told by its namespace alone, and its version attribute is not looked
        // at; without that namespace only "5" and "5.0" are accepted.
        if (m_xml.namespaceUri().endsWith(packFormat::oldNamespaceEnd)) {
            m_pack.version = 3;
        } else {
            const QString version = m_xml.attributes().value(QStringLiteral("version")).toString().trimmed();
            if (version != QLatin1String("5") && version != QLatin1String("5.0"))
                fail(QStringLiteral("версия формата «%1» не поддерживается (читаются версия 5 и прежняя, 3)").arg(version));
        }
        m_pack.name = attribute("name");
        while (nextStart()) {
            if (m_xml.name() == QLatin1String("rounds")) {
                // The inner loop consumes the end of `rounds`, so the outer one continues with the
                // next child of `package`. The nested loops in readRound() and readTheme() rely on
                // the same thing.
                while (nextStart()) {
                    if (m_xml.name() == QLatin1String("round"))
                        readRound();
                    else
                        skip();
                }
            } else if (m_xml.name() == QLatin1String("info")) {
                readInfo(QStringLiteral("пакет"));
            } else {
                skip();
            }
        }
        // Whatever follows the root is checked too.
        while (!m_xml.atEnd())
            next();
        // The move is spelled out because a member, unlike a local variable, would be copied on
        // return.
        return std::move(m_pack);
    }

private:
    // The line number is where the cursor stands at the moment of the call, so fail() should be
    // called before reading on.
    [[noreturn]] void fail(const QString &why) const
    {
        throw DataError(QStringLiteral("Пакет «%1»: content.xml не читается, строка %2: %3")
                            .arg(m_zip.path(), QString::number(m_xml.lineNumber()), why));
    }

    // The one place that advances m_xml, so these refusals hold inside skipped elements too. With
    // no DTD a pack cannot declare entities of its own; predefined ones such as &amp; arrive as
    // ordinary characters.
    QXmlStreamReader::TokenType next()
    {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::DTD)
            fail(QStringLiteral("объявление DTD не допускается"));
        if (token == QXmlStreamReader::EntityReference)
            fail(QStringLiteral("ссылка на сущность «%1» не допускается").arg(m_xml.name()));
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return token;
    }

    // The next child element of the current one; false at its end.
    bool nextStart()
    {
        // Drops text and comments between elements. The child just returned has to be read to its
        // end before the next call: otherwise its own children would be taken for siblings, and
        // its end for the parent's.
        for (;;) {
            switch (next()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::EndDocument:
            case QXmlStreamReader::Invalid:
                return false;
            default:
                break;
            }
        }
    }

    // Reads to the matching end through text() and drops the result, so nested elements are passed
    // over as well.
    void skip() { text(); }

    // The text of the current element, its children's texts too.
    QString text()
    {
        QString text;
        // Starts at 1 for the element already entered. In <a>x<b>y</b>z</a> the depth goes 1, 2,
        // 1, 0 and the result is "xyz", with the cursor left on the end of `a`.
        int depth = 1;
        while (depth > 0) {
            const QXmlStreamReader::TokenType token = next();
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            else if (token == QXmlStreamReader::EndElement)
                --depth;
            else if (token == QXmlStreamReader::Characters)
                text += m_xml.text();
            else if (token == QXmlStreamReader::EndDocument || token == QXmlStreamReader::Invalid)
                fail(QStringLiteral("документ оборван"));
        }
        return text;
    }

    // A missing attribute and an empty one both give an empty string. Valid only while the cursor
    // is on the start element, so attributes are taken before any call that reads on.
    QString attribute(const char *name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }

    void note(const QString &where, const QString &what) { m_pack.notes << where + QStringLiteral(": ") + what; }

    void readInfo(const QString &where)
    {
        while (nextStart()) {
            const bool comment = m_xml.name() == QLatin1String("comments");
            // text() has to stand first: it moves the cursor past the element, and after a false
            // `comment` the && would not call it.
            if (!text().trimmed().isEmpty() && comment)
                note(where, QStringLiteral("комментарий не переносится"));
        }
    }

    void readRound()
    {
        PackRound round;
        round.name = attribute("name");
        round.final = attribute("type") == QLatin1String("final");
        const QString where = QStringLiteral("раунд ") + quotedName(round.name);
        while (nextStart()) {
            if (m_xml.name() == QLatin1String("themes")) {
                while (nextStart()) {
                    if (m_xml.name() == QLatin1String("theme"))
                        round.themes << readTheme(where);
                    else
                        skip();
                }
            } else if (m_xml.name() == QLatin1String("info")) {
                readInfo(where);
            } else {
                skip();
            }
        }
        m_pack.rounds << round;
    }

    PackTheme readTheme(const QString &roundWhere)
    {
        PackTheme theme;
        theme.name = attribute("name");
        const QString where = roundWhere + QStringLiteral(", тема ") + quotedName(theme.name);
        while (nextStart()) {
            if (m_xml.name() == QLatin1String("questions")) {
                while (nextStart()) {
                    if (m_xml.name() != QLatin1String("question")) {
                        skip();
                        continue;
                    }
                    // Counts across the whole pack, not per theme, and stops before reading the
                    // first question over the limit.
                    if (++m_questions > packReader::maxQuestions)
                        fail(QStringLiteral("в пакете больше %1 вопросов").arg(packReader::maxQuestions));
                    // The list does not hold the new question yet, so its size plus one numbers
                    // the questions from 1.
                    theme.questions << readQuestion(
                        where + QStringLiteral(", вопрос %1").arg(theme.questions.size() + 1));
                }
            } else if (m_xml.name() == QLatin1String("info")) {
                readInfo(where);
            } else {
                skip();
            }
        }
        return theme;
    }

    PackQuestion readQuestion(const QString &where)
    {
        PackQuestion q;
        q.where = where;
        const QString priceText = attribute("price").trimmed();
        bool ok = false;
        // "100" gives a price; "10.5", an empty value or a missing attribute does not, and the
        // question stays with a note and no price.
        const qint64 price = priceText.toLongLong(&ok);
        if (ok)
            q.price = price;
        else
            note(where, QStringLiteral("цена «%1» — не целое число, вопрос без цены").arg(priceText));
        // Only a first value: a `type` child further on replaces it, which is why kindOf() waits
        // until all the children are read.
        QString type = attribute("type");
        while (nextStart()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("params")) {
                readParams(q);
            } else if (name == QLatin1String("scenario")) {
                readScenario(q);
            } else if (name == QLatin1String("right")) {
                while (nextStart())
                    q.answers << text();
            } else if (name == QLatin1String("wrong")) {
                bool any = false;
                while (nextStart())
                    any = !text().trimmed().isEmpty() || any;
                if (any)
                    note(where, QStringLiteral("неверные ответы не переносятся"));
            } else if (name == QLatin1String("type")) {
                // The older way to name the type, its parameters inside.
                type = attribute("name");
                skip();
            } else if (name == QLatin1String("info")) {
                readInfo(where);
            } else {
                skip();
            }
        }
        q.kind = kindOf(type);
        if (q.kind == packKind::ordinary && !type.isEmpty() && type != QLatin1String("simple"))
            note(where, QStringLiteral("тип «%1» сыгран как обычный вопрос").arg(type));
        return q;
    }

    // One piece of content: text, or a file by its type, in the question's
    // part or the answer's.
    void add(PackQuestion &q, const QString &type, QString content, bool isRef, bool inQuestion)
    {
        // A piece with no type is text; readParams() passes an empty type for text that stands
        // outside any item.
        if (type.isEmpty() || type == QLatin1String("text") || type == QLatin1String("say")) {
            if (inQuestion)
                q.texts << content;
            else if (!content.trimmed().isEmpty())
                note(q.where, QStringLiteral("текст на экране ответа не переносится"));
            return;
        }
        MediaType media = MediaType::None;
        QString folder;
        if (type == QLatin1String("image")) {
            media = MediaType::Image;
            folder = packFormat::imagesFolder;
        } else if (type == QLatin1String("audio") || type == QLatin1String("voice")) {
            media = MediaType::Audio;
            folder = packFormat::audioFolder;
        } else if (type == QLatin1String("video")) {
            media = MediaType::Video;
            folder = packFormat::videoFolder;
        } else if (type == QLatin1String("html")) {
            note(q.where, QStringLiteral("HTML не переносится"));
            return;
        } else {
            note(q.where, QStringLiteral("содержимое типа «%1» не переносится").arg(type));
            return;
        }
        // The first file that is found wins. Sound and video share one place, so a video after an
        // audio is refused. A file missing from the archive does not take the place, and a later
        // one may still fill it.
        if (media == MediaType::Image ? q.picture.member >= 0 : q.media.member >= 0) {
            note(q.where, media == MediaType::Image ? QStringLiteral("вторая картинка не переносится")
                                                    : QStringLiteral("второй звук или видео не переносится"));
            return;
        }
        if (media != MediaType::Image && !inQuestion) {
            note(q.where, QStringLiteral("звук или видео в ответе не переносится"));
            return;
        }
        if (!isRef) {
            note(q.where, QStringLiteral("файл по ссылке «%1» не переносится").arg(content.trimmed()));
            return;
        }
        // Looked up in the folder for its type first, then under the name exactly as given.
        int member = m_zip.find(folder + content);
        if (member < 0)
            member = m_zip.find(content);
        if (member < 0) {
            note(q.where, QStringLiteral("файла «%1» нет в пакете").arg(folder + content));
            return;
        }
        if (media == MediaType::Image) {
            // Only the member's number is kept, not the bytes. The number has meaning for this
            // archive alone, so the files must later be read through the same ZipReader.
            q.picture = {media, member};
            // True for a picture from the question's part; one from the answer's part is kept too,
            // but with the flag false.
            q.pictureFirst = inQuestion;
        } else {
            q.media = {media, member};
        }
    }

    void readParams(PackQuestion &q)
    {
        while (nextStart()) {
            const QString name = attribute("name");
            const bool question = name == QLatin1String("question");
            if (m_xml.name() != QLatin1String("param") || (!question && name != QLatin1String("answer"))) {
                skip();
                continue;
            }
            // Mixed content: text straight in the param is a text item too.
            for (;;) {
                const QXmlStreamReader::TokenType token = next();
                // This end is the param's own: items are consumed by text() and other elements by
                // skip(), ends included. nextStart() would not do here, as it drops the text
                // between elements.
                if (token == QXmlStreamReader::EndElement)
                    break;
                // Whitespace alone is the indentation between items, not content.
                if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace()) {
                    add(q, QString(), m_xml.text().toString(), false, question);
                } else if (token == QXmlStreamReader::StartElement) {
                    if (m_xml.name() != QLatin1String("item")) {
                        skip();
                        continue;
                    }
                    const QString type = attribute("type");
                    // Taken before text() below, which moves the cursor off the start element and
                    // its attributes.
                    const bool isRef = attribute("isRef").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                    add(q, type, text(), isRef, question);
                } else if (token == QXmlStreamReader::EndDocument || token == QXmlStreamReader::Invalid) {
                    fail(QStringLiteral("документ оборван"));
                }
            }
        }
    }

    // Atoms come as one flat list, and a marker switches from the question to the answer for all
    // that follow. With a picture, a marker and another picture, the first is kept as the
    // question's and the second is noted as surplus.
    void readScenario(PackQuestion &q)
    {
        bool inQuestion = true;
        while (nextStart()) {
            if (m_xml.name() != QLatin1String("atom")) {
                skip();
                continue;
            }
            const QString type = attribute("type");
            if (type == QLatin1String("marker")) {
                inQuestion = false;
                skip();
                continue;
            }
            QString content = text();
            const bool isText = type.isEmpty() || type == QLatin1String("text") || type == QLatin1String("say");
            // A leading "@" points to a file in the pack and is removed from the name; in a text
            // atom it is part of the text and stays.
            const bool isRef = !isText && content.startsWith(u'@');
            if (isRef)
                content.remove(0, 1);
            add(q, type, content, isRef, inQuestion);
        }
    }

    const ZipReader &m_zip;
    QXmlStreamReader m_xml;
    Pack m_pack;
    // Kept for the whole reading, so that the limit cannot be passed by spreading questions over
    // many themes.
    int m_questions = 0;
};

} // namespace

namespace packReader {

// The file numbers in the returned Pack refer to `zip`, so the caller keeps that reader for as
// long as it needs the files.
Pack read(const ZipReader &zip)
{
    const int member = zip.find(packFormat::content);
    if (member < 0)
        throw DataError(QStringLiteral("Файл «%1» — не пакет вопросов: в нём нет content.xml").arg(zip.path()));
    return Reader(zip, zip.read(member)).read();
}

} // namespace packReader
