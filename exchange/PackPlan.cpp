/*
 * Turns a read pack into the themes, categories and questions the base will receive, without
 * writing anything. The constructor does the whole job in one pass: each round is cut into boards,
 * each board becomes a theme, and its slice of the pack's themes becomes categories with their
 * questions. PackColumns tells it which optional columns exist; what they would have held is
 * dropped from the plan and noted. Notes gather in one list, after those the reader left, while
 * the public counters grow along with the questions.
 */
#include "exchange/PackPlan.h"

#include "base/Connection.h"
#include "base/NameIndex.h"
#include "base/QuestionCounts.h"
#include "base/Values.h"

#include <algorithm>

// Each lookup asks the connection for the table's declared columns and compares names without
// regard to case.
PackColumns PackColumns::of(Connection &connection)
{
    auto has = [&](const QString &table, const QString &column) {
        const QList<DeclaredColumn> columns = connection.declaredColumns(table);
        return std::any_of(columns.begin(), columns.end(),
                           [&](const DeclaredColumn &c) { return c.name.compare(column, Qt::CaseInsensitive) == 0; });
    };
    // Filled by position, so the order must stay that of the fields: pictureFirst, kind, media,
    // themeKind.
    return {has(QStringLiteral("Questions"), QStringLiteral("q_img_first")),
            has(QStringLiteral("Questions"), QStringLiteral("q_kind")),
            has(QStringLiteral("Questions"), QStringLiteral("q_media")),
            has(QStringLiteral("Themes"), QStringLiteral("th_kind"))};
}

namespace {
const QString dash = QStringLiteral(" — ");

// Never gives an empty name, since a nameless round gets its number, counted from 1. Pack «П» with
// two nameless rounds gives «П — Раунд 1» and «П — Раунд 2»; with a single round it gives «П», and
// that round's own name is not used.
QString themeName(const Pack &pack, const PackRound &round, qsizetype index)
{
    const QString packName = pack.name.trimmed();
    const QString roundName = round.name.trimmed();
    // A round without a name by its number, so two of them stay two themes.
    const QString roundLabel = roundName.isEmpty() ? QStringLiteral("Раунд %1").arg(index + 1) : roundName;
    if (packName.isEmpty())
        return roundLabel;
    return pack.rounds.size() == 1 ? packName : packName + dash + roundLabel;
}
}

QString PackPlan::cut(const QString &name, int size, const QString &where, const QString &what)
{
    // A name of exactly `size` characters is kept and leaves no note.
    if (characterCount(name) <= size)
        return name;
    // The note quotes the full name, since the cut part appears nowhere else. Both values go in
    // through one arg() call, so a "%2" inside the name itself is not taken for a placeholder.
    notes << where + QStringLiteral(": ") + what.arg(name, QString::number(size));
    return cutToSize(name, size);
}

