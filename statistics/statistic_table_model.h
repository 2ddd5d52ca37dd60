#pragma once
// One statistic's groups as a table: the group, its films, their share of
// all films and their running time together, in the statistic's order.

#include <catalogue_statistics.h>

#include <QAbstractTableModel>

namespace statistics {

class StatisticTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    StatisticTableModel(catalogue::Statistic statistic, QObject *parent);

    void setGroups(const QList<catalogue::StatisticGroup> &groups, qint64 allFilms);
    const QList<catalogue::StatisticGroup> &groups() const { return groups_; }
    catalogue::Statistic statistic() const { return statistic_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    catalogue::Statistic statistic_;
    QList<catalogue::StatisticGroup> groups_;
    qint64 allFilms_ = 0;
};

} // namespace statistics
