// Writes a question pack for the import benchmark: QUESTIONS questions of
// version 5 in rounds of six categories of six (a text, a right answer, a
// wrong one), PICTURES of them with a JPEG of about 60 KB, SOUNDS with an
// MP3 of about 600 KB. The files' bytes are random after their magic, so
// they pack no better than real ones.
//
//   make-pack OUT.siq [QUESTIONS [PICTURES [SOUNDS]]]
#include "exchange/PackFormat.h"
#include "exchange/ZipWriter.h"

#include "base/DataError.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QXmlStreamWriter>

#include <cstdio>

namespace {
// Starts from the magic, grows the array and overwrites the new part with random words, each cut
// into four bytes, low byte first. The inner bound trims the last word: with a magic of 4 and a
// size of 50001, the word drawn at 50000 gives one byte. `size` must not be below the magic's
// length, or resize() would cut the magic.
QByteArray randomBytes(QRandomGenerator &random, const QByteArray &magic, qsizetype size)
{
    QByteArray bytes = magic;
    bytes.resize(size);
    for (qsizetype i = magic.size(); i < size; i += 4) {
        const quint32 word = random.generate();
        for (qsizetype k = 0; k < 4 && i + k < size; ++k)
            bytes[i + k] = char(word >> (8 * k));
    }
    return bytes;
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: make-pack OUT.siq [QUESTIONS [PICTURES [SOUNDS]]]\n");
        return 2;
    }
    // toInt() gives 0 for an argument that is no number, so such a count means none of that kind,
    // not the default.
    const int questions = args.size() > 2 ? args.at(2).toInt() : 1000;
    const int pictures = args.size() > 3 ? args.at(3).toInt() : 100;
    const int sounds = args.size() > 4 ? args.at(4).toInt() : 20;
    // The fixed seed makes the files' sizes and bytes repeat from run to run, so two measurements
    // read the same data.
    QRandomGenerator random(30);
    try {
        ZipWriter zip(args.at(1));
        QByteArray content;
        QXmlStreamWriter xml(&content);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        xml.writeDefaultNamespace(packFormat::v5Namespace);
        xml.writeStartElement(QStringLiteral("package"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Замер"));
        xml.writeAttribute(QStringLiteral("version"), QStringLiteral("5"));
        xml.writeStartElement(QStringLiteral("rounds"));
        // Pictures and sounds spread evenly over the questions.
        const int pictureEvery = pictures > 0 ? questions / pictures : 0;
        // Whole division: 1000 questions with 100 pictures and 20 sounds give steps of 10 and 50.
        // More files than questions give a step of 0, which the loop takes for none.
        const int soundEvery = sounds > 0 ? questions / sounds : 0;
        // These count what is really written; they number the file names and feed the closing
        // message.
        int picture = 0, sound = 0;
        for (int q = 0; q < questions; ++q) {
            // 36 questions are six categories of six. At q = 36 the four elements still open from
            // the last round are closed first; at q = 0 there is nothing to close.
            if (q % 36 == 0) {
                for (int open = q > 0 ? 4 : 0; open > 0; --open)
                    xml.writeEndElement(); // questions, theme, themes, round
                xml.writeStartElement(QStringLiteral("round"));
                xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Раунд %1").arg(q / 36 + 1));
                xml.writeStartElement(QStringLiteral("themes"));
            }
            // Must follow the round's block, which opens the `themes` element this goes into. At q
            // = 6 the previous category is closed here; at q = 36 the round's block has closed it
            // already.
            if (q % 6 == 0) {
                if (q % 36 != 0)
                    xml.writeEndElement(), xml.writeEndElement(); // questions, theme
                xml.writeStartElement(QStringLiteral("theme"));
                xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Категория %1").arg(q / 6 + 1));
                xml.writeStartElement(QStringLiteral("questions"));
            }
            xml.writeStartElement(QStringLiteral("question"));
            // Prices run from 100 to 600 within a category: q = 7 gives (1 + 1) * 100 = 200.
            xml.writeAttribute(QStringLiteral("price"), QString::number((q % 6 + 1) * 100));
            xml.writeStartElement(QStringLiteral("params"));
            xml.writeStartElement(QStringLiteral("param"));
            xml.writeAttribute(QStringLiteral("name"), QStringLiteral("question"));
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("content"));
            xml.writeTextElement(QStringLiteral("item"),
                                 QStringLiteral("Вопрос %1 о чём-то важном: что это за предмет такой, и кто его нашёл?").arg(q));
            // Writes the item into the `param` open at the time of the call, so it must be called
            // before that is closed. The XML gets the bare name, the zip the name with its folder.
            auto ref = [&](const char *type, const QString &folder, const QString &name, const QByteArray &bytes) {
                xml.writeStartElement(QStringLiteral("item"));
                xml.writeAttribute(QStringLiteral("type"), QString::fromLatin1(type));
                xml.writeAttribute(QStringLiteral("isRef"), QStringLiteral("True"));
                xml.writeCharacters(name);
                xml.writeEndElement();
                zip.add(folder + name, bytes, ZipWriter::Packing::Store);
            };
            // The step is tested first, so the remainder is never taken by 0. The last test stops
            // the surplus of the rounded step: 300 pictures in 1000 questions give a step of 3 and
            // 334 matches, of which 300 are used.
            if (pictureEvery > 0 && q % pictureEvery == 0 && picture < pictures) {
                ref("image", packFormat::imagesFolder, QStringLiteral("картинка %1.jpg").arg(++picture),
                    randomBytes(random, QByteArray("\xFF\xD8\xFF\xE0", 4), 50000 + random.bounded(20000)));
            }
            // Remainder 1 puts sounds at questions 1, 51, 101 for a step of 50, beside the
            // pictures and not on them. With a step of 1 the remainder is always 0, and `1 %
            // soundEvery` becomes 0 too, so each question still matches.
            if (soundEvery > 0 && q % soundEvery == 1 % soundEvery && sound < sounds) {
                // The length is given because this magic ends in a zero byte, which a length
                // counted from the string would lose.
                ref("audio", packFormat::audioFolder, QStringLiteral("звук %1.mp3").arg(++sound),
                    randomBytes(random, QByteArray("ID3\x04\x00", 5), 500000 + random.bounded(200000)));
            }
            xml.writeEndElement(); // param
            xml.writeEndElement(); // params
            xml.writeStartElement(QStringLiteral("right"));
            xml.writeTextElement(QStringLiteral("answer"), QStringLiteral("Ответ %1").arg(q));
            xml.writeEndElement();
            xml.writeStartElement(QStringLiteral("wrong"));
            xml.writeTextElement(QStringLiteral("answer"), QStringLiteral("Не ответ %1").arg(q));
            xml.writeEndElement();
            xml.writeEndElement(); // question
        }
        // Closes whatever is still open, from the last `questions` up to `package`, so the loop
        // needs no closing step of its own.
        xml.writeEndDocument();
        // The XML goes in last, since it is complete only once the loop has named each file.
        zip.add(packFormat::content, content);
        zip.commit();
        std::printf("made %s (%d questions, %d pictures, %d sounds)\n", qPrintable(args.at(1)), questions, picture, sound);
    } catch (const DataError &e) {
        std::fprintf(stderr, "make-pack: %s\n", e.what());
        return 1;
    }
    return 0;
}
