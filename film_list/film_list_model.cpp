// The film list's model over the ids its searches find.

#include "film_list_model.h"

#include "catalogue_schema.h"
#include "list_columns.h"
#include "list_rows.h"

#include <QFont>

#include <QElapsedTimer>

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace film_list {

// The first search begins here, before a caller can connect to the signals, so an owner has to ask
// countText() itself once it is wired up.
FilmListModel::FilmListModel(std::unique_ptr<catalogue::FilmListSource> source, QObject *parent)
    : QAbstractTableModel(parent), source_(std::move(source)), next_(new QTimer(this))
{
    // Single shot with no interval: findMore() starts it again after each unfinished slice, so
    // painting and key presses get their turn between two slices.
    next_->setSingleShot(true);
    next_->setInterval(0);
    connect(next_, &QTimer::timeout, this, [this] { findMore(); });
    restart();
}

FilmListModel::~FilmListModel() = default;

int FilmListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return grouping_ == catalogue::Grouping::None ? int(ids_.size()) : int(rows_.size());
}

int FilmListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : catalogue::listColumnCount;
}

QVariant FilmListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Headings are handled before any film is looked up, because filmId() gives 0 for them and the
    // code below would read that as a film's id.
    if (const int group = groupAt(index.row()); group >= 0) {
        // A heading row: its text in the first column, spanning the row.
        const catalogue::FilmGroup &shown = groups_[size_t(group)];
        const bool open = open_[size_t(group)];
        switch (role) {
        case Qt::DisplayRole:
            return index.column() == 0 ? QVariant((open ? u"▾ "_s : u"▸ "_s) + catalogue::groupSummary(shown))
                                       : QVariant();
        case Qt::ToolTipRole:
            return catalogue::groupSummary(shown);
        case Qt::AccessibleTextRole:
            // Named as a screen reader says it, open or closed.
            return index.column() == 0 ? QVariant(QStringLiteral("Ryhmä %1, %2")
                                                      .arg(catalogue::groupSummary(shown),
                                                           open ? QStringLiteral("auki") : QStringLiteral("kiinni")))
                                       : QVariant();
        case Qt::FontRole: {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const qint64 id = filmId(index.row());
    catalogue::FilmRecord *cached = films_.object(id);
    if (!cached) {
        auto read = source_->film(id);
        // A film deleted meanwhile shows empty until the list is read again.
        cached = new catalogue::FilmRecord(read && read.value() ? *read.value() : catalogue::FilmRecord());
        // The cache owns the record from here. Each record costs 1 of the cache's 600, so
        // inserting it may push out older ones but leaves cached valid for the lines below.
        films_.insert(id, cached);
    }
    const QString text = catalogue::listCellText(*cached, index.column());
    // The notes' line breaks show as spaces in the row; the tooltip keeps them.
    if (role == Qt::DisplayRole && catalogue::listColumns[index.column()].fields[0] == catalogue::Field::Muuta) {
        QString line = text;
        // The pair goes first, so that a Windows line break becomes one space; replacing the
        // single characters first would leave two.
        line.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
        return line;
    }
    return text;
}

QVariant FilmListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= catalogue::listColumnCount)
        return {};
    return QString::fromUtf16(catalogue::listColumns[section].caption);
}

void FilmListModel::sort(int column, Qt::SortOrder order)
{
    // A column outside the list becomes -1, the record order, which can still be descending. The
    // rules are carried over because the view's sort call knows nothing of them.
    const catalogue::FilmListSource::Order wanted{column < 0 || column >= catalogue::listColumnCount ? -1 : column,
                                                  order == Qt::DescendingOrder, order_.rules};
    if (wanted == order_)
        return;
    order_ = wanted;
    restart();
}

void FilmListModel::setSortRules(int rules)
{
    if (rules == order_.rules)
        return;
    order_.rules = rules;
    // The record order is the same under any rule.
    if (order_.column >= 0)
        restart();
}

