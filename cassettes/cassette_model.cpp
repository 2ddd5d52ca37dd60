// The cassette window's model over the ids its searches find.

#include "cassette_model.h"
#include "cassette_texts.h"

#include <list_rows.h>

namespace cassettes {

using catalogue::Cassette;
using catalogue::CassetteColumn;

namespace {

// Holds the ids found so far and lets a CassetteSource supply them. A changed order, filter, room
// or default length, or a reload, goes to restart, which empties the model, starts the source's
// search and takes the first slice; findMore appends a slice and sets the timer again until the
// search ends or fails, which sets complete_. Figures are read on demand through cached. An edit
// goes through writer_, and what it returns replaces the cached cassette.
bool isTape(const Cassette &cassette) { return !cassette.key.isEmpty(); }

} // namespace

CassetteModel::CassetteModel(std::unique_ptr<catalogue::CassetteSource> source, QObject *parent)
    : QAbstractTableModel(parent), source_(std::move(source)), next_(new QTimer(this))
{
    next_->setSingleShot(true);
    // A zero interval fires once the event loop has dealt with what is waiting, so keys and
    // painting get their turn between two slices.
    next_->setInterval(0);
    connect(next_, &QTimer::timeout, this, [this] { findMore(); });
    restart();
}

CassetteModel::~CassetteModel() = default;

int CassetteModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ids_.size());
}

int CassetteModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : catalogue::cassetteColumnCount;
}

const Cassette &CassetteModel::cached(qint64 id) const
{
    Cassette *found = cassettes_.object(id);
    if (!found) {
        auto read = source_->cassette(id);
        // A cassette gone meanwhile shows empty until the window reads again.
        found = new Cassette(read && read.value() ? *read.value() : Cassette());
        // The cache owns the object from here. Each costs 1 of 600, so the one just added stays,
        // but a later insert may delete it: use the returned reference at once or copy it.
        cassettes_.insert(id, found);
    }
    return *found;
}

QVariant CassetteModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Cassette &tape = cached(cassetteId(index.row()));
    const auto column = CassetteColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // The mark is a check box of its own.
        if (column == CassetteColumn::Mark)
            return {};
        return cellText(tape, column, defaultLength());
    case Qt::EditRole:
        // The editor opens on the length in force, which is the default when the tape has none of
        // its own.
        if (column == CassetteColumn::Length)
            return tape.lengthOr(defaultLength());
        if (column == CassetteColumn::Label)
            return tape.label;
        return {};
    case Qt::CheckStateRole:
        if (column == CassetteColumn::Mark && isTape(tape))
            return tape.noOverwrite ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::AccessibleTextRole:
        if (column == CassetteColumn::Mark)
            return tape.noOverwrite ? QStringLiteral("ei saa nauhoittaa päälle") : QStringLiteral("saa nauhoittaa");
        return cellText(tape, column, defaultLength());
    case Qt::TextAlignmentRole:
        if (column != CassetteColumn::Number && column != CassetteColumn::Label)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags CassetteModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!index.isValid() || !isTape(cached(cassetteId(index.row()))))
        return flags;
    switch (CassetteColumn(index.column())) {
    case CassetteColumn::Length:
    case CassetteColumn::Label:
        return flags | Qt::ItemIsEditable;
    case CassetteColumn::Mark:
        return flags | Qt::ItemIsUserCheckable;
    default:
        return flags;
    }
}

bool CassetteModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !writer_)
        return false;
    const qint64 id = cassetteId(index.row());
    // A copy, because an insert into the cache can delete the object that cached refers to.
    const Cassette tape = cached(id);
    if (!isTape(tape))
        return false;
    catalogue::CassetteChange change;
    switch (CassetteColumn(index.column())) {
    case CassetteColumn::Length:
        // Closing the editor unchanged must not write. With the default at 180, a tape without a
        // length of its own opens at 180; leaving it so stores nothing, and the tape goes on
        // following the default.
        if (role != Qt::EditRole || value.toInt() == tape.lengthOr(defaultLength()))
            return false;
        change.length = std::optional<int>(value.toInt());
        break;
    case CassetteColumn::Label:
        // Added spaces at the ends alone are no change; a real change is handed to the writer as
        // typed.
        if (role != Qt::EditRole || value.toString().trimmed() == tape.label)
            return false;
        change.label = value.toString();
        break;
    case CassetteColumn::Mark:
        if (role != Qt::CheckStateRole)
            return false;
        change.noOverwrite = value.value<Qt::CheckState>() == Qt::Checked;
        break;
    default:
        return false;
    }
    auto stored = writer_(tape.number, change);
    if (!stored) {
        emit failed(stored.error());
        return false;
    }
    cassettes_.insert(id, new Cassette(stored.value()));
    // The whole row is redrawn, since a new length also changes both free columns. The row keeps
    // its place even if the edited column is the sorted one, until the next search.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), catalogue::cassetteColumnCount - 1));
    emit cassetteStored(id);
    return true;
}

