#pragma once

#include "base/Connection.h"
#include "base/Table.h"
#include "ui/EditorFields.h"

// The editor's three table objects over one connection to `location` (by
// default base.mdb of the current folder), with the editor's field lists, not
// yet opened.
struct EditorTables
{
    Connection connection;
    Table themes{connection, QStringLiteral("tbThemes"), QStringLiteral("Themes")};
    Table cat{connection, QStringLiteral("tbCat"), QStringLiteral("Categories")};
    Table quest{connection, QStringLiteral("tbQuest"), QStringLiteral("Questions")};

    explicit EditorTables(const QString &location = BaseLocation().connectText()) : connection(BaseLocation(location))
    {
        cat.setFieldList(EditorFields::categories(&themes));
        quest.setFieldList(EditorFields::questions(&cat));
    }
    // In the editor's order.
    void openAll()
    {
        themes.open();
        cat.open();
        quest.open();
    }
};
