// The table of one statistic.

#include "statistic_table_model.h"
#include "statistics_texts.h"

namespace statistics {

StatisticTableModel::StatisticTableModel(catalogue::Statistic statistic, QObject *parent)
    : QAbstractTableModel(parent), statistic_(statistic)
{
}

void StatisticTableModel::setGroups(const QList<catalogue::StatisticGroup> &groups, qint64 allFilms)
{
    // The groups and the total change inside one reset, so no view reads new groups against the
    // old total. Indexes held from before the reset become invalid.
    beginResetModel();
    groups_ = groups;
    allFilms_ = allFilms;
    endResetModel();
}

int StatisticTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(groups_.size());
}

int StatisticTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(tableCaptions(statistic_).size());
}

QVariant StatisticTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= groups_.size())
        return {};
    // Makes the whole row's texts for each cell, from the same rowTexts as the text and HTML
    // exports, so the figures read alike. value() gives an empty string for a column past the end.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return rowTexts(statistic_, groups_[index.row()], allFilms_).value(index.column());
    // Names stand left and figures right, as in the exported tables.
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant StatisticTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return tableCaptions(statistic_).value(section);
}

} // namespace statistics
