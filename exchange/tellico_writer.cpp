// The Tellico writer; see tellico_writer.h. The XML is made in memory with
// QXmlStreamWriter, which escapes every value.

#include "tellico_writer.h"

#include "exchanged_collection.h"
#include "tellico_format.h"
#include "zip_archive.h"

#include <running_time.h>
#include <sort_rules.h>

#include <QBuffer>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <algorithm>

namespace exchange {
namespace {

using catalogue::Field;

// The default fields of Tellico's video collection that are of one value;
// an extra column of such a name is written as that field, undeclared.
constexpr std::array<const char16_t *, 18> singleDefaultFields{{
    u"title", u"medium", u"year", u"certification", u"region", u"format", u"running-time", u"widescreen",
    u"color", u"directors-cut", u"plot", u"rating", u"pur_date", u"gift", u"pur_price", u"loaned", u"comments",
    u"cover",
}};

bool among(const auto &names, QStringView name)
{
    return std::any_of(std::begin(names), std::end(names), [&](const char16_t *known) { return name == QStringView(known); });
}

// A name Tellico can take for a field: an XML name of letters, digits, "-"
// and "_", beginning with a letter, that its plural (name + "s") cannot
// confuse with another field.
bool fieldName(const QString &name)
{
    // Compiled once, at the first call. The letters are ASCII ones, so a column called "Sävel" is
    // refused and ends up in skippedColumns. XML reserves names beginning with "xml" in any case;
    // "entry" and "column" are the elements the writer itself uses for a film and for the parts of
    // a cast row.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_-]*$"));
    return valid.match(name).hasMatch() && !name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive)
        && name != QLatin1String("entry") && name != QLatin1String("column");
}

// The fields the writer fills from the card itself (and Tellico's
// bookkeeping): an extra column of such a name would give a second value.
bool writtenFromCard(const QString &name)
{
    return std::any_of(tellico::fieldMappings.begin(), tellico::fieldMappings.end(),
                       [&](const tellico::FieldMapping &mapping) { return name == QStringView(mapping.name); })
        || among(tellico::bookkeepingFields, name) || name == QStringView(tellico::loanedField);
}

// An extra column written as a field of its own name.
bool writable(const QString &name)
{
    return fieldName(name) && !writtenFromCard(name);
}

// Cuts a card's text at semicolons into the values of a multiple-value field. Blank parts are
// dropped, so "Draama; ; Komedia;" gives two values and an empty text gives none, in which case
// values() writes nothing.
QStringList splitValues(const QString &text)
{
    QStringList values;
    for (const QString &part : text.split(u';')) {
        if (!part.trimmed().isEmpty())
            values << part.trimmed();
    }
    return values;
}

struct Loan {
    qint64 entry = 0;
    QString date;     // yyyy-mm-dd
    QString dueDate;
    QString note;
};

// Writes the document in one pass: begin() once, film() for each film, then end() once. begin()
// leaves the tellico and collection elements open, film() adds entries inside them and stores the
// loans for later, and end() closes both, so another order would give broken XML.
class TellicoWriter {
public:
    TellicoWriter(const QStringList &extras, const QDate &today) : extras_(extras), today_(today)
    {
        // xml_ writes through buffer_ straight into out_.xml, so out_ has to stay where it is
        // until end() has closed the buffer. The byte array is set before open() because QBuffer
        // does not change it while open.
        buffer_.setBuffer(&out_.xml);
        buffer_.open(QIODevice::WriteOnly);
        xml_.setDevice(&buffer_);
        xml_.setAutoFormatting(true);
        xml_.setAutoFormattingIndent(1);
        for (const QString &name : extras_) {
            if (!writable(name))
                out_.skippedColumns << name;
        }
    }

    void begin();
    void film(const CatalogueFilm &film);
    TellicoExport end();

private:
    void text(const QString &name, const std::optional<QString> &value)
    {
        if (value && !value->isEmpty())
            xml_.writeTextElement(name, *value);
    }
    void values(const QString &name, const QStringList &values)
    {
        // The wrapper bears the plural name: genre with two values becomes genres holding two
        // genre elements. An empty list writes no wrapper either.
        if (values.isEmpty())
            return;
        xml_.writeStartElement(name + u's');
        for (const QString &value : values)
            xml_.writeTextElement(name, value);
        xml_.writeEndElement();
    }
    void cast(const CatalogueFilm &film);
    void declareField(const QString &name, const QString &title);

