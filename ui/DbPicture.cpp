/*
 * Shows a picture field of the current record, scaled to the label, and replaces or clears it. A
 * new picture passes every check in loadFile() before store() writes it to the field and posts the
 * record at once. Failures on the way in are thrown as DataError for the caller to show, while a
 * failed read for display is handled inside showField().
 */
#include "ui/DbPicture.h"

#include "base/DataError.h"
#include "base/Table.h"
#include "ui/Boxes.h"
#include "ui/Guard.h"
#include "ui/Pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {
QString shownName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}
}

DbPicture::DbPicture(QWidget *parent)
    : QLabel(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    showField();
}

DbPicture::~DbPicture() = default;

void DbPicture::setTable(Table *table, const QString &fieldName)
{
    // Set before the binding, because show looks the field up by this name.
    m_fieldName = fieldName;
    const auto show = [this] { showField(); };
    m_table.bind(table, show);
    m_table.followCurrentRecord(show);
    showField();
}

int DbPicture::fieldIndex() const
{
    return m_table && m_table->isOpen() ? m_table->fieldIndex(m_fieldName) : -1;
}

bool DbPicture::canChange() const
{
    // The order matters: a field index of 0 or more already means a bound, open table, so the
    // later calls can use it.
    const int field = fieldIndex();
    return field >= 0 && m_table->recNo() >= 0 && m_table->canModify() && !m_table->field(field).readOnly;
}

bool DbPicture::hasPicture() const
{
    return m_hasPicture;
}

void DbPicture::showField()
{
    const int field = fieldIndex();
    QVariant value;
    if (field >= 0 && m_table->recNo() >= 0)
        attempt([&] { value = m_table->value(field); });
    // Any stored value counts, even bytes that cannot be decoded: those show as "Не картинка", and
    // hasPicture() still returns true. A read that fails leaves the value null and shows as no
    // picture.
    m_hasPicture = !value.isNull();
    const QPixmap picture = m_hasPicture ? pictures::fitted(value.toByteArray(), contentsRect().size()) : QPixmap();
    if (!picture.isNull()) {
        setPixmap(picture);
    } else {
        QLabel::clear();
        setText(m_hasPicture ? QStringLiteral("Не картинка") : QStringLiteral("Нет картинки"));
    }
    // Sent on each redraw, whether or not the picture differs from the one before.
    emit changed();
}

void DbPicture::loadFile(const QString &path)
{
    const QFileInfo info(path);
    // Refuses a large file before reading it. A missing file passes here and is reported by open()
    // below, with the system's reason.
    if (info.exists() && info.size() > pictures::maxFileBytes)
        throw DataError(QStringLiteral("Файл «%1» больше 10 МБ: такую картинку вопроса взять нельзя").arg(shownName(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Файл «%1» не удаётся прочитать: %2").arg(shownName(path), file.errorString()));
    // Read whole, so that a file growing meanwhile is still held to the limit.
    const QByteArray bytes = file.read(pictures::maxFileBytes + 1);
    // Checked before the size and emptiness tests, since a failed read can return few bytes or
    // none and would pass for a short or empty file.
    if (file.error() != QFileDevice::NoError)
        throw DataError(QStringLiteral("Файл «%1» не удаётся прочитать: %2").arg(shownName(path), file.errorString()));
    // One byte more than the limit was asked for, so a file of exactly the limit passes and a
    // longer one shows itself here.
    if (bytes.size() > pictures::maxFileBytes)
        throw DataError(QStringLiteral("Файл «%1» больше 10 МБ: такую картинку вопроса взять нельзя").arg(shownName(path)));
    if (bytes.isEmpty())
        throw DataError(QStringLiteral("Файл «%1» пуст: в нём нет картинки").arg(shownName(path)));
    // Decoded at the preview's size: a photograph of many megapixels is as
    // welcome as a small picture.
    const pictures::Inspection picture = pictures::inspect(bytes, contentsRect().size());
    if (!picture.isPicture)
        throw DataError(QStringLiteral("Файл «%1» не картинка JPEG или PNG: %2").arg(shownName(path), picture.problem));
    // Only a file above the threshold brings up the question; 3670016 bytes would read as 3,5 МБ.
    // Answering no stores the file as it is.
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

void DbPicture::removePicture()
{
    // A null value is what showField() takes as no picture.
    store(QVariant());
}

void DbPicture::store(const QVariant &value)
{
    if (!canChange())
        throw DataError(QStringLiteral("Нет вопроса, которому можно дать картинку"));
    Table *t = m_table.table();
    // canChange() has just held, so the index is valid here. The post that follows covers the
    // whole record, including other changes waiting in it.
    t->setValue(fieldIndex(), value);
    t->post();
}
