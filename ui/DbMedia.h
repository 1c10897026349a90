#pragma once

#include "ui/DbFileLabel.h"

#include "base/QuestionReads.h"

#include <QByteArrayView>

// What one binary field of the current record holds (a question's sound or
// video), said in a line ("Звук MP3, 1,2 МБ"), and the two ways of changing it.
class DbMedia : public DbFileLabel
{
    Q_OBJECT
public:
    // The largest sound or video a question holds, on a file and on a server alike.
    static constexpr qint64 maxFileBytes = largestMediaBytes;

    explicit DbMedia(QWidget *parent = nullptr);
    ~DbMedia() override;

    // The file is checked first: there, readable, not empty, at most 100 MB,
    // a sound or video by its content.
    void loadFile(const QString &path) override;

    // The line shown for a stored value: its kind, found from its content, and
    // its size. A value of no kind known is said to be none, as a picture that
    // cannot be decoded is.
    static QString describe(QByteArrayView bytes);
    // The same of a value of `size` bytes from its first bytes (mediaKind::lookedAt of them suffice).
    static QString describe(QByteArrayView head, qint64 size);

protected:
    void showValue(const QVariant &value) override;
    // Only the value's size and first bytes are read: a video is not read
    // whole to be named.
    bool showRecord(const Table &table, int field) override;

private:
    void showText(const QString &text);
};
