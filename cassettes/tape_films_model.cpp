// The chosen cassette's films.

#include "tape_films_model.h"
#include "cassette_texts.h"

#include <array>

namespace cassettes {

namespace {

// Shows a list of films as a flat, read-only table of four columns. The list is replaced as a
// whole by setFilms(), and the views read it back cell by cell through data(), where the column
// number picks the field in the order of these captions.
constexpr std::array<const char16_t *, TapeFilmsModel::columns> captions{u"Laskuri", u"Elokuva", u"Kesto",
                                                                         u"Nopeus"};

} // namespace

int TapeFilmsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(films_.size());
}

int TapeFilmsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant TapeFilmsModel::data(const QModelIndex &index, int role) const
{
    // The tool tip repeats the cell's own text; other roles get an empty value.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const catalogue::TapeFilm &shown = films_[index.row()];
    switch (index.column()) {
    case 0:
        return shown.counter;
    case 1:
        return shown.title;
    case 2:
        // What was typed stays visible beside an unknown running time.
        if (!shown.minutes && !shown.kesto.trimmed().isEmpty())
            return QStringLiteral("tuntematon (%1)").arg(shown.kesto);
        return runningTimeText(shown);
    default:
        return speedMark(shown.sp);
    }
}

QVariant TapeFilmsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns)
        return {};
    return QString::fromUtf16(captions[size_t(section)]);
}

void TapeFilmsModel::setFilms(QList<catalogue::TapeFilm> films)
{
    // The swap has to lie between the two reset calls, so that views drop their indexes and
    // selection instead of keeping rows of the former list.
    beginResetModel();
    films_ = std::move(films);
    endResetModel();
}

int TapeFilmsModel::rowOfFilm(qint64 id) const
{
    // Gives -1 when the film is not on this cassette.
    for (int row = 0; row < films_.size(); ++row) {
        if (films_[row].id == id)
            return row;
    }
    return -1;
}

} // namespace cassettes
