#pragma once
// The film list's table model: the ids of the films shown, in the order
// shown, and nothing more; a film's texts are read from the file when the
// view draws its row (a few hundred kept at a time). The ids arrive in slices
// from the catalogue's FilmListSource, the first at once and the rest from
// the event loop, so that a search over a large catalogue never holds the
// window: the rows and the count follow as the films are found.

#include "film_list_source.h"
#include "sort_rules.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QTimer>

#include <memory>
#include <vector>

namespace film_list {

class FilmListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    FilmListModel(std::unique_ptr<catalogue::FilmListSource> source, QObject *parent);
    ~FilmListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // column -1 is the record order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setFilter(const QString &filter);
    // Only the films of one group of the statistics, or every film.
    void setGroup(const std::optional<catalogue::FilmListSource::Group> &group);
    const std::optional<catalogue::FilmListSource::Group> &group() const { return group_; }
    // The list columns the filter looks in (bit n for column n).
    void setSearchedColumns(int columns);
    int searchedColumns() const { return searched_; }
    // The catalogue::SortRule bits the sorted orders follow.
    void setSortRules(int rules);
    QString filter() const { return filter_; }
    catalogue::FilmListSource::Order order() const { return order_; }
    // Searches again with the same order and filter (the catalogue changed).
    void reload();

    qint64 filmId(int row) const { return ids_[size_t(row)]; }
    // The row of a film found so far, or -1.
    int rowOfFilm(qint64 filmId) const;
    // A shown film's values (empty when it is no longer in the file).
    catalogue::FilmRecord film(int row) const;
    bool isComplete() const { return complete_; }
    // The count line says how many films pass: the search is complete, or
    // has counted them before placing the last of them in order.
    bool isCountFinal() const { return complete_ || source_->passingCount().has_value(); }
    // Runs the search to its end at once (printing and exporting need every row).
    void finishSearch();
    // Changes when the file was written by another connection since the last call.
    catalogue::Result<qint64> dataVersion() { return source_->dataVersion(); }
    // The searches saved in the file, and the file's path for writing them.
    catalogue::Result<QList<catalogue::SavedSearch>> savedSearches() { return source_->savedSearches(); }
    QString path() const { return source_->path(); }
    // "12 / 1 004 elokuvaa"
    QString countText() const;

    // How long each slice may hold the window, in milliseconds.
    static constexpr int sliceMs = 15;
    // What the first slice of a search stops at: a few screens of rows.
    static constexpr int firstRows = 200;

signals:
    // More films found, or a new search begun: the count line follows.
    void countChanged();
    void failed(const catalogue::StoreError &error);

private:
    void restart();
    void findMore(qsizetype enough = -1);

    std::unique_ptr<catalogue::FilmListSource> source_;
    catalogue::FilmListSource::Order order_{-1, false, catalogue::everySortRule};
    QString filter_;
    std::optional<catalogue::FilmListSource::Group> group_;
    int searched_ = catalogue::ColumnChoice::standard().mask();
    std::vector<qint64> ids_;
    qint64 total_ = 0;
    bool complete_ = true;
    QTimer *next_;
    mutable QCache<qint64, catalogue::FilmRecord> films_{600};
};

} // namespace film_list
