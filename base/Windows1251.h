#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Windows-1251, the code page a spreadsheet program in a Russian locale saves
// "CSV" in. Qt's own converters may not have it, so the 128 upper bytes are
// decoded from a table here.
namespace windows1251 {

// The character of `byte`; 0 for 0x98, the one byte the code page leaves unused.
char16_t character(unsigned char byte);

// Appends `bytes` decoded, as UTF-8, to `out`.
void appendAsUtf8(QByteArray &out, QByteArrayView bytes);

// Whether bytes decode to Cyrillic text, judged over the whole of them in
// pieces: no control character but tab, CR and LF, no unused byte, and of
// the letters in words with any letter beyond ASCII at least nine in ten in
// words of А-я and Ёё alone, written in one case or capitalised. Latin-1
// accents inside Latin words, UTF-8 read byte by byte and KOI8-R (its cases
// crossed over) all fail that.
class Probe
{
public:
    void add(QByteArrayView bytes);
    // After the last piece.
    bool isCyrillicText();

private:
    void endWord();

    bool m_bad = false;
    qint64 m_cyrillic = 0; // letters in words of Cyrillic letters alone
    qint64 m_odd = 0;      // letters in other words with a letter beyond ASCII
    // The word being read.
    int m_letters = 0;
    bool m_latin = false;
    bool m_russian = false;
    bool m_other = false;
    bool m_crossed = false;
    bool m_lastLower = false;
};

} // namespace windows1251
