#pragma once

#include "exchange/PackImport.h"

#include <QString>

class Connection;

// Writes themes to a question pack (.siq) of version 5, valid against the
// format's published schema: each theme a round (one of the kind "Финал" a
// final round), its categories the round's themes and their questions, in
// the order the board shows them, questions out of play included. A
// question's text is a text item, its picture an image under Images/ (in
// the question's part when it is shown from the opening, else in the
// answer's), its sound or video under Audio/ or Video/ as its bytes say, its
// kind the type: what PackImport reads back the same, byte for byte. A
// question without a cost gets the price 0; characters XML cannot hold at
// all (control characters other than line ends and tabs) are left out. The pack is named after its one
// theme; a pack of every theme has no name, so each round comes back as its
// theme. The file appears only when everything is written.
class PackExport
{
public:
    explicit PackExport(Connection &connection);

    // The theme whose th_id is `themeId`; a missing theme raises DataError.
    PackCounts theme(qint64 themeId, const QString &path);
    // Every theme, in the order the base delivers them.
    PackCounts allThemes(const QString &path);

private:
    PackCounts write(const QString &themesSql, const QVariantList &values, const QString &path);

    Connection &m_connection;
};
