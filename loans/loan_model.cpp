// The films on loan grouped by borrower, sorted and filtered in memory.

#include "loan_model.h"

#include <catalogue_schema.h>
#include <list_columns.h>
#include <loan_dates.h>

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QRegularExpression>

#include <limits>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace loans {

namespace {

// Borrower rows and film rows are told apart by this id alone. A film row's id is one more than
// its borrower's position in groups_, so a film of the third borrower (position 2) carries 3, and
// 0 stays free for borrowers. These positions change at a rebuild, so an index must not be kept
// over a model reset.
constexpr quintptr borrowerRow = 0; // internalId of a borrower's row; a film row's is its group + 1

// The order must follow the Column enum, since headerData() takes the text by section number.
const std::array<const char16_t *, LoanModel::ColumnCount> headings{
    u"Lainaaja", u"Päivämäärä", u"Päiviä", u"Myöhässä", u"Elokuva", u"Kasetin numero"};

QString filmsText(int films)
{
    return films == 1 ? u"1 elokuva"_s : QStringLiteral("%1 elokuvaa").arg(films);
}

} // namespace

LoanModel::LoanModel(QObject *parent) : QAbstractItemModel(parent) {}

LoanModel::~LoanModel() = default;

// Each row's folded texts and days are worked out here once, so filtering, sorting and a new
// period need no new read. The names must be complete before rebuild(), which takes the groups'
// names from them.
void LoanModel::setLoans(const std::vector<catalogue::FilmOnLoan> &films, const QDate &today)
{
    beginResetModel();
    rows_.clear();
    names_.clear();
    rows_.reserve(films.size());
    for (const catalogue::FilmOnLoan &film : films) {
        Row row;
        row.film = film;
        // The days are counted against the day given here and stay as they are until the next
        // setLoans().
        row.days = catalogue::daysAway(film.date, today);
        row.key = catalogue::foldForSearch(film.borrower.trimmed());
        // The separator keeps the end of one column and the start of the next from running
        // together into one word.
        row.searched = catalogue::foldForSearch(QStringList{film.borrower, film.date, film.title, film.cassette}
                                                    .join(catalogue::filterColumnSeparator));
        // One name for a borrower however it is filtered: the first spelling.
        if (!names_.contains(row.key))
            names_.insert(row.key, film.borrower.trimmed());
        rows_.push_back(std::move(row));
    }
    rebuild();
    endResetModel();
}

// An unchanged period returns before the reset, so the view keeps its choice. The rows need no
// change, since lateness is worked out from period_ when it is asked for; the groups' late counts
// are made anew by the rebuild.
void LoanModel::setPeriod(int days)
{
    if (days == period_)
        return;
    beginResetModel();
    period_ = days;
    rebuild();
    endResetModel();
}

// The words are folded the same way as Row::searched, otherwise they would not match. Text that is
// empty or all spaces gives no words, and then every film passes.
void LoanModel::setFilter(const QString &text)
{
    beginResetModel();
    filter_ = text;
    words_.clear();
    for (const QString &word : text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts))
        words_ << catalogue::foldForSearch(word);
    rebuild();
    endResetModel();
}

// A column outside the table, such as -1 for no sorted column, sorts by borrower. The stored
// column is therefore one that headings and saved settings can use.
void LoanModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        column = Borrower;
    beginResetModel();
    sortColumn_ = column;
    sortOrder_ = order;
    rebuild();
    endResetModel();
}

bool LoanModel::late(const Row &row) const
{
    return catalogue::isLate(row.days, period_);
}

