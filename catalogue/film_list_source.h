#pragma once
// The films of a catalogue as the film list shows them: in record order or
// sorted by a list column, either way, and only those that pass a filter.
// It reads through its own read-only connection, in slices: each call finds
// films for a given time and then lets go of the file, so that neither the
// window nor the card window's writes wait for a long search, and the list
// fills as the films are found.
//
// The filter is words separated by white space (spaces, tabs, line breaks,
// any number of words); a film passes when every word occurs in the text of
// some list column searched (listFilterText): the columns shown, or every
// one. Letter case is ignored for every letter as the search ignores it (ä
// equals Ä, a is not ä), every character taken literally. Words of three or
// more characters are looked up in the file's trigram index; shorter words
// are tested film by film.
//
// A search may also keep to one group of the statistics (the films of a
// category, a decade, an actor...): the walk then tests each film it passes
// as the tallies count it (statistics_schema.h).
//
// A file that lacks the list's tables (one that may not be written, of an
// earlier version) is read all the same, film by film; sorting it takes one
// long step.

#include "column_choice.h"
#include "film_record.h"
#include "saved_searches.h"
#include "statistics_schema.h"
#include "store_error.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace catalogue {

class GroupValuesScan;

class FilmListSource {
public:
    struct Order {
        int column = -1; // a list column, or -1 for the record order
        bool descending = false;
        int rules = 0; // the SortRule bits that hold (sort_rules.h)
        bool operator==(const Order &) const = default;
    };

    // One group of a statistic: the films the tallies count in it.
    struct Group {
        Statistic statistic = Statistic::Category;
        QString key;
        bool operator==(const Group &) const = default;
    };

    static Result<std::unique_ptr<FilmListSource>> open(const QString &path);
    ~FilmListSource();
    FilmListSource(const FilmListSource &) = delete;
    FilmListSource &operator=(const FilmListSource &) = delete;

    QString path() const;

    // Begins a new search; whatever the last one had not found is dropped.
    // The filter looks in the list columns of searchedColumns (bit n for
    // column n), by default those the list first shows.
    Status start(const Order &order, const QString &filter, int searchedColumns = ColumnChoice::standard().mask(),
                 const std::optional<Group> &group = std::nullopt);
    // Finds more films for about budgetMs milliseconds, or until enough have
    // been found, and appends their ids in the list's order. True once the
    // search has found every film.
    Result<bool> findMore(std::vector<qint64> &ids, int budgetMs, qsizetype enough = -1);
    bool finished() const;
    // How many films pass the filter, once known: when the search has
    // gathered them for a sorted walk, before the walk has placed them all,
    // or when a walk that tests every film has had them counted beside it
    // (passing_count.h).
    std::optional<qint64> passingCount() const;

    // The number of films in the catalogue.
    Result<qint64> filmCount();
    // One film by its id; nullopt when it is no longer there.
    Result<std::optional<FilmRecord>> film(qint64 id);

    // A film's value of field and its Kesto, as a grouping needs them
    // (list_grouping.h); nullopt when the film is no longer there.
    struct GroupFields {
        std::optional<QString> value;
        std::optional<QString> kesto;
    };
    Result<std::optional<GroupFields>> groupFields(qint64 id, Field field);
    // The same of every film, read on worker threads (group_values_scan.h).
    Result<std::unique_ptr<GroupValuesScan>> scanGroupValues(Field field);
    // The largest id a film has (0 for none).
    Result<qint64> largestFilmId();

    // The searches saved in the file (saved_searches.h).
    Result<QList<SavedSearch>> savedSearches();

    // Changes whenever another connection (another program's, or the
    // store's) has committed a write to the file since the last call.
    Result<qint64> dataVersion();

    // The words of a filter, folded, as they are searched for (each once).
    static QStringList filterWords(const QString &filter);

private:
    struct Impl;
    explicit FilmListSource(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace catalogue
