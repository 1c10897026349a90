#pragma once

#include "ui/TableBinding.h"

#include <QLabel>
#include <QString>


// A small preview of one binary field of the current record (a question's
// picture), and the two ways of changing it. Only the current record's value
// is ever read, never the other rows'. Changes are written at once.
class DbPicture : public QLabel
{
    Q_OBJECT
public:
    explicit DbPicture(QWidget *parent = nullptr);
    ~DbPicture() override;

    void setTable(Table *table, const QString &fieldName);

    // There is a current record whose field can be changed.
    bool canChange() const;
    bool hasPicture() const;

    // Stores the file's bytes in the field and posts the record. The file is
    // read and checked first (readable, not empty, at most 10 MB, a JPEG or
    // PNG picture, decoded at the preview's size); otherwise raises a message
    // naming it and the reason, and writes nothing. A file over 2 MB may be
    // stored as a reduced copy instead: the host is asked.
    void loadFile(const QString &path);
    // Sets the field to NULL and posts the record.
    void removePicture();

signals:
    // The shown value or whether it can be changed moved.
    void changed();

private:
    int fieldIndex() const;
    void showField();
    void store(const QVariant &value);

    TableBinding m_table{this};
    QString m_fieldName;
    bool m_hasPicture = false;
};
