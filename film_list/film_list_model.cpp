// The film list's model over the ids its searches find.

#include "film_list_model.h"

#include "list_columns.h"
#include "list_rows.h"

using namespace Qt::StringLiterals;

namespace film_list {

FilmListModel::FilmListModel(std::unique_ptr<catalogue::FilmListSource> source, QObject *parent)
    : QAbstractTableModel(parent), source_(std::move(source)), next_(new QTimer(this))
{
    next_->setSingleShot(true);
    next_->setInterval(0);
    connect(next_, &QTimer::timeout, this, [this] { findMore(); });
    restart();
}

FilmListModel::~FilmListModel() = default;

int FilmListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ids_.size());
}

int FilmListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : catalogue::listColumnCount;
}

QVariant FilmListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const qint64 id = filmId(index.row());
    catalogue::FilmRecord *cached = films_.object(id);
    if (!cached) {
        auto read = source_->film(id);
        // A film deleted meanwhile shows empty until the list is read again.
        cached = new catalogue::FilmRecord(read && read.value() ? *read.value() : catalogue::FilmRecord());
        films_.insert(id, cached);
    }
    const QString text = catalogue::listCellText(*cached, index.column());
    // The notes' line breaks show as spaces in the row; the tooltip keeps them.
    if (role == Qt::DisplayRole && catalogue::listColumns[index.column()].fields[0] == catalogue::Field::Muuta) {
        QString line = text;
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
    const auto found = std::find(ids_.begin(), ids_.end(), filmId);
    return found == ids_.end() ? -1 : int(found - ids_.begin());
}

catalogue::FilmRecord FilmListModel::film(int row) const
{
    auto read = source_->film(filmId(row));
    return read && read.value() ? *read.value() : catalogue::FilmRecord();
}

void FilmListModel::finishSearch()
{
    while (!complete_)
        findMore();
}

QString FilmListModel::countText() const
{
    const qint64 found = complete_ ? qint64(ids_.size()) : source_->passingCount().value_or(qint64(ids_.size()));
    return QStringLiteral("%1 / %2 elokuvaa").arg(groupedNumber(found), groupedNumber(total_));
}

void FilmListModel::restart()
{
    next_->stop();
    beginResetModel();
    ids_.clear();
    ids_.shrink_to_fit();
    films_.clear();
    complete_ = false;
    catalogue::Status started = source_->start(order_, filter_, searched_, group_);
    auto total = source_->filmCount();
    total_ = total ? total.value() : 0;
    endResetModel();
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
    next_->stop();
    if (complete_)
        return;
    std::vector<qint64> found;
    auto done = source_->findMore(found, sliceMs, enough);
    if (!found.empty()) {
        const int first = int(ids_.size());
        beginInsertRows({}, first, first + int(found.size()) - 1);
        ids_.insert(ids_.end(), found.begin(), found.end());
        endInsertRows();
    }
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

} // namespace film_list
