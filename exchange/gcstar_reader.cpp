// The GCstar reader; see gcstar_reader.h.

#include "gcstar_reader.h"

#include "exchange_limits.h"
#include "safe_xml.h"

#include <imported_films.h>

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>

namespace exchange {
namespace {

using catalogue::Field;
using catalogue::StoreError;

// readItem marks the name of every row as used, so a field listed here does not become an extra
// column as well.
struct GcstarMapping {
    const char16_t *name;
    Field field;
};

// GCstar's fields of a film that go to the card (the actors and the loan
// are mapped below).
constexpr std::array<GcstarMapping, 7> gcstarMappings{{
    {u"title", Field::Elokuva},
    {u"original", Field::Alkuperainen},
    {u"director", Field::Ohjaaja},
    {u"genre", Field::Kategoria},
    {u"time", Field::Kesto},
    {u"country", Field::Valmistusmaa},
    {u"comment", Field::Muuta},
}};
// GCstar's own numbering, made again by GCstar: not imported.
constexpr char16_t idField[] = u"id";
constexpr char16_t actorsField[] = u"actors";
constexpr char16_t dateField[] = u"date";
constexpr char16_t borrowerField[] = u"borrower";
constexpr char16_t lendDateField[] = u"lendDate";
// GCstar's borrower of a film not lent.
constexpr char16_t nobody[] = u"none";

StoreError readError(const QString &path, const QString &detail)
{
    return StoreError{StoreError::Kind::Other, QFileInfo(path).absoluteFilePath(), 0, detail};
}

// A list's lines, each its columns joined; a plain value as one line.
QStringList linesOf(const XmlElement &element)
{
    QStringList lines;
    for (const XmlElement &line : element.children) {
        // Children with another name are passed over. Text directly inside an element counts only
        // when it has no children at all, so an element whose children hold no line gives an empty
        // list.
        if (line.name != QLatin1String("line"))
            continue;
        QStringList columns;
        for (const XmlElement &column : line.children)
            columns << column.text.trimmed();
        // Empty columns are cut from the end only; one in the middle keeps its place. An actor
        // with an empty role gives "Actor" and not "Actor::", which matters to readItem, where a
        // separator in the text means that there is a role.
        while (!columns.isEmpty() && columns.last().isEmpty())
            columns.removeLast();
        if (!columns.isEmpty())
            lines << columns.join(columnSeparator);
    }
    if (element.children.empty() && !element.text.trimmed().isEmpty())
        lines << element.text.trimmed();
    return lines;
}

// The hash has no order of its own, so the names are also listed as they first appear. A name that
// comes both as an attribute and as an element gets the values of both, the attribute's first,
// since readItem adds the attributes first.
struct ItemFields {
    QStringList order;
    QHash<QString, QStringList> values;
    void add(const QString &name, const QStringList &lines)
    {
        if (lines.isEmpty())
            return;
        if (!values.contains(name))
            order << name;
        values[name] += lines;
    }
};

// Serves one file once: reader_ only moves forward, and each item is mapped into builder_ before
// the next is read. When readItem returns false, the reason is in one of the two, and read() looks
// there.
class GcstarReader {
public:
    GcstarReader(const QByteArray &xml, const QString &path) : reader_(xml), builder_(QStringLiteral("GCstar"), path), path_(path) {}
    catalogue::Result<ExchangedCollection> read();

private:
    bool readItem(const XmlElement &item);
    StoreError fault() const
    {
        return readError(path_, QStringLiteral("Tiedostoa ei voitu lukea GCstar-kokoelmana. %1").arg(reader_.error()));
    }

