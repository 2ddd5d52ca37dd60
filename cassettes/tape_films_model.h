#pragma once
// The films of the cassette chosen in the cassette window, in counter
// order: counter, title, running time and speed. A tape holds a handful of
// films, read whole when the choice changes.

#include <cassette_source.h>

#include <QAbstractTableModel>
#include <QList>

namespace cassettes {

class TapeFilmsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    static constexpr int columns = 4;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setFilms(QList<catalogue::TapeFilm> films);
    const catalogue::TapeFilm &film(int row) const { return films_[row]; }
    int rowOfFilm(qint64 id) const;

private:
    QList<catalogue::TapeFilm> films_;
};

} // namespace cassettes
