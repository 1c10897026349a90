#pragma once

#include "exchange/Pack.h"
#include "exchange/PackPlan.h"

#include "base/QuestionCounts.h"

#include <QString>

#include <memory>
#include <optional>

class Connection;
class ZipReader;

// What a pack import adds: the CSV import's counts, and the pack's rounds and files.
struct PackCounts
{
    QuestionCounts base;
    int rounds = 0;
    int pictures = 0;
    int sounds = 0;
    int videos = 0;

    int questions() const { return base.questions; }
    // "2 темы, 12 категорий, 60 вопросов, 5 картинок, 2 звука, 1 видео": files only when there are some.
    QString text() const;
};

// Adds the questions of a question pack (.siq) to the base, as PackPlan maps
// them. A theme the base has under the same name, letters' case aside,
// receives the categories, and a category of the same name in it the
// questions, as the CSV import does.
//
// check() reads the pack and says what would come in, writing nothing;
// commit() writes it in one transaction, all or nothing, reading each file
// from the pack only as its question is written. The pack stays open from
// check() to commit(). Every error is a DataError; on any, nothing is written.
class PackImport
{
public:
    // Lines of notes report() lists; the rest it counts.
    static constexpr int reportedNotes = 30;
    // The files a pack may bring into the base, all together.
    static constexpr qint64 maxFileBytes = qint64(2) * 1024 * 1024 * 1024;

    // `fileLimit`: what the pack's files may bring all together (tests take less).
    PackImport(Connection &connection, const QString &path, qint64 fileLimit = maxFileBytes);
    ~PackImport();

    PackCounts check();
    PackCounts commit();

    // Before commit(): the pack, what comes in and what does not fit, up to
    // `notes` notes of it (all for -1).
    QString report(int notes = reportedNotes) const;
    // What commit() did: "Добавлено из «file»: 2 темы, …".
    QString addedText(const PackCounts &counts) const;
    // Everything that does not fit the base, with its place in the pack.
    QStringList notes() const;

private:
    PackCounts count();
    class Writer;

    Connection &m_connection;
    QString m_path;
    qint64 m_fileLimit;
    std::unique_ptr<ZipReader> m_zip;
    std::optional<Pack> m_pack;
    std::optional<PackPlan> m_plan;
    PackCounts m_counts;
};
