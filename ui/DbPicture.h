#pragma once

#include "ui/DbFileLabel.h"

// A small preview of one binary field of the current record (a question's
// picture), and the two ways of changing it.
class DbPicture : public DbFileLabel
{
    Q_OBJECT
public:
    explicit DbPicture(QWidget *parent = nullptr);
    ~DbPicture() override;

    // The file is checked first: readable, not empty, at most 10 MB, a JPEG
    // or PNG picture, decoded at the preview's size. A file over 2 MB may be
    // stored as a reduced copy instead: the host is asked.
    void loadFile(const QString &path) override;

protected:
    void showValue(const QVariant &value) override;
};