PackPlan::PackPlan(const Pack &pack, const PackColumns &columns)
    : notes(pack.notes), m_columns(columns)
{
    // These count questions that lose something because a column is absent. They become one note
    // each at the end, instead of a note per question.
    int kinds = 0;
    int picturesFirst = 0;
    int media = 0;
    for (qsizetype r = 0; r < pack.rounds.size(); ++r) {
        const PackRound &round = pack.rounds.at(r);
        const QString roundWhere = QStringLiteral("раунд «%1»").arg(round.name);
        const QString name = themeName(pack, round, r);
        // Rounds up: 7 themes make 1 board, 15 make (15 + 6) / 7 = 3. A round with no themes still
        // gets one board, and so a theme without categories.
        const qsizetype boards = qMax<qsizetype>(1, (round.themes.size() + boardRows - 1) / boardRows);
        if (round.final && !columns.themeKind)
            notes << QStringLiteral("%1: в базе нет столбца th_kind, финал станет обычной темой").arg(roundWhere);
        QStringList names;
        for (qsizetype b = 0; b < boards; ++b) {
            // The number stays whole however long the name.
            const QString suffix = b == 0 ? QString() : QStringLiteral(" (%1)").arg(b + 1);
            PlannedTheme theme;
            // The suffix is paid for out of the limit: " (2)" takes 4 characters, so the name is
            // cut to 4 fewer. A long name can therefore fit whole on the first board and be cut on
            // the next, with a note for each cut.
            theme.name = cut(name, importedNameLength - int(suffix.size()), roundWhere,
                             QStringLiteral("название темы «%1» обрезано до %2 символов"))
                         + suffix;
            theme.final = round.final && columns.themeKind;
            names << QStringLiteral("«%1»").arg(theme.name);
            // For 15 themes the boards take indexes 0–6, 7–13 and 14; the minimum stops the last
            // one at the end of the list.
            for (qsizetype t = b * boardRows; t < qMin<qsizetype>(round.themes.size(), (b + 1) * boardRows); ++t) {
                const PackTheme &source = round.themes.at(t);
                const QString where = roundWhere + QStringLiteral(", тема «%1»").arg(source.name);
                PlannedCategory category;
                category.name = source.name.trimmed();
                if (category.name.isEmpty()) {
                    category.name = QStringLiteral("Без названия");
                    notes << where + QStringLiteral(": у темы нет названия, она названа «Без названия»");
                }
                category.name = cut(category.name, importedNameLength, where,
                                    QStringLiteral("название «%1» обрезано до %2 символов"));
                // Only a note: the loop below still plans every question, those past the board's
                // width included.
                if (source.questions.size() > boardColumns) {
                    notes << QStringLiteral("%1: %2, на табло войдут первые %3")
                                 .arg(where, countOf(source.questions.size(), QStringLiteral("вопрос"),
                                                     QStringLiteral("вопроса"), QStringLiteral("вопросов")),
                                      QString::number(boardColumns));
                }
                for (const PackQuestion &q : source.questions) {
                    PlannedQuestion planned;
                    // With no text items the value stays a null QVariant and is stored as NULL,
                    // which differs from an item whose text is empty.
                    if (!q.texts.isEmpty())
                        planned.text = q.texts.join(u'\n');
                    if (q.price)
                        planned.cost = *q.price;
                    if (!q.answers.isEmpty()) {
                        // The limit applies to the joined string, so it is the last answers that
                        // are lost when the list is too long.
                        planned.answer = cut(q.answers.join(QStringLiteral(" / ")), answerLength, q.where,
                                             QStringLiteral("ответ «%1» обрезан до %2 символов"));
                    }
                    planned.kind = columns.kind ? q.kind : packKind::ordinary;
                    // Adds 1 when the condition holds; an ordinary question loses nothing without
                    // q_kind and is not counted.
                    kinds += !columns.kind && q.kind != packKind::ordinary;
                    planned.picture = q.picture;
                    planned.pictureFirst = q.pictureFirst && columns.pictureFirst;
                    picturesFirst += q.picture.member >= 0 && q.pictureFirst && !columns.pictureFirst;
                    // Pictures need no column check, as the import writes q_img for every
                    // question.
                    pictures += q.picture.member >= 0;
                    // Without q_media the file stays out of the plan, so it is neither counted as
                    // a sound or video nor added to the size that PackImport::check() sums.
                    if (columns.media) {
                        planned.media = q.media;
                        sounds += q.media.type == MediaType::Audio;
                        videos += q.media.type == MediaType::Video;
                    }
                    media += !columns.media && q.media.member >= 0;
                    category.questions << planned;
                    ++questions;
                }
                theme.categories << category;
            }
            themes << theme;
        }
        // Comes after the boards because the note lists the names they ended up with, suffixes and
        // cuts included.
        if (boards > 1) {
            notes << QStringLiteral("%1: %2, а на табло помещается %3, раунд разделён на %4")
                         .arg(roundWhere,
                              countOf(round.themes.size(), QStringLiteral("тема"), QStringLiteral("темы"),
                                      QStringLiteral("тем")),
                              QString::number(boardRows), names.join(QStringLiteral(", ")));
        }
    }
    // What the base cannot keep at all, once for the whole pack.
    const auto questionsText = [](int n) {
        return countOf(n, QStringLiteral("вопрос"), QStringLiteral("вопроса"), QStringLiteral("вопросов"));
    };
    if (kinds > 0)
        notes << QStringLiteral("в базе нет столбца q_kind: %1 другого вида станут обычными").arg(questionsText(kinds));
    if (picturesFirst > 0) {
        // The count follows «картинки» and needs the genitive, «картинки 2 вопросов», so
        // questionsText() with its «2 вопроса» does not fit; the same goes for the media note.
        notes << QStringLiteral("в базе нет столбца q_img_first: картинки %1 будут показаны только с ответом")
                     .arg(countOf(picturesFirst, QStringLiteral("вопроса"), QStringLiteral("вопросов"),
                                  QStringLiteral("вопросов")));
    }
    if (media > 0)
        notes << QStringLiteral("в базе нет столбца q_media: звук и видео %1 не войдут").arg(
            countOf(media, QStringLiteral("вопроса"), QStringLiteral("вопросов"), QStringLiteral("вопросов")));
}
