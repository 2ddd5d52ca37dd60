#pragma once
// The film list's table model: the ids of the films shown, in the order
// shown, and nothing more; a film's texts are read from the file when the
// view draws its row (a few hundred kept at a time). The ids arrive in slices
// from the catalogue's FilmListSource, the first at once and the rest from
// the event loop, so that a search over a large catalogue never holds the
// window: the rows and the count follow as the films are found.
//
// Grouped (setGrouping()), the rows are the groups' heading rows, each
// followed by its films while it is open. The groups need every film found:
// once the search has ended, each film's value of the grouping is read, in
// slices too, and the rows appear when the groups are whole. A group closed
// stays closed while the grouping stays, through new searches.

#include "film_list_source.h"
#include "group_values_scan.h"
#include "list_grouping.h"
#include "sort_rules.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QSet>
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
    void setGrouping(catalogue::Grouping grouping);
    catalogue::Grouping grouping() const { return grouping_; }
    QString filter() const { return filter_; }
    catalogue::FilmListSource::Order order() const { return order_; }
    // Searches again with the same order and filter (the catalogue changed).
    void reload();

    // The film of a row; 0 for a group's heading row.
    qint64 filmId(int row) const { return grouping_ == catalogue::Grouping::None ? ids_[size_t(row)] : std::max<qint64>(rows_[size_t(row)], 0); }
    // The group whose heading row is row, or -1 for a film's row.
    int groupAt(int row) const;
    // The group a row belongs to (its heading or one of its films), or -1 ungrouped.
    int groupOfRow(int row) const;
    // The heading row of a group.
    int groupRow(int group) const;
    const std::vector<catalogue::FilmGroup> &groups() const { return groups_; }
    bool isGroupOpen(int group) const;
    void setGroupOpen(int group, bool open);
    void setEveryGroupOpen(bool open);
    // The row of a film found so far, or -1.
    int rowOfFilm(qint64 filmId) const;
    // A shown film's values (empty when it is no longer in the file).
    catalogue::FilmRecord film(int row) const;
    catalogue::FilmRecord filmById(qint64 id) const;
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
    // Reads the groups' values of the films found, for a slice; true once every one is read.
    bool readGroups();
    void takeGroupValues(const catalogue::GroupValuesScan::Part &part);
    void buildRows();

    std::unique_ptr<catalogue::FilmListSource> source_;
    catalogue::FilmListSource::Order order_{-1, false, catalogue::everySortRule};
    QString filter_;
    std::optional<catalogue::FilmListSource::Group> group_;
    int searched_ = catalogue::ColumnChoice::standard().mask();
    std::vector<qint64> ids_; // the films found, in the list's order
    catalogue::Grouping grouping_ = catalogue::Grouping::None;
    std::vector<catalogue::FilmGroup> groups_;
    std::vector<char> open_;   // per group
    QSet<QString> closed_;     // the headings of the groups the user closed, folded
    std::vector<qint64> rows_; // grouped: a film's id, or -1 - the group of a heading row
    size_t grouped_ = 0;       // the films of ids_ read into builder_
    std::unique_ptr<catalogue::GroupBuilder> builder_;
    // When most films are shown, every film's value is read by the film
    // table's scan on worker threads (group_values_scan.h) into slots by id,
    // then the films found are put into their groups in the list's order;
    // otherwise each film found is read by its id. Every film in record
    // order takes the scan's films in its own order, without a search.
    struct Slot {
        quint32 spelling = 0; // the builder's spelling + 1; 0 for a film not read
        qint32 minutes = -1;  // -1 when not known
    };
    enum class GroupReading { Undecided, ByScan, ById };
    GroupReading reading_ = GroupReading::Undecided;
    std::vector<Slot> slots_;
    std::unique_ptr<catalogue::GroupValuesScan> scan_;
    int takenParts_ = 0; // of scan_
    bool scanned_ = false;
    bool wholeCatalogue_ = false;
    qint64 total_ = 0;
    bool complete_ = true;
    QTimer *next_;
    mutable QCache<qint64, catalogue::FilmRecord> films_{600};
};

} // namespace film_list