// Makes groups_ anew from rows_ in three steps: filter and group, sort ascending, then turn round
// for descending. The rows themselves stay put, and the groups refer to them by position. Call it
// between beginResetModel() and endResetModel(), because every index given out points into the old
// groups.
void LoanModel::rebuild()
{
    groups_.clear();
    QHash<QString, int> groupOf;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const Row &row = rows_[i];
        // Every word must be found, but each may be in a different column: "matti 12" finds a film
        // lent to Matti on cassette 12.
        const bool passes = std::all_of(words_.begin(), words_.end(),
                                        [&row](const QString &word) { return row.searched.contains(word); });
        if (!passes)
            continue;
        // A group is made at its first film that passes, so no group is empty and members.front()
        // below has a film to give.
        auto found = groupOf.find(row.key);
        if (found == groupOf.end()) {
            found = groupOf.insert(row.key, int(groups_.size()));
            Group group;
            group.name = names_.value(row.key);
            group.key = row.key;
            group.nameKey = catalogue::listSortKey(group.name);
            groups_.push_back(std::move(group));
        }
        // Taken after the push_back above, which may move the groups in memory.
        Group &group = groups_[found.value()];
        group.members.push_back(i);
        if (late(row))
            ++group.late;
    }

    // The films of each borrower by the column (the record order breaks ties,
    // and is the order by borrower), then the borrowers: by name, or by
    // their first film when sorted by the days. Ascending by date or by
    // lateness is the longest away first, by days the shortest; a date that
    // names no day is last.
    const int column = sortColumn_;
    // For loans of 5 and 40 days, the Days column compares 5 and 40 and puts 5 first; Date and
    // Late compare -5 and -40 and put 40 first. A missing day count gets the largest value, so it
    // is last before any reversal.
    auto dayOrder = [column](const Row &row) {
        if (!row.days)
            return std::numeric_limits<qint64>::max();
        return column == Days ? *row.days : -*row.days;
    };
    // The key is made at the first comparison that needs it and kept in the row until the next
    // setLoans(). The added zero byte keeps the key of an empty title from being null, since null
    // means not made yet.
    auto filmKey = [column](const Row &row) -> const QByteArray & {
        QByteArray &key = column == Title ? row.titleKey : row.cassetteKey;
        if (key.isNull())
            key = catalogue::listSortKey(column == Title ? row.film.title : row.film.cassette) + '\0';
        return key;
    };
    // Ties end at the film id, and sorting by borrower goes straight there, as all members of a
    // group have the same borrower.
    auto filmBefore = [&](int a, int b) {
        const Row &x = rows_[a];
        const Row &y = rows_[b];
        switch (column) {
        case Date:
        case Days:
        case Late:
            if (dayOrder(x) != dayOrder(y))
                return dayOrder(x) < dayOrder(y);
            break;
        case Title:
        case Cassette:
            if (const int c = filmKey(x).compare(filmKey(y)); c != 0)
                return c < 0;
            break;
        default:
            break;
        }
        return x.film.filmId < y.film.filmId;
    };
    const bool descending = sortOrder_ == Qt::DescendingOrder;
    for (Group &group : groups_)
        std::stable_sort(group.members.begin(), group.members.end(), filmBefore);
    const bool byDays = column == Date || column == Days || column == Late;
    // This needs the members sorted already, because by days a borrower is placed by its first
    // film. By date, one whose longest loan is 40 days (-40) comes before one with 12 (-12). By
    // title or cassette the borrowers stay in name order.
    std::stable_sort(groups_.begin(), groups_.end(), [&](const Group &a, const Group &b) {
        if (byDays) {
            const qint64 x = dayOrder(rows_[a.members.front()]);
            const qint64 y = dayOrder(rows_[b.members.front()]);
            if (x != y)
                return x < y;
        }
        return a.nameKey < b.nameKey;
    });
    // Sorted by borrower, only the borrowers turn round; each one's films stay in record order.
    if (descending) {
        std::reverse(groups_.begin(), groups_.end());
        if (column != Borrower) {
            for (Group &group : groups_)
                std::reverse(group.members.begin(), group.members.end());
        }
    }
}

// Counts the films that pass the filter, while allFilmCount() counts them all.
int LoanModel::filmCount() const
{
    int films = 0;
    for (const Group &group : groups_)
        films += int(group.members.size());
    return films;
}

int LoanModel::lateCount() const
{
    int films = 0;
    for (const Group &group : groups_)
        films += group.late;
    return films;
}

