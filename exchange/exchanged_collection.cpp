// The collection builder and the value forms shared by the readers; see
// exchanged_collection.h.

#include "exchanged_collection.h"

#include "exchange_limits.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>

namespace exchange {

// Gathers the films a reader finds into one ExchangedCollection and brings loose values into the
// card's form. The order of calls is beginFilm(), then set(), setSp() or keep() for the values of
// that film, and finish() once at the end. The first value to reach a place stays, and later ones
// are ignored. beginFilm() and keep() return false with error_ set when a bound is met, and the
// film or value at hand is then not added.
CollectionBuilder::CollectionBuilder(QString format, QString path) : path_(std::move(path))
{
    collection_.format = std::move(format);
}

catalogue::StoreError CollectionBuilder::failure(const QString &detail) const
{
    return catalogue::StoreError{catalogue::StoreError::Kind::Other, QFileInfo(path_).absoluteFilePath(), 0, detail};
}

bool CollectionBuilder::beginFilm()
{
    // Film number 2,000,000 is still taken; the next one is refused before anything is added.
    if (qint64(collection_.films.films.size()) >= mostFilms) {
        error_ = failure(QStringLiteral("Tiedostossa on yli %1 elokuvaa; sitä ei tuotu.").arg(mostFilms));
        return false;
    }
    collection_.films.films.emplace_back();
    // An index stays right when the list grows and its films move in memory.
    current_ = collection_.films.films.size() - 1;
    return true;
}

// Keeps each pair of source and column once, in the order first met. The range test needs the four
// actor fields to stand next to each other in Field.
void CollectionBuilder::noteMapped(catalogue::Field field, const QString &source)
{
    // The four actor boxes are one line.
    const bool actor = field >= catalogue::Field::Nayttelijat1 && field <= catalogue::Field::Nayttelijat4;
    const QString line = QStringLiteral("%1 → %2").arg(source, actor ? QStringLiteral("Näyttelijät1–4")
                                                                     : catalogue::columnName(field));
    if (!mappedSeen_.contains(line))
        mappedSeen_.append(line);
}

void CollectionBuilder::set(catalogue::Field field, const QString &value, const QString &source)
{
    auto &slot = film().text(field);
    // An empty value does not take the place, so another source may still fill it. A value that is
    // ignored is not noted as mapped either.
    if (slot || value.isEmpty())
        return;
    slot = value;
    noteMapped(field, source);
}

void CollectionBuilder::setSp(std::optional<int> sp, const QString &source)
{
    if (film().sp || !sp)
        return;
    film().sp = sp;
    noteMapped(catalogue::Field::Sp, source);
}

bool CollectionBuilder::keep(const QString &column, const QString &value)
{
    if (value.isEmpty())
        return true;
    // A field named as a column of the card goes there.
    if (const auto field = catalogue::fieldByName(column)) {
        // sp takes a number, and setSp() ignores a text from which speedFromLegacy() gets none.
        if (*field == catalogue::Field::Sp)
            setSp(transfer::speedFromLegacy(value), column);
        else
            set(*field, value, column);
        return true;
    }
    // Names that differ only in letter case share a column, spelled as first met: Plot and then
    // plot give the one column Plot.
    const QString key = column.toLower();
    auto found = columnIndex_.constFind(key);
    if (found == columnIndex_.constEnd()) {
        // The hundredth extra column is taken and the next new one refused; values for columns
        // already known still go in.
        if (columnIndex_.size() >= mostExtraColumns) {
            error_ = failure(QStringLiteral("Tiedostossa on yli %1 kenttää, joita kortissa ei ole; sitä ei tuotu.")
                                 .arg(mostExtraColumns));
            return false;
        }
        found = columnIndex_.insert(key, int(collection_.films.extraColumns.size()));
        collection_.films.extraColumns.append(column);
    }
    auto &extras = collection_.films.films[current_].extras;
    // extras grows only as far as it is needed. With plot at 0 and genre at 1, a film that has
    // only genre gets two places, the first of them null.
    if (extras.size() <= size_t(*found))
        extras.resize(size_t(*found) + 1);
    if (!extras[size_t(*found)])
        extras[size_t(*found)] = value;
    return true;
}

ExchangedCollection CollectionBuilder::finish()
{
    // Films read before a column first appeared have shorter extras; here every film gets one
    // place per column.
    for (auto &film : collection_.films.films)
        film.extras.resize(size_t(collection_.films.extraColumns.size()));
    collection_.mapped = mappedSeen_;
    // The collection is moved out, so the builder is spent after this call.
    return std::move(collection_);
}

// Exactly 256 MiB, 268,435,456 bytes, still passes.
catalogue::Status checkXmlSize(const QByteArray &xml, const QString &path)
{
    if (xml.size() <= largestCollectionXml)
        return {};
    return catalogue::StoreError{catalogue::StoreError::Kind::Other, QFileInfo(path).absoluteFilePath(), 0,
                                 QStringLiteral("Kokoelman XML on yli %1 Mt, joten sitä ei luettu.")
                                     .arg(largestCollectionXml >> 20)};
}

QString joinedValues(const QStringList &values)
{
    return values.join(valueSeparator);
}

// Takes a year only when there is no choice to make: 1.2.1999 gives 1999, while 1999-2001 has two
// and gives an empty text. The pattern refuses digits on either side, so 19991 holds no year.
QString yearOf(const QString &date)
{
    static const QRegularExpression fourDigits(QStringLiteral("(?<![0-9])[0-9]{4}(?![0-9])"));
    auto matches = fourDigits.globalMatch(date);
    QString year;
    int count = 0;
    while (matches.hasNext()) {
        year = matches.next().captured();
        ++count;
    }
    return count == 1 ? year : QString();
}

// ISO form is tried first, then day, month and year: 2024-03-09 and 9/3/2024 both give 9.3.2024. A
// text that is no real date, such as 31.2.2024 or 3/25/2024 with its month 25, comes back as it
// was, blanks included.
QString cardDate(const QString &date)
{
    const QString text = date.trimmed();
    QDate day = QDate::fromString(text, Qt::ISODate);
    if (!day.isValid()) {
        static const QRegularExpression dayFirst(QStringLiteral("^([0-9]{1,2})[./-]([0-9]{1,2})[./-]([0-9]{4})$"));
        const auto match = dayFirst.match(text);
        if (match.hasMatch())
            day = QDate(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    }
    return day.isValid() ? day.toString(QStringLiteral("d.M.yyyy")) : date;
}

} // namespace exchange
