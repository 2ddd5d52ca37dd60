#pragma once
// A collection read from another program's file, on its way into the
// catalogue: the films as the appender takes them (the card's columns, and
// the file's other fields as extra columns named as the file names them),
// the loans among them, and what was mapped where, for the result line.
//
// The readers build it film by film through CollectionBuilder, which keeps
// the extra columns in the order they first appear and gives each film one
// value per column.

#include <film_record.h>
#include <imported_films.h>
#include <store_error.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace exchange {

struct ExchangedCollection {
    QString format;                // the file's kind, as the result line names it ("Tellico")
    transfer::ImportedFilms films;
    QStringList mapped;            // "title → Elokuva", one per field of the file that went to the card
    qint64 loans = 0;              // films on loan
};

class CollectionBuilder {
public:
    CollectionBuilder(QString format, QString path);

    // Starts the next film, which the calls below then fill; false (with
    // error()) past the most films a file may hold.
    bool beginFilm();
    // Goes back to a film begun before (a loan listed after the films).
    void select(size_t film) { current_ = film; }
    size_t filmCount() const { return collection_.films.films.size(); }
    // A value for a column of the card; the source names the file's field for
    // the result line. A value set already stays (the first field wins).
    void set(catalogue::Field field, const QString &value, const QString &source);
    void setSp(std::optional<int> sp, const QString &source);
    // A value kept in an extra column of that name (a field named as a column
    // of the card goes there instead). An empty value makes no column.
    bool keep(const QString &column, const QString &value);
    void countLoan() { ++collection_.loans; }
    // The film being filled.
    catalogue::FilmRecord &film() { return collection_.films.films[current_].record; }

    const catalogue::StoreError &error() const { return error_; }
    // The collection read, with every film's extra values filled to the columns.
    ExchangedCollection finish();

private:
    void noteMapped(catalogue::Field field, const QString &source);
    catalogue::StoreError failure(const QString &detail) const;

    ExchangedCollection collection_;
    QString path_;
    QHash<QString, int> columnIndex_; // lower-cased column name -> index
    QStringList mappedSeen_;
    size_t current_ = 0;
    catalogue::StoreError error_;
};

// Refuses XML larger than a collection may be.
catalogue::Status checkXmlSize(const QByteArray &xml, const QString &path);

// The values of a list field in one text, as the card shows several names in
// a box: "Drama; Komedia".
QString joinedValues(const QStringList &values);
inline const QString valueSeparator = QStringLiteral("; ");
// The columns of a table value (an actor and the role) in one text.
inline const QString columnSeparator = QStringLiteral("::");

// The year a date or a year names ("1999", "12/05/1999", "1999-05-12"): the
// only group of four digits; empty when there is none or several.
QString yearOf(const QString &date);

// A day written day first (12/05/1999, 12.5.1999) or as ISO 8601 (1999-05-12)
// as the card writes a loan's day: 12.5.1999. The text as it was when it is
// no day.
QString cardDate(const QString &date);

} // namespace exchange