// Gives null for an invalid index and for a borrower's row. The pointer leads into rows_ and holds
// until the next setLoans().
const LoanModel::Row *LoanModel::rowAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() == borrowerRow)
        return nullptr;
    const Group &group = groups_[index.internalId() - 1];
    return &rows_[group.members[index.row()]];
}

qint64 LoanModel::filmId(const QModelIndex &index) const
{
    const Row *row = rowAt(index);
    return row ? row->film.filmId : 0;
}

QString LoanModel::borrower(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    const int group = index.internalId() == borrowerRow ? index.row() : int(index.internalId() - 1);
    return groups_[group].name;
}

QString LoanModel::title(const QModelIndex &index) const
{
    const Row *row = rowAt(index);
    return row ? row->film.title : QString();
}

// A film that the filter hides is not in any group and gives an invalid index, just as an unknown
// one does.
QModelIndex LoanModel::indexOfFilm(qint64 id) const
{
    for (int g = 0; g < int(groups_.size()); ++g) {
        const auto &members = groups_[g].members;
        for (int r = 0; r < int(members.size()); ++r) {
            if (rows_[members[r]].film.filmId == id)
                return createIndex(r, 0, quintptr(g + 1));
        }
    }
    return {};
}

// The name is trimmed and folded as setLoans() makes the keys, so any spelling of the same
// borrower finds the row, if the filter leaves it shown.
QModelIndex LoanModel::indexOfBorrower(const QString &name) const
{
    const QString key = catalogue::foldForSearch(name.trimmed());
    for (int g = 0; g < int(groups_.size()); ++g) {
        if (groups_[g].key == key)
            return createIndex(g, 0, borrowerRow);
    }
    return {};
}

// The second film of the third borrower gets row 1 and id 3. Film rows have no children, so a
// parent that is a film row gives an invalid index.
QModelIndex LoanModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= ColumnCount || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(groups_.size()) ? createIndex(row, column, borrowerRow) : QModelIndex();
    if (parent.internalId() != borrowerRow || parent.row() >= int(groups_.size()))
        return {};
    if (row >= int(groups_[parent.row()].members.size()))
        return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

// The way back from index(): id 3 gives the borrower at row 2. The parent is in column 0, the one
// column that rowCount() gives children.
QModelIndex LoanModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == borrowerRow)
        return {};
    return createIndex(int(child.internalId() - 1), 0, borrowerRow);
}

int LoanModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(groups_.size());
    if (parent.internalId() != borrowerRow || parent.column() != 0)
        return 0;
    return int(groups_[parent.row()].members.size());
}

int LoanModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

// A borrower's row uses the film columns for its sums: the number of films under Title and the
// late ones under Late, blank when none is late.
QVariant LoanModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    if (index.internalId() == borrowerRow) {
        const Group &group = groups_[index.row()];
        if (role == Qt::DisplayRole) {
            switch (column) {
            case Borrower:
                return group.name;
            case Title:
                return filmsText(int(group.members.size()));
            case Late:
                return group.late > 0 ? QStringLiteral("%1 myöhässä").arg(group.late) : QString();
            default:
                return {};
            }
        }
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    }
    // Not null here, since invalid indexes and borrowers' rows have returned above.
    const Row &row = *rowAt(index);
    if (role == Qt::DisplayRole) {
        switch (column) {
        case Borrower:
            return row.film.borrower.trimmed();
        case Date:
            return row.film.date;
        case Days:
            return row.days ? QString::number(*row.days) : QString();
        case Late:
            return late(row) ? u"myöhässä"_s : QString();
        case Title:
            return row.film.title;
        case Cassette:
            return row.film.cassette;
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole && column == Days)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Late is said in words in its own column; the colour only helps the eye.
    if (role == Qt::ForegroundRole && late(row) && (column == Days || column == Late))
        return QBrush(QColor(0xb0, 0x00, 0x00));
    return {};
}

QVariant LoanModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return QString::fromUtf16(headings[section]);
}

} // namespace loans
