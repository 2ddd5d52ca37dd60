#pragma once
// The films on loan as the loan window shows them: one row per borrower,
// with the number of films and how many of them are late, and under it the
// borrower's films, each with its loan date as typed, the days it has been
// away (blank for a date that names no day, which is still counted), whether
// it is late, its title and its cassette. A borrower is one person however
// the name's letter case and surrounding spaces vary.
//
// Sorted by any column, either way: the films of each borrower by that
// column, and the borrowers by name, or by their first film when sorted by
// the date, the days or lateness. The filter keeps the films in whose borrower,
// date, title or cassette every word of it is found (letter case ignored as
// the search ignores it). The whole list is in memory: a catalogue has a few
// thousand loans at most, read in one query through the borrowers' index.

#include <loan_history.h>

#include <QAbstractItemModel>
#include <QDate>
#include <QHash>

#include <optional>
#include <vector>

namespace loans {

class LoanModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { Borrower, Date, Days, Late, Title, Cassette, ColumnCount };

    explicit LoanModel(QObject *parent = nullptr);
    ~LoanModel() override;

    void setLoans(const std::vector<catalogue::FilmOnLoan> &films, const QDate &today);
    void setPeriod(int days);
    int period() const { return period_; }
    void setFilter(const QString &text);
    QString filter() const { return filter_; }
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    // What is shown: borrowers, films, and late films among them.
    int borrowerCount() const { return int(groups_.size()); }
    int filmCount() const;
    int lateCount() const;
    int allFilmCount() const { return int(rows_.size()); }

    // The film of a film row; 0 for a borrower's row.
    qint64 filmId(const QModelIndex &index) const;
    // The borrower of a borrower's row or of a film row, as first spelled.
    QString borrower(const QModelIndex &index) const;
    QString title(const QModelIndex &index) const;
    QModelIndex indexOfFilm(qint64 id) const;
    QModelIndex indexOfBorrower(const QString &name) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct Row {
        catalogue::FilmOnLoan film;
        std::optional<qint64> days;
        QString key;        // the borrower, folded
        QString searched;   // what the filter looks in, folded
        mutable QByteArray titleKey, cassetteKey; // made when first sorted by them
    };
    struct Group {
        QString name;
        QString key;
        QByteArray nameKey; // Finnish alphabetical order
        std::vector<int> members; // into rows_, in the order shown
        int late = 0;
    };
    void rebuild();
    bool late(const Row &row) const;
    const Row *rowAt(const QModelIndex &index) const;

    std::vector<Row> rows_;
    QHash<QString, QString> names_; // a borrower's name as first spelled, by key
    std::vector<Group> groups_;
    int period_ = 30;
    QString filter_;
    QStringList words_;
    int sortColumn_ = Borrower;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

} // namespace loans
