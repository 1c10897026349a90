#pragma once

#include "EngineBase.h"

// The optional columns of a base for packs, on either engine: the question's
// kind, picture-first flag and media, the theme's kind.
inline void addPackColumns(EngineBase &base)
{
    QVERIFY(base.exec(base.pick(
        QStringLiteral("ALTER TABLE Questions ADD COLUMN q_img_first INTEGER DEFAULT 0;\n"
                       "ALTER TABLE Questions ADD COLUMN q_kind INTEGER DEFAULT 0;\n"
                       "ALTER TABLE Questions ADD COLUMN q_media BLOB;\n"
                       "ALTER TABLE Themes ADD COLUMN th_kind INTEGER DEFAULT 0;\n"),
        QStringLiteral("ALTER TABLE Questions ADD COLUMN q_img_first integer DEFAULT 0;\n"
                       "ALTER TABLE Questions ADD COLUMN q_kind integer DEFAULT 0;\n"
                       "ALTER TABLE Questions ADD COLUMN q_media bytea;\n"
                       "ALTER TABLE Themes ADD COLUMN th_kind integer DEFAULT 0;\n"))));
}

// An expression giving a binary column's bytes as lower-case hex on either engine, NULL as NULL.
inline QString hexOf(const EngineBase &base, const QString &column)
{
    // SQLite's hex() makes NULL an empty text.
    return base.pick(QStringLiteral("case when %1 is null then null else lower(hex(%1)) end").arg(column),
                     QStringLiteral("encode(%1, 'hex')").arg(column));
}
