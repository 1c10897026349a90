#pragma once

#include <QString>

class QFileDevice;

// Why a file could not be opened, read or written, for the end of a message
// such as "Не удалось открыть файл «…»: нет такого файла или папки": in
// Russian for the usual causes (no such file, no permission, a folder, a full
// disk, a file too large, …), in the system's own words where there is no
// translation.
QString fileErrorReason(const QFileDevice &file);
// The same from the system's text of the error, as QFileDevice::errorString()
// gives it.
QString fileErrorReason(const QString &systemText);
// The same for the system's error code itself (errno).
QString fileErrorReason(int systemCode);
