#pragma once

#include <QString>

// The names the question-pack format gives its parts.
namespace packFormat {

// The namespace of version 5's content.xml, as its published schema declares it.
inline const QString v5Namespace = QStringLiteral("https://github.com/VladimirKhil/SI/blob/master/assets/siq_5.xsd");
// How the older generation's namespace ends (its start varies from pack to pack).
inline const QString oldNamespaceEnd = QStringLiteral("ygpackage3.0.xsd");

inline const QString imagesFolder = QStringLiteral("Images/");
inline const QString audioFolder = QStringLiteral("Audio/");
inline const QString videoFolder = QStringLiteral("Video/");
inline const QString content = QStringLiteral("content.xml");

// Whether the file at `path` is taken for a question pack: its name ends in ".siq".
inline bool isPack(const QString &path)
{
    return path.endsWith(QStringLiteral(".siq"), Qt::CaseInsensitive);
}

} // namespace packFormat