void FilmListModel::setSearchedColumns(int columns)
{
    if (columns == searched_)
        return;
    // Remembered even when nothing restarts: without words in the filter the columns make no
    // difference to the result, and the next restart() hands them to the source.
    searched_ = columns;
    if (!catalogue::FilmListSource::filterWords(filter_).isEmpty())
        restart();
}

void FilmListModel::setFilter(const QString &filter)
{
    if (filter == filter_)
        return;
    filter_ = filter;
    restart();
}

void FilmListModel::setGroup(const std::optional<catalogue::FilmListSource::Group> &group)
{
    group_ = group;
    restart();
}

void FilmListModel::reload()
{
    restart();
}

int FilmListModel::rowOfFilm(qint64 filmId) const
{
    // Heading rows are negative, so they can't be mistaken for a film's id. Grouped, a film in a
    // closed group has no row and gives -1 as well.
    const std::vector<qint64> &rows = grouping_ == catalogue::Grouping::None ? ids_ : rows_;
    const auto found = std::find(rows.begin(), rows.end(), filmId);
    return found == rows.end() ? -1 : int(found - rows.begin());
}

catalogue::FilmRecord FilmListModel::film(int row) const
{
    return filmById(filmId(row));
}

catalogue::FilmRecord FilmListModel::filmById(qint64 id) const
{
    auto read = source_->film(id);
    return read && read.value() ? *read.value() : catalogue::FilmRecord();
}

void FilmListModel::setGrouping(catalogue::Grouping grouping)
{
    if (grouping == grouping_)
        return;
    grouping_ = grouping;
    // The closed headings are values of the old grouping and would mean nothing, or something
    // else, in the new one.
    closed_.clear();
    restart();
}

int FilmListModel::groupAt(int row) const
{
    if (grouping_ == catalogue::Grouping::None || row < 0 || size_t(row) >= rows_.size() || rows_[size_t(row)] >= 0)
        return -1;
    // Undoes the coding of buildRows(): group 0 is stored as -1 and group 2 as -3, and -1 - (-3)
    // gives 2 again. Starting at -1 keeps 0 out of the headings' numbers.
    return int(-1 - rows_[size_t(row)]);
}

int FilmListModel::groupOfRow(int row) const
{
    if (grouping_ == catalogue::Grouping::None || row < 0 || size_t(row) >= rows_.size())
        return -1;
    // The nearest heading row above it.
    for (int at = row; at >= 0; --at) {
        // Row 0 is a heading whenever there are grouped rows, so the walk upwards ends there at
        // the latest.
        if (rows_[size_t(at)] < 0)
            return int(-1 - rows_[size_t(at)]);
    }
    return -1;
}

// Adds up the rows of the groups before this one: a heading each, and the films of the open ones.
// With group 0 open with 3 films and group 1 closed, group 1 is at row 4 and group 2 at row 5. The
// films count has to equal ids.size(), which is what buildRows() inserts.
int FilmListModel::groupRow(int group) const
{
    int row = 0;
    for (int g = 0; g < group && size_t(g) < groups_.size(); ++g)
        row += 1 + (open_[size_t(g)] ? int(groups_[size_t(g)].films) : 0);
    return row;
}

bool FilmListModel::isGroupOpen(int group) const
{
    return group >= 0 && size_t(group) < open_.size() && open_[size_t(group)];
}