    SafeXmlReader reader_;
    CollectionBuilder builder_;
    QString path_;
};

catalogue::Result<ExchangedCollection> GcstarReader::read()
{
    if (!reader_.nextElement() || !reader_.atStart()) {
        if (!reader_.failed())
            reader_.fail(QStringLiteral("tiedostossa ei ole yhtään elementtiä."));
        return fault();
    }
    if (reader_.name() != QLatin1String("collection"))
        return readError(path_, QStringLiteral("Tiedosto ei ole GCstar-kokoelma: sen juurielementti on %1, ei collection.")
                                    .arg(reader_.name()));
    const QString type = reader_.attribute(u"type");
    if (type != QLatin1String("GCfilms"))
        return readError(path_, QStringLiteral("GCstar-kokoelma ei ole elokuvakokoelma: sen tyyppi on %1, ei GCfilms.")
                                    .arg(type.isEmpty() ? QStringLiteral("(ei tyyppiä)") : type));
    while (reader_.nextElement()) {
        // Items and other elements are consumed to their ends below, so an end met here is the
        // root's.
        if (reader_.atEnd())
            continue;
        if (reader_.name() == QLatin1String("item")) {
            XmlElement item;
            if (!reader_.readElement(item) || !readItem(item))
                break;
        } else if (!reader_.skipElement()) {
            break;
        }
    }
    // The loop stops in the same way at the document's end and at a fault, so both holders of
    // errors are asked before the films are handed over. The builder's error is recognised by its
    // detail text alone.
    if (reader_.failed())
        return fault();
    if (!builder_.error().detail.isEmpty())
        return builder_.error();
    return builder_.finish();
}

bool GcstarReader::readItem(const XmlElement &item)
{
    if (!builder_.beginFilm())
        return false;
    ItemFields fields;
    // A blank attribute becomes an empty list, which add() drops; a list holding one empty text
    // would count as a value.
    for (const auto &[name, value] : item.attributes)
        fields.add(name, value.trimmed().isEmpty() ? QStringList() : QStringList{value.trimmed()});
    for (const XmlElement &child : item.children) {
        if (child.children.size() > size_t(mostValuesInField)) {
            reader_.fail(QStringLiteral("kentässä %1 on yli %2 arvoa.").arg(child.name, QString::number(mostValuesInField)));
            return false;
        }
        fields.add(child.name, linesOf(child));
    }
    auto value = [&](const char16_t *name) { return joinedValues(fields.values.value(QString::fromUtf16(name))); };

    QStringList used{QString::fromUtf16(idField)};
    for (const GcstarMapping &mapping : gcstarMappings) {
        used << QString::fromUtf16(mapping.name);
        builder_.set(mapping.field, value(mapping.name), QString::fromUtf16(mapping.name));
    }
    // The year of the date; a full date is kept as it was too.
    const QString date = value(dateField);
    const QString year = yearOf(date);
    builder_.set(Field::ValmVuosi, year, QString::fromUtf16(dateField));
    // With "1999" the year equals the date and nothing is left to keep. With "12/05/1999" the year
    // is "1999", the two differ, and the whole date goes to keep() in the last loop.
    if (date == year)
        used << QString::fromUtf16(dateField);

    const QString actors = QString::fromUtf16(actorsField);
    const QStringList cast = fields.values.value(actors);
    bool roles = false;
    for (qsizetype i = 0; i < cast.size(); ++i) {
        roles = roles || cast[i].contains(columnSeparator);
        // Adding i to Nayttelijat1 needs the four actor columns to follow one another in Field.
        // "Name::Role" gives the box "Name" and sets roles, so the whole cast is kept as well.
        if (i < 4)
            builder_.set(Field(int(Field::Nayttelijat1) + int(i)), cast[i].section(columnSeparator, 0, 0).trimmed(), actors);
    }
    // A cast the boxes hold whole is not kept beside them.
    if (cast.size() <= 4 && !roles)
        used << actors;

    // Marked used whether or not the film is lent, so neither "none" nor a lending date without a
    // borrower ends up in an extra column.
    used << QString::fromUtf16(borrowerField) << QString::fromUtf16(lendDateField);
    const QString borrower = value(borrowerField);
    if (!borrower.isEmpty() && borrower != QStringView(nobody)) {
        builder_.set(Field::Lainassa, borrower, QString::fromUtf16(borrowerField));
        builder_.set(Field::Paivamaara, cardDate(value(lendDateField)), QString::fromUtf16(lendDateField));
        builder_.countLoan();
    }
    for (const QString &name : std::as_const(fields.order)) {
        if (!used.contains(name) && !builder_.keep(name, joinedValues(fields.values.value(name))))
            return false;
    }
    return true;
}

} // namespace

catalogue::Result<ExchangedCollection> readGcstarXml(const QByteArray &xml, const QString &path)
{
    // Nothing is parsed when the size is refused.
    if (auto size = checkXmlSize(xml, path); !size)
        return size.error();
    GcstarReader reader(xml, path);
    return reader.read();
}

} // namespace exchange