QVariant CassetteModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= catalogue::cassetteColumnCount)
        return {};
    return columnCaption(CassetteColumn(section));
}

void CassetteModel::sort(int column, Qt::SortOrder order)
{
    // A column outside the table, such as -1 for no sorting, falls back to the number in ascending
    // order.
    const catalogue::CassetteSource::Order wanted{
        column < 0 || column >= catalogue::cassetteColumnCount ? CassetteColumn::Number : CassetteColumn(column),
        column >= 0 && order == Qt::DescendingOrder};
    if (wanted == order_)
        return;
    order_ = wanted;
    restart();
}

void CassetteModel::setFilter(const QString &filter)
{
    if (filter == filter_)
        return;
    filter_ = filter;
    restart();
}

void CassetteModel::setRoom(const std::optional<catalogue::CassetteSource::Room> &room)
{
    if (room == room_)
        return;
    room_ = room;
    restart();
}

void CassetteModel::setDefaultLength(int minutes)
{
    if (minutes == source_->defaultLength())
        return;
    // The free minutes are worked out from the default length, and the order or the search for
    // room may rest on them, so the ids are searched anew.
    source_->setDefaultLength(minutes);
    restart();
}

void CassetteModel::reload()
{
    restart();
}

// Looks only among the ids that have arrived, so -1 means the cassette is not shown only once
// isComplete() is true.
int CassetteModel::rowOfCassette(qint64 id) const
{
    const auto found = std::find(ids_.begin(), ids_.end(), id);
    return found == ids_.end() ? -1 : int(found - ids_.begin());
}

Cassette CassetteModel::cassette(int row) const
{
    return cached(cassetteId(row));
}

void CassetteModel::finishSearch()
{
    // Runs the slices one after another without the event loop. An error ends it too, as findMore
    // then sets complete_.
    while (!complete_)
        findMore();
}

QString CassetteModel::countText() const
{
    return QStringLiteral("%1 / %2 kasettia")
        .arg(film_list::groupedNumber(qint64(ids_.size())), film_list::groupedNumber(total_));
}

void CassetteModel::restart()
{
    next_->stop();
    beginResetModel();
    ids_.clear();
    ids_.shrink_to_fit();
    cassettes_.clear();
    complete_ = false;
    catalogue::Status started = source_->start(order_, filter_, room_);
    auto total = source_->cassetteCount();
    total_ = total ? total.value() : 0;
    endResetModel();
    // The reset is closed before any signal goes out, so handlers see a consistent, empty model.
    // Being complete, it sets no timer.
    if (!started) {
        complete_ = true;
        emit countChanged();
        emit failed(started.error());
        return;
    }
    findMore(firstRows);
}

void CassetteModel::findMore(qsizetype enough)
{
    // A slice may be asked for directly, as finishSearch does, while the timer is still waiting.
    next_->stop();
    if (complete_)
        return;
    std::vector<qint64> found;
    auto done = source_->findMore(found, sliceMs, enough);
    if (!found.empty()) {
        const int first = int(ids_.size());
        // The last row is inclusive: with 200 rows held and 50 found, the new ones are 200 to 249.
        // An empty slice has no such range and is skipped.
        beginInsertRows({}, first, first + int(found.size()) - 1);
        ids_.insert(ids_.end(), found.begin(), found.end());
        endInsertRows();
    }
    // Ids found before the error have been added above and stay shown.
    if (!done) {
        complete_ = true;
        emit countChanged();
        emit failed(done.error());
        return;
    }
    complete_ = done.value();
    emit countChanged();
    if (!complete_)
        next_->start();
}

} // namespace cassettes