void FilmListModel::setGroupOpen(int group, bool open)
{
    if (group < 0 || size_t(group) >= groups_.size() || bool(open_[size_t(group)]) == open)
        return;
    const catalogue::FilmGroup &changed = groups_[size_t(group)];
    // Depends only on the groups before this one, so the row still holds after open_ and the rows
    // below have changed.
    const int heading = groupRow(group);
    const int films = int(changed.ids.size());
    open_[size_t(group)] = open;
    // Kept by folded heading and not by group number, since a new search may number the groups
    // differently; readGroups() looks the headings up again.
    if (open)
        closed_.remove(catalogue::foldForSearch(changed.heading));
    else
        closed_.insert(catalogue::foldForSearch(changed.heading));
    // A group without films changes no rows, and Qt's insert and remove calls don't accept an
    // empty range. With the heading at row 4 and 3 films, rows 5 to 7 come or go.
    if (films > 0) {
        if (open) {
            beginInsertRows({}, heading + 1, heading + films);
            rows_.insert(rows_.begin() + heading + 1, changed.ids.begin(), changed.ids.end());
            endInsertRows();
        } else {
            beginRemoveRows({}, heading + 1, heading + films);
            rows_.erase(rows_.begin() + heading + 1, rows_.begin() + heading + 1 + films);
            endRemoveRows();
        }
    }
    // The heading row itself stays, but its arrow and its spoken text have changed.
    emit dataChanged(index(heading, 0), index(heading, columnCount() - 1));
}

void FilmListModel::setEveryGroupOpen(bool open)
{
    if (groups_.empty())
        return;
    // One reset instead of an insertion or removal for each group. The window sets its heading
    // spans anew on modelReset, so rows_ has to be whole before endResetModel().
    beginResetModel();
    for (size_t g = 0; g < groups_.size(); ++g) {
        open_[g] = open;
        if (open)
            closed_.remove(catalogue::foldForSearch(groups_[g].heading));
        else
            closed_.insert(catalogue::foldForSearch(groups_[g].heading));
    }
    buildRows();
    endResetModel();
}

// Lays out rows_ from groups_ and open_ without telling the view, so callers must be between
// beginResetModel() and endResetModel(). The rows are counted first so that the vector is
// allocated once.
void FilmListModel::buildRows()
{
    rows_.clear();
    size_t rows = groups_.size();
    for (size_t g = 0; g < groups_.size(); ++g)
        rows += open_[g] ? groups_[g].ids.size() : 0;
    rows_.reserve(rows);
    for (size_t g = 0; g < groups_.size(); ++g) {
        rows_.push_back(-1 - qint64(g));
        if (open_[g])
            rows_.insert(rows_.end(), groups_[g].ids.begin(), groups_[g].ids.end());
    }
}

// The films of a part of the values' scan: into the groups at once when
// every film is grouped in record order (the parts are that order), else
// into their slots by id for the films found.
void FilmListModel::takeGroupValues(const catalogue::GroupValuesScan::Part &part)
{
    // A part holds its texts once and each film holds an index to them, so a text shared by many
    // films is looked up in the builder a single time.
    std::vector<size_t> spellings;
    spellings.reserve(part.valueTexts.size());
    for (const QString &value : part.valueTexts)
        spellings.push_back(builder_->spellingOf(value));
    std::vector<std::optional<int>> minutes;
    minutes.reserve(part.kestoTexts.size());
    for (const QString &kesto : part.kestoTexts)
        minutes.push_back(builder_->minutesOf(kesto));
    const size_t films = part.ids.size();
    for (size_t n = 0; n < films; ++n) {
        // readGroups() takes the parts last first when descending; turning each part round too
        // gives the full reverse order. A part of 3 films is then read 2, 1, 0.
        const size_t i = wholeCatalogue_ && order_.descending ? films - 1 - n : n;
        const qint64 id = part.ids[i];
        if (wholeCatalogue_) {
            builder_->add(id, spellings[part.values[i]], minutes[part.kestos[i]]);
            // No search fills ids_ in this case, so the count line and the ungrouped order rely on
            // this.
            ids_.push_back(id);
        } else if (id >= 0 && size_t(id) < slots_.size()) {
            // A film added since the largest id was read is not shown anyway.
            const std::optional<int> known = minutes[part.kestos[i]];
            slots_[size_t(id)] = {quint32(spellings[part.values[i]] + 1), known ? qint32(*known) : -1};
        }
    }
}

