/*
 * Decodes Windows-1251 through a table for the upper half, and judges whether bytes read that way
 * make Cyrillic text. The probe sorts each byte into a letter class and gathers letters into
 * words; a byte that is no letter closes the word, whose length then goes to one of two totals or
 * to neither. The unfinished word is kept between calls, so pieces may be split anywhere.
 */
#include "base/Windows1251.h"

namespace windows1251 {
namespace {
// 0x80 to 0xFF; 0xC0 on are А to я in order.
constexpr char16_t upper[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // F8
};

// The other letters of the upper half, outside А-я and Ёё: Serbian,
// Macedonian, Ukrainian and Belarusian letters, and µ.
bool isOtherLetter(unsigned char b)
{
    switch (b) {
    case 0x80: case 0x81: case 0x83: case 0x8A: case 0x8C: case 0x8D: case 0x8E: case 0x8F:
    case 0x90: case 0x9A: case 0x9C: case 0x9D: case 0x9E: case 0x9F:
    case 0xA1: case 0xA2: case 0xA3: case 0xA5: case 0xAA: case 0xAF:
    case 0xB2: case 0xB3: case 0xB4: case 0xB5: case 0xBA: case 0xBC: case 0xBD: case 0xBE: case 0xBF:
        return true;
    default:
        return false;
    }
}
}

char16_t character(unsigned char byte)
{
    return byte < 0x80 ? char16_t(byte) : upper[byte - 0x80];
}

void appendAsUtf8(QByteArray &out, QByteArrayView bytes)
{
    const qsizetype start = out.size();
    // At most three bytes of UTF-8 for each.
    out.resize(start + 3 * bytes.size());
    // Taken after the resize, which may move the data.
    char *to = out.data() + start;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            *to++ = c;
            continue;
        }
        const char16_t u = upper[b - 0x80];
        // Byte 0xC6 is U+0416 and becomes D0 96; byte 0x80 is U+0402, also two bytes, while 0x88
        // is U+20AC and becomes E2 82 AC.
        if (u < 0x800) {
            *to++ = char(0xC0 | (u >> 6));
            *to++ = char(0x80 | (u & 0x3F));
        } else {
            *to++ = char(0xE0 | (u >> 12));
            *to++ = char(0x80 | ((u >> 6) & 0x3F));
            *to++ = char(0x80 | (u & 0x3F));
        }
    }
    out.resize(to - out.constData());
}

void Probe::add(QByteArrayView bytes)
{
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Setting bit 0x20 folds capitals onto small letters; bytes from 0x80 up stay above 'z'.
        const bool latin = (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
        const bool russian = b >= 0xC0 || b == 0xA8 || b == 0xB8;
        const bool other = !latin && !russian && isOtherLetter(b);
        if (!latin && !russian && !other) {
            if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F || b == 0x98)
                m_bad = true;
            endWord();
            continue;
        }
        // Other letters count as capitals here, which does not matter: their word is odd whatever
        // its case.
        const bool lower = latin ? b >= 'a' : russian ? (b >= 0xE0 || b == 0xB8) : false;
        // A capital after a small letter marks the word: "Привет" and "ПРИВЕТ" pass, "пРИВЕТ" does
        // not.
        if (m_letters > 0 && m_lastLower && !lower)
            m_crossed = true;
        m_lastLower = lower;
        m_latin |= latin;
        m_russian |= russian;
        m_other |= other;
        ++m_letters;
    }
}

void Probe::endWord()
{
    // Words of Latin letters alone count on neither side, so plain English among the Russian does
    // not tip the verdict.
    if (m_russian || m_other) {
        if (m_russian && !m_latin && !m_other && !m_crossed)
            m_cyrillic += m_letters;
        else
            m_odd += m_letters;
    }
    m_letters = 0;
    m_latin = m_russian = m_other = m_crossed = m_lastLower = false;
}

bool Probe::isCyrillicText()
{
    // The last word may have no separator after it, so it is counted here.
    endWord();
    // With 90 Cyrillic letters, 9 odd ones pass and 10 fail. Pure ASCII or empty input has no
    // Cyrillic letters and gives false.
    return !m_bad && m_cyrillic > 0 && m_odd * 10 <= m_cyrillic;
}

} // namespace windows1251
