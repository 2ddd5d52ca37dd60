// The Tellico reader; see tellico_reader.h. The file is streamed: each entry
// and each borrower is read into a small tree and mapped, the rest passed over.

#include "tellico_reader.h"

#include "exchange_limits.h"
#include "safe_xml.h"
#include "tellico_format.h"
#include "zip_archive.h"

#include <imported_films.h>

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace exchange {
namespace {

using catalogue::Field;
using catalogue::StoreError;

StoreError readError(const QString &path, const QString &detail)
{
    return StoreError{StoreError::Kind::Other, QFileInfo(path).absoluteFilePath(), 0, detail};
}

// A field's value as one text: a table's columns joined, a date's parts as
// an ISO day, anything else nested joined as a list.
QString valueOf(const XmlElement &element)
{
    if (element.children.empty())
        return element.text.trimmed();
    QStringList parts;
    // There is at least one child here, so all_of cannot hold for an empty list. Text directly
    // inside an element with children is not used.
    const bool columns = std::all_of(element.children.begin(), element.children.end(),
                                     [](const XmlElement &child) { return child.name == QLatin1String("column"); });
    for (const XmlElement &child : element.children)
        parts << valueOf(child);
    if (columns) {
        // An actor with an empty role becomes "Actor" without a separator, so readEntry does not
        // take it for a cast with roles.
        while (!parts.isEmpty() && parts.last().isEmpty())
            parts.removeLast();
        return parts.join(columnSeparator);
    }
    // The three parts must come in this order. 1999, 5 and 3 give "1999-05-03"; in another order
    // they are joined as a list.
    if (element.children.size() == 3 && element.children[0].name == QLatin1String("year")
        && element.children[1].name == QLatin1String("month") && element.children[2].name == QLatin1String("day"))
        return QStringLiteral("%1-%2-%3").arg(parts[0], parts[1].rightJustified(2, u'0'), parts[2].rightJustified(2, u'0'));
    parts.removeAll(QString());
    return joinedValues(parts);
}

// An entry's fields by name, each with its values, in the entry's order.
struct EntryFields {
    QStringList order;
    QHash<QString, QStringList> values;
};

bool collectFields(const XmlElement &entry, EntryFields &fields, SafeXmlReader &reader)
{
    for (const XmlElement &child : entry.children) {
        // The plural form: <directors><director>..</director>...</directors>.
        const bool plural = !child.children.empty() && child.name.endsWith(u's')
            && std::all_of(child.children.begin(), child.children.end(), [&](const XmlElement &value) {
                   // "directors" with children named "director" passes: 8 + 1 = 9 letters and the
                   // same beginning. One child of another name makes the whole element a single
                   // value for valueOf.
                   return value.name.size() + 1 == child.name.size() && child.name.startsWith(value.name);
               });
        const QString name = plural ? child.children.front().name : child.name;
        QStringList values;
        if (plural) {
            if (child.children.size() > size_t(mostValuesInField)) {
                reader.fail(QStringLiteral("kentässä %1 on yli %2 arvoa.").arg(name, QString::number(mostValuesInField)));
                return false;
            }
            for (const XmlElement &value : child.children)
                values << valueOf(value);
        } else {
            values << valueOf(child);
        }
        // A field with nothing but empty values is left out, so a name found in fields.values has
        // a value.
        values.removeAll(QString());
        if (values.isEmpty())
            continue;
        if (!fields.values.contains(name))
            fields.order << name;
        fields.values[name] += values;
    }
    return true;
}

// read() walks the root and hands the collection to readCollection, which maps each entry through
// readEntry; readBorrowers then finds the films again by entries_. The methods that return false
// leave the reason in reader_ or builder_, and read() turns it into the result. An object reads
// one file once, since reader_ does not go back.
class TellicoReader {
public:
    TellicoReader(const QByteArray &xml, const QString &path) : reader_(xml), builder_(QStringLiteral("Tellico"), path), path_(path) {}

    catalogue::Result<ExchangedCollection> read();

private:
    bool readCollection();
    bool readEntry(const XmlElement &entry);
    bool readBorrowers(const XmlElement &borrowers);
    StoreError fault() const
    {
        return readError(path_, QStringLiteral("Tiedostoa ei voitu lukea Tellico-kokoelmana. %1").arg(reader_.error()));
    }

    SafeXmlReader reader_;
    CollectionBuilder builder_;
    QString path_;
    // Filled by readEntry and looked up by readBorrowers, so a loan finds just the entries read
    // before it.
    QHash<QString, size_t> entries_; // entry id -> film
    bool collectionRead_ = false;
};

catalogue::Result<ExchangedCollection> TellicoReader::read()
{
    if (!reader_.nextElement() || !reader_.atStart()) {
        if (!reader_.failed())
            reader_.fail(QStringLiteral("tiedostossa ei ole yhtään elementtiä."));
        return fault();
    }
    if (reader_.name() != QLatin1String("tellico")) {
        return readError(path_, QStringLiteral("Tiedosto ei ole Tellico-kokoelma: sen juurielementti on %1, ei tellico.")
                                    .arg(reader_.name()));
    }
    while (reader_.nextElement()) {
        if (reader_.atEnd())
            continue; // the end of the root: the document's end follows
        // A second collection fails this test and is passed over by skipElement below.
        if (reader_.name() == QLatin1String("collection") && !collectionRead_) {
            collectionRead_ = true;
            if (!readCollection())
                break;
        } else if (reader_.name() == QLatin1String("borrowers")) {
            XmlElement borrowers;
            if (!reader_.readElement(borrowers) || !readBorrowers(borrowers))
                break;
        } else if (!reader_.skipElement()) {
            break;
        }
    }
    // A fault in the XML is reported before a missing collection, which may be just its
    // consequence.
    if (reader_.failed())
        return fault();
    if (!builder_.error().detail.isEmpty())
        return builder_.error();
    if (!collectionRead_)
        return readError(path_, QStringLiteral("Tellico-tiedostossa ei ole kokoelmaa."));
    return builder_.finish();
}

bool TellicoReader::readCollection()
{
    const QString type = reader_.attribute(u"type");
    // toInt gives 0 for a missing type or one that is no number, and 0 is neither 3 nor 1, so such
    // a collection is refused.
    if (type.toInt() != tellico::videoCollection && type.toInt() != tellico::customCollection) {
        reader_.fail(QStringLiteral("kokoelma ei ole videokokoelma (sen tyyppi on %1, videokokoelman %2).")
                         .arg(type, QString::number(tellico::videoCollection)));
        return false;
    }
    while (reader_.nextElement()) {
        // Each child is consumed to its end below, so the first end met here is the collection's
        // own, and read() goes on after it.
        if (reader_.atEnd())
            return true;
        if (reader_.name() == QLatin1String("entry")) {
            XmlElement entry;
            if (!reader_.readElement(entry) || !readEntry(entry))
                return false;
        } else if (reader_.name() == QLatin1String("borrowers")) {
            // Borrowers are accepted inside the collection as well as beside it.
            XmlElement borrowers;
            if (!reader_.readElement(borrowers) || !readBorrowers(borrowers))
                return false;
        } else if (!reader_.skipElement()) {
            return false;
        }
    }
    // An open collection cannot run out without an XML fault, so read() finds a reason in reader_.
    return false;
}

bool TellicoReader::readEntry(const XmlElement &entry)
{
    if (!builder_.beginFilm())
        return false;
    const QString id = entry.attribute(u"id");
    // The film just begun is the last, hence filmCount() - 1. An entry without an id is still
    // read, but no loan can find it. If an id comes twice, insert replaces the first, and loans go
    // to the later film.
    if (!id.isEmpty())
        entries_.insert(id, builder_.filmCount() - 1);
    EntryFields fields;
    if (!collectFields(entry, fields, reader_))
        return false;

    QStringList used;
    for (const tellico::FieldMapping &mapping : tellico::fieldMappings) {
        const QString name = QString::fromUtf16(mapping.name);
        if (!fields.values.contains(name))
            continue;
        // Marked even when set() keeps an earlier value: with both kesto and running-time in the
        // entry, kesto fills the column and running-time does not become an extra one.
        used << name;
        const QString value = joinedValues(fields.values.value(name));
        if (mapping.field == Field::Sp)
            builder_.setSp(transfer::speedFromLegacy(value), name);
        else
            builder_.set(mapping.field, value, name);
    }

    // The first four actors go to the boxes; a cast they cannot hold whole
    // is kept whole beside them.
    const QString cast = QString::fromUtf16(tellico::castField);
    bool wholeCast = false;
    if (fields.values.contains(cast)) {
        const QStringList rows = fields.values.value(cast);
        bool roles = false;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // "Actor::Role" gives the box "Actor" and sets roles. The columns from Nayttelijat1 on
            // must follow one another in Field for the sum below to be right.
            const QString actor = rows[i].section(columnSeparator, 0, 0).trimmed();
            roles = roles || rows[i].contains(columnSeparator);
            if (i < 4)
                builder_.set(Field(int(Field::Nayttelijat1) + int(i)), actor, cast);
        }
        // Four names without roles fit the boxes; a fifth name or one role makes the loop below
        // keep the cast whole.
        wholeCast = rows.size() > 4 || roles;
    }
    for (const QString &name : std::as_const(fields.order)) {
        if (name == cast && !wholeCast)
            continue;
        // Every film of the catalogue is on a video cassette: a medium of
        // VHS says nothing more, another one (a DVD) is kept.
        if (name == QStringView(tellico::mediumField)
            && joinedValues(fields.values.value(name)).compare(QLatin1String(tellico::videoTape), Qt::CaseInsensitive) == 0)
            continue;
        // Loans are taken from the borrowers elements, so the entry's own loaned field is passed
        // over.
        if (used.contains(name) || name == QStringView(tellico::loanedField)
            || std::any_of(tellico::bookkeepingFields.begin(), tellico::bookkeepingFields.end(),
                           [&](const char16_t *own) { return name == QStringView(own); }))
            continue;
        if (!builder_.keep(name, joinedValues(fields.values.value(name))))
            return false;
    }
    return true;
}

bool TellicoReader::readBorrowers(const XmlElement &borrowers)
{
    for (const XmlElement &borrower : borrowers.children) {
        if (borrower.name != QLatin1String("borrower"))
            continue;
        const QString name = borrower.attribute(u"name").trimmed();
        for (const XmlElement &loan : borrower.children) {
            if (loan.name != QLatin1String("loan"))
                continue;
            // A loan without entryRef looks for an empty id, which readEntry does not store, so it
            // is passed over here.
            const auto film = entries_.constFind(loan.attribute(u"entryRef"));
            if (film == entries_.constEnd())
                continue; // a loan of an entry not in the collection read
            builder_.select(*film);
            // True when the film had no borrower before this loan. A second loan of the same film
            // finds one, set() leaves it as it is, and the film is not counted again.
            const bool onLoan = !builder_.film().text(Field::Lainassa);
            builder_.set(Field::Lainassa, name, QStringLiteral("borrower"));
            builder_.set(Field::Paivamaara, cardDate(loan.attribute(u"loanDate")), QStringLiteral("loanDate"));
            if (!builder_.keep(QString::fromUtf16(tellico::loanDueColumn), loan.attribute(u"dueDate").trimmed())
                || !builder_.keep(QString::fromUtf16(tellico::loanNoteColumn), loan.text.trimmed()))
                return false;
            if (onLoan && builder_.film().text(Field::Lainassa))
                builder_.countLoan();
        }
    }
    return true;
}

} // namespace

catalogue::Result<ExchangedCollection> readTellicoXml(const QByteArray &xml, const QString &path)
{
    // The size is checked before the parser sees the text.
    if (auto size = checkXmlSize(xml, path); !size)
        return size.error();
    TellicoReader reader(xml, path);
    return reader.read();
}

catalogue::Result<ExchangedCollection> readTellicoFile(const QString &path)
{
    auto xml = readZipMember(path, QString::fromUtf16(tellico::xmlMember), largestCollectionXml);
    if (!xml)
        return xml.error();
    // The archive's path goes along, so a fault names the archive and not the member inside it.
    return readTellicoXml(xml.value(), path);
}

} // namespace exchange