// Can be left and entered again: reading_, scan_, takenParts_, scanned_ and grouped_ hold the
// place between slices. False asks for another call; true means that the groups have been put in
// the model.
bool FilmListModel::readGroups()
{
    QElapsedTimer clock;
    clock.start();
    const catalogue::Field field = catalogue::groupingInfo(grouping_).field;
    // Marks the scan and every film as read, so that the loops below end and the groups gathered
    // so far are shown, instead of the same failure coming back at each slice.
    auto stop = [&](const catalogue::StoreError &error) {
        emit failed(error);
        grouped_ = ids_.size();
        scanned_ = true;
    };
    if (reading_ == GroupReading::Undecided) {
        reading_ = GroupReading::ById;
        // Ids are given in order and never again: the largest is near the count.
        auto largest = source_->largestFilmId();
        // A scan reads the whole table, so it is used when at least an eighth of the films were
        // found. The limit on the largest id keeps slots_, 8 bytes for each id, in proportion:
        // with 80 000 films, at least 10 000 must be found and the largest id be at most 321 000.
        // If that id can't be read, the films are read one by one.
        if (wholeCatalogue_) {
            reading_ = GroupReading::ByScan;
        } else if (largest && ids_.size() >= size_t(total_ / 8) && largest.value() <= 4 * total_ + 1000) {
            reading_ = GroupReading::ByScan;
            slots_.assign(size_t(largest.value()) + 1, Slot());
        }
    }
    if (reading_ == GroupReading::ByScan && !scanned_) {
        if (!scan_) {
            auto started = source_->scanGroupValues(field);
            if (started)
                scan_ = std::move(started.value());
            else
                stop(started.error());
        }
        // The parts in the order of the list, each as soon as it is read.
        while (scan_ && takenParts_ < scan_->partCount()) {
            const int count = scan_->partCount();
            const int next = wholeCatalogue_ && order_.descending ? count - 1 - takenParts_ : takenParts_;
            // No part and no error means that the workers haven't finished it yet: wait a
            // millisecond at a time until the slice is used up.
            if (const catalogue::GroupValuesScan::Part *part = scan_->part(next)) {
                takeGroupValues(*part);
                ++takenParts_;
            } else if (const auto error = scan_->error()) {
                stop(*error);
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // After the last part the work goes on below even if the time is up, as there is
            // nothing left to wait for.
            if (takenParts_ < count && clock.elapsed() >= sliceMs)
                return false;
        }
        scan_.reset();
        scanned_ = true;
        // takeGroupValues() has already given these films to the builder; the loop below would add
        // them a second time.
        if (wholeCatalogue_)
            grouped_ = ids_.size();
    }
    while (grouped_ < ids_.size()) {
        const qint64 id = ids_[grouped_++];
        if (reading_ == GroupReading::ByScan) {
            // A film deleted meanwhile is left out until the list is read again.
            const Slot slot = id >= 0 && size_t(id) < slots_.size() ? slots_[size_t(id)] : Slot();
            if (slot.spelling > 0)
                builder_->add(id, size_t(slot.spelling - 1),
                              slot.minutes >= 0 ? std::optional<int>(slot.minutes) : std::nullopt);
        } else {
            auto read = source_->groupFields(id, field);
            if (!read) {
                stop(read.error());
                break;
            }
            if (read.value())
                builder_->add(id, read.value()->value, read.value()->kesto);
        }
        // The clock is looked at after every 1024 films, not at each one.
        if ((grouped_ & 1023) == 0 && clock.elapsed() >= sliceMs)
            return false;
    }
    slots_.clear();
    slots_.shrink_to_fit();
    beginResetModel();
    // Until this reset the grouped list has no rows, so the view goes from empty to whole groups
    // in one step.
    groups_ = builder_->take();
    open_.assign(groups_.size(), 1);
    for (size_t g = 0; g < groups_.size(); ++g)
        open_[g] = !closed_.contains(catalogue::foldForSearch(groups_[g].heading));
    buildRows();
    endResetModel();
    return true;
}

// Runs the slices back to back without the event loop. It ends after a failure too, since each
// failing path leaves complete_ true.
void FilmListModel::finishSearch()
{
    while (!complete_)
        findMore();
}

QString FilmListModel::countText() const
{
    // The films are all found before the groups can be shown.
    if (builder_ && !complete_)
        return QStringLiteral("Ryhmitellään… %1 / %2 elokuvaa").arg(groupedNumber(qint64(ids_.size())), groupedNumber(total_));
    // While the search runs, the source's own count is used if it has one already; otherwise the
    // number of films found so far.
    const qint64 found = complete_ ? qint64(ids_.size()) : source_->passingCount().value_or(qint64(ids_.size()));
    return QStringLiteral("%1 / %2 elokuvaa").arg(groupedNumber(found), groupedNumber(total_));
}

void FilmListModel::restart()
{
    // A slice still waiting belongs to the old search and must not run in the middle of this.
    next_->stop();
    beginResetModel();
    ids_.clear();
    ids_.shrink_to_fit();
    groups_.clear();
    open_.clear();
    rows_.clear();
    rows_.shrink_to_fit();
    grouped_ = 0;
    reading_ = GroupReading::Undecided;
    slots_.clear();
    scan_.reset();
    takenParts_ = 0;
    scanned_ = false;
    builder_ = grouping_ == catalogue::Grouping::None
                   ? nullptr
                   : std::make_unique<catalogue::GroupBuilder>(grouping_, order_.rules);
    films_.clear();
    complete_ = false;
    // Every film grouped in record order needs no search: the groups' values
    // are read in that order.
    wholeCatalogue_ = builder_ && order_.column < 0 && !group_
                      && catalogue::FilmListSource::filterWords(filter_).isEmpty();
    catalogue::Status started = source_->start(order_, filter_, searched_, group_);
    auto total = source_->filmCount();
    total_ = total ? total.value() : 0;
    endResetModel();
    // Reported after the reset has ended, so that a handler that opens a message box meets a
    // consistent, empty model. complete_ is set first, or finishSearch() would go on asking.
    if (!started) {
        complete_ = true;
        emit countChanged();
        emit failed(started.error());
        return;
    }
    // The first screens at once, so that they are there when the keystroke
    // or the click has been handled; the rest from the event loop.
    findMore(firstRows);
}

void FilmListModel::findMore(qsizetype enough)
{
    // Also called directly by restart() and finishSearch(), so a slice already waiting is dropped;
    // it is started again below if work remains.
    next_->stop();
    if (complete_)
        return;
    if (builder_ && (wholeCatalogue_ || source_->finished())) {
        // Every film found: their groups are read.
        complete_ = readGroups();
        emit countChanged();
        if (!complete_)
            next_->start();
        return;
    }
    std::vector<qint64> found;
    // Grouped, no number of rows is worth stopping at, because none shows before the groups are
    // read; only the time limits the slice.
    auto done = source_->findMore(found, sliceMs, builder_ ? -1 : enough);
    if (!found.empty() && builder_) {
        // Shown once grouped.
        ids_.insert(ids_.end(), found.begin(), found.end());
    } else if (!found.empty()) {
        // With 200 rows shown and 50 more found, rows 200 to 249 are announced.
        const int first = int(ids_.size());
        beginInsertRows({}, first, first + int(found.size()) - 1);
        ids_.insert(ids_.end(), found.begin(), found.end());
        endInsertRows();
    }
    // Checked after the insertion, so films found before the failure stay in the list.
    if (!done) {
        complete_ = true;
        emit countChanged();
        emit failed(done.error());
        return;
    }
    // With a grouping the end of the search is only half the work: the next slice sees finished()
    // and goes on to readGroups().
    complete_ = done.value() && !builder_;
    emit countChanged();
    if (!complete_)
        next_->start();
}

} // namespace film_list
