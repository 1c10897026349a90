#pragma once

#include "ui/FileDialogs.h"

#include <QList>

// Answers every file dialog with one path while it lives, remembering the requests.
struct FileAnswer
{
    QList<fileDialogs::Request> requests;
    fileDialogs::Handler previous;
    explicit FileAnswer(const QString &path)
    {
        previous = fileDialogs::setHandler([this, path](const fileDialogs::Request &r) {
            requests.append(r);
            return path;
        });
    }
    ~FileAnswer() { fileDialogs::setHandler(std::move(previous)); }
};
