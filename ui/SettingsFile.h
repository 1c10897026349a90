#pragma once

#include <QStandardPaths>
#include <QString>

// The program's settings file, found anew each time from XDG_CONFIG_HOME as it is now.
inline QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/tarvella/tarvella.conf");
}
