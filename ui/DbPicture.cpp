/*
 * Previews a picture held in a table field and turns a chosen file into the bytes to store there.
 * In loadFile the checks come before store, and a failed one throws DataError, so nothing is
 * stored. The preview and the check both use the label's current contents size.
 */
#include "ui/DbPicture.h"

#include "base/DataError.h"
#include "ui/Boxes.h"
#include "ui/Pictures.h"

#include <QLocale>

DbPicture::DbPicture(QWidget *parent)
    : DbFileLabel(parent, QStringLiteral("Нет вопроса, которому можно дать картинку"))
{
    // Asked for here, not in the base constructor, where a virtual call would not yet reach this
    // class's showValue.
    showField();
}

DbPicture::~DbPicture() = default;

void DbPicture::showValue(const QVariant &value)
{
    // A null value is not decoded. It and undecodable bytes both end as a null pixmap, and
    // value.isNull() below picks the text.
    const QPixmap picture = value.isNull() ? QPixmap() : pictures::fitted(value.toByteArray(), contentsRect().size());
    if (!picture.isNull()) {
        setPixmap(picture);
    } else {
        QLabel::clear();
        setText(value.isNull() ? QStringLiteral("Нет картинки") : QStringLiteral("Не картинка"));
    }
}

void DbPicture::loadFile(const QString &path)
{
    const QByteArray bytes = readFile(path, pictures::maxFileBytes,
                                      QStringLiteral("Файл «%1» больше 10 МБ: такую картинку вопроса взять нельзя"));
    if (bytes.isEmpty())
        throw DataError(QStringLiteral("Файл «%1» пуст: в нём нет картинки").arg(shownName(path)));
    // Decoded at the preview's size: a photograph of many megapixels is as
    // welcome as a small picture.
    const pictures::Inspection picture = pictures::inspect(bytes, contentsRect().size());
    if (!picture.isPicture)
        throw DataError(QStringLiteral("Файл «%1» не картинка JPEG или PNG: %2").arg(shownName(path), picture.problem));
    // The size is shown in units of 1048576 bytes with one decimal: 3670016 bytes read as 3,5.
    // After a "no" the whole file is stored below.
    if (bytes.size() > pictures::reduceAboveBytes
        && boxes::askYesNo(QStringLiteral("Файл «%1» занимает %2 МБ (%3 × %4 точек). Сохранить в базе уменьшенную "
                                          "копию, не больше %5 точек по длинной стороне?")
                               .arg(shownName(path), QLocale(QLocale::Russian).toString(bytes.size() / 1048576.0, 'f', 1))
                               .arg(picture.size.width())
                               .arg(picture.size.height())
                               .arg(pictures::reducedLongSide))) {
        const QByteArray copy = pictures::reduced(bytes);
        // A copy no smaller than the file gains nothing: the file is kept.
        store(!copy.isEmpty() && copy.size() < bytes.size() ? copy : bytes);
        return;
    }
    store(bytes);
}