    QStringList extras_;
    QDate today_;
    TellicoExport out_;
    QBuffer buffer_;
    QXmlStreamWriter xml_;
    QHash<QString, QList<Loan>> loans_; // by borrower
    QStringList borrowers_;             // in the order first met
};

void TellicoWriter::declareField(const QString &name, const QString &title)
{
    xml_.writeStartElement(QStringLiteral("field"));
    xml_.writeAttribute(QStringLiteral("name"), name);
    xml_.writeAttribute(QStringLiteral("title"), title);
    xml_.writeAttribute(QStringLiteral("category"), QStringLiteral("Filmikortisto"));
    xml_.writeAttribute(QStringLiteral("type"), QString::number(tellico::lineField));
    xml_.writeAttribute(QStringLiteral("flags"), QStringLiteral("0"));
    xml_.writeAttribute(QStringLiteral("format"), QStringLiteral("4"));
    xml_.writeEndElement();
}

void TellicoWriter::begin()
{
    xml_.writeStartDocument();
    xml_.writeDTD(QStringLiteral("<!DOCTYPE tellico PUBLIC \"%1\" \"%2\">")
                      .arg(QString::fromUtf16(tellico::publicId), QString::fromUtf16(tellico::systemId)));
    xml_.writeStartElement(QStringLiteral("tellico"));
    xml_.writeDefaultNamespace(QString::fromUtf16(tellico::namespaceUri));
    xml_.writeAttribute(QStringLiteral("syntaxVersion"), QString::fromUtf16(tellico::syntaxVersion));
    xml_.writeStartElement(QStringLiteral("collection"));
    xml_.writeAttribute(QStringLiteral("title"), QStringLiteral("Filmikortisto"));
    xml_.writeAttribute(QStringLiteral("type"), QString::number(tellico::videoCollection));
    xml_.writeStartElement(QStringLiteral("fields"));
    xml_.writeEmptyElement(QStringLiteral("field"));
    xml_.writeAttribute(QStringLiteral("name"), QStringLiteral("_default"));
    for (const tellico::FieldMapping &mapping : tellico::fieldMappings) {
        if (mapping.title)
            declareField(QString::fromUtf16(mapping.name), QString::fromUtf16(mapping.title));
    }
    for (const QString &name : std::as_const(extras_)) {
        // The default fields are known already through _default, and the loan's due day and note
        // become parts of a loan element instead of fields, so none of these is declared. The
        // column's name serves as its title.
        if (writable(name) && !among(singleDefaultFields, name) && !among(tellico::multipleDefaultFields, name)
            && name != QStringView(tellico::loanDueColumn) && name != QStringView(tellico::loanNoteColumn))
            declareField(name, name);
    }
    xml_.writeEndElement(); // fields
}

// Chooses between the four actor boxes and the whole cast kept in an extra column. With a stored
// cast of A to E and boxes A, B, C, D, all five rows are written, roles included. Once the second
// box is changed to X, the first four names no longer agree and the boxes alone are written, so an
// edit on the card wins over the stored list.
void TellicoWriter::cast(const CatalogueFilm &film)
{
    QStringList boxes;
    for (int i = 0; i < 4; ++i) {
        // Relies on the four actor fields being consecutive in Field. Blank boxes are left out, so
        // the later ones move up.
        const QString actor = film.record.shown(Field(int(Field::Nayttelijat1) + i)).trimmed();
        if (!actor.isEmpty())
            boxes << actor;
    }
    // The whole cast kept at the import, while the boxes still name its first actors.
    QStringList rows;
    if (const auto whole = film.extra(extras_, tellico::castField)) {
        rows = splitValues(*whole);
        QStringList first;
        // Compares names only: what follows the first separator in a row is left aside. A stored
        // cast of fewer than four has to match the boxes in number too.
        for (qsizetype i = 0; i < std::min<qsizetype>(4, rows.size()); ++i)
            first << rows[i].section(columnSeparator, 0, 0).trimmed();
        if (first != boxes)
            rows.clear();
    }
    if (rows.isEmpty())
        rows = boxes;
    if (rows.isEmpty())
        return;
    xml_.writeStartElement(QStringLiteral("casts"));
    for (const QString &row : std::as_const(rows)) {
        xml_.writeStartElement(QStringLiteral("cast"));
        for (const QString &column : row.split(columnSeparator))
            xml_.writeTextElement(QStringLiteral("column"), column.trimmed());
        xml_.writeEndElement();
    }
    xml_.writeEndElement();
}

void TellicoWriter::film(const CatalogueFilm &film)
{
    const qint64 entry = ++out_.films;
    const auto &record = film.record;
    xml_.writeStartElement(QStringLiteral("entry"));
    xml_.writeAttribute(QStringLiteral("id"), QString::number(entry));
    text(QStringLiteral("title"), record.text(Field::Elokuva));
    text(QStringLiteral("origtitle"), record.text(Field::Alkuperainen));
    values(QStringLiteral("director"), splitValues(record.shown(Field::Ohjaaja)));
    cast(film);
    values(QStringLiteral("genre"), splitValues(record.shown(Field::Kategoria)));
    // Tellico's running time is minutes; the text as typed goes too when
    // the minutes alone would not give it back.
    const auto minutes = catalogue::runningTimeMinutes(record.shown(Field::Kesto));
    // A card saying "95" gives running-time 95 and no kesto. Text that is read as 95 minutes but
    // spelled otherwise gives both, and text that cannot be read as minutes goes to kesto alone.
    if (minutes)
        xml_.writeTextElement(QStringLiteral("running-time"), QString::number(*minutes));
    if (record.text(Field::Kesto) && (!minutes || record.shown(Field::Kesto) != QString::number(*minutes)))
        text(QStringLiteral("kesto"), record.text(Field::Kesto));
    text(QStringLiteral("year"), record.text(Field::ValmVuosi));
    values(QStringLiteral("nationality"), splitValues(record.shown(Field::Valmistusmaa)));
    text(QStringLiteral("comments"), record.text(Field::Muuta));
    text(QStringLiteral("kuvanlaatu"), record.text(Field::Kuvanlaatu));
    text(QStringLiteral("numero"), record.text(Field::Numero));
    text(QStringLiteral("laskuri"), record.text(Field::Laskuri));
    if (record.sp)
        xml_.writeTextElement(QStringLiteral("sp"), QString::number(*record.sp));
    // The cassettes are video tapes, unless the film says otherwise.
    const auto medium = film.extra(extras_, tellico::mediumField);
    xml_.writeTextElement(QStringLiteral("medium"), medium && !medium->isEmpty() ? *medium : QString::fromLatin1(tellico::videoTape));

    // A loan: its day as Tellico writes days; the card's text as well when
    // it is no day the card would write for it.
    const QString borrower = record.shown(Field::Lainassa).trimmed();
    const QString day = record.shown(Field::Paivamaara);
    const auto loanDay = catalogue::loanDate(day);
    // The test is a round trip: the text is read to a date, written as yyyy-mm-dd and turned back
    // to the card's form. A different result, or no date at all, means a loan date alone could not
    // restore the text.
    if (record.text(Field::Paivamaara) && (!loanDay || cardDate(loanDay->toString(Qt::ISODate)) != day))
        text(QStringLiteral("paivamaara"), record.text(Field::Paivamaara));
    if (!borrower.isEmpty()) {
        xml_.writeTextElement(QString::fromUtf16(tellico::loanedField), QStringLiteral("true"));
        // Has to come before the append below, since loans_[borrower] creates the key and
        // contains() would then be true for a new name.
        if (!loans_.contains(borrower))
            borrowers_ << borrower;
        // With no readable day the loan gets today_, while the text on the card, if there is any,
        // was kept in paivamaara above.
        loans_[borrower].append(Loan{entry, (loanDay ? *loanDay : today_).toString(Qt::ISODate),
                                     film.extra(extras_, tellico::loanDueColumn).value_or(QString()),
                                     film.extra(extras_, tellico::loanNoteColumn).value_or(QString())});
    }

    // film.extras runs parallel to extras_, so the same index gives a column's name and its value.
    for (qsizetype i = 0; i < extras_.size(); ++i) {
        const QString &name = extras_[i];
        const auto &value = film.extras[size_t(i)];
        if (!value || value->isEmpty() || !writable(name) || name == QStringView(tellico::castField)
            || name == QStringView(tellico::mediumField) || name == QStringView(tellico::loanDueColumn)
            || name == QStringView(tellico::loanNoteColumn))
            continue;
        // Fields that Tellico holds as multiple need the plural wrapper; for the rest a semicolon
        // in the text stays as it is.
        if (among(tellico::multipleDefaultFields, name))
            values(name, splitValues(*value));
        else
            xml_.writeTextElement(name, *value);
    }
    xml_.writeEndElement(); // entry
}

// Closes the collection first, since the borrowers element is its sibling inside tellico. The
// result is moved out, so the writer is spent afterwards.
TellicoExport TellicoWriter::end()
{
    xml_.writeEndElement(); // collection
    if (!borrowers_.isEmpty()) {
        xml_.writeStartElement(QStringLiteral("borrowers"));
        qint64 uid = 0;
        // Goes by borrowers_ because the order of a QHash is arbitrary; the output then follows
        // the order of the films.
        for (const QString &name : std::as_const(borrowers_)) {
            xml_.writeStartElement(QStringLiteral("borrower"));
            xml_.writeAttribute(QStringLiteral("name"), name);
            xml_.writeAttribute(QStringLiteral("uid"), QStringLiteral("filmikortisto-%1").arg(++uid));
            for (const Loan &loan : loans_.value(name)) {
                xml_.writeStartElement(QStringLiteral("loan"));
                // The entry number is enough to make this unique, as film() stores at most one
                // loan for an entry.
                xml_.writeAttribute(QStringLiteral("uid"), QStringLiteral("filmikortisto-laina-%1").arg(loan.entry));
                xml_.writeAttribute(QStringLiteral("entryRef"), QString::number(loan.entry));
                xml_.writeAttribute(QStringLiteral("loanDate"), loan.date);
                if (!loan.dueDate.isEmpty())
                    xml_.writeAttribute(QStringLiteral("dueDate"), loan.dueDate);
                // The note is the element's text, so it comes after the last attribute: once
                // content is written, the start tag is closed.
                if (!loan.note.isEmpty())
                    xml_.writeCharacters(loan.note);
                xml_.writeEndElement();
                ++out_.loans;
            }
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
    }
    xml_.writeEndElement(); // tellico
    xml_.writeEndDocument();
    buffer_.close();
    return std::move(out_);
}

} // namespace

// Reads the names of the extra columns first, because both the field declarations and the reading
// of the films depend on them. An error from either read is returned and the unfinished XML is
// dropped.
catalogue::Result<TellicoExport> tellicoXmlOf(const transfer::CatalogueConnection &db, const QDate &today)
{
    auto extras = extraColumnsOf(db);
    if (!extras)
        return extras.error();
    TellicoWriter writer(extras.value(), today);
    writer.begin();
    if (auto read = forEachFilm(db, extras.value(), [&](const CatalogueFilm &film) {
            writer.film(film);
            return true;
        });
        !read)
        return read.error();
    return writer.end();
}

catalogue::Result<TellicoExport> tellicoFileOf(const transfer::CatalogueConnection &db, const QDate &today)
{
    auto made = tellicoXmlOf(db, today);
    if (!made)
        return made;
    auto zip = zipArchive({{QString::fromUtf16(tellico::xmlMember), made.value().xml}}, db.path());
    if (!zip)
        return zip.error();
    // The counts and skipped columns stay from the XML step; only the bytes change from plain XML
    // to the zip.
    made.value().xml = zip.value();
    return made;
}

} // namespace exchange
