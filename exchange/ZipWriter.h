#pragma once

#include <QByteArray>
#include <QString>

#include <deque>

struct zip;

// A zip file being written: members are added with their bytes, and the file
// appears at its path only when commit() has written it whole (the library
// writes a temporary file beside it and renames it). Without commit(), nothing
// is left behind. Errors raise DataError naming the file.
class ZipWriter
{
public:
    enum class Packing { Store, Deflate };

    explicit ZipWriter(const QString &path);
    ~ZipWriter();

    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // `name` as it stands in the zip, UTF-8, even one another program would
    // refuse ("../x"): tests make hostile packs with it.
    void add(const QString &name, const QByteArray &bytes, Packing packing = Packing::Deflate);
    void commit();

private:
    [[noreturn]] void fail(const QString &what);

    QString m_path;
    zip *m_zip = nullptr;
    std::deque<QByteArray> m_bytes; // held until commit(): the library reads them then
};
