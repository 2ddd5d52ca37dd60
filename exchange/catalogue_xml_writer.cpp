// The catalogue's own XML; see catalogue_xml_writer.h.

#include "catalogue_xml_writer.h"

#include <cassette_source.h>
#include <found_ids.h>
#include <sort_rules.h>

#include <QBuffer>
#include <QXmlStreamWriter>

namespace exchange {
namespace {

using catalogue::Field;

// Writes the catalogue into one byte array as a stream: films, then cassettes, then loans. The
// stream cannot go back, so the loans met while the films pass are kept as LoanRow values until
// the cassettes are written. The films are read through db, the cassettes through a CassetteSource
// opened on the same path. An error from any of these reads is returned at once, and the XML made
// so far is dropped.
struct LoanRow {
    qint64 film = 0;
    QString borrower;
    std::optional<QString> day;
};

} // namespace

catalogue::Result<CatalogueXml> catalogueXmlOf(const transfer::CatalogueConnection &db)
{
    auto extras = extraColumnsOf(db);
    if (!extras)
        return extras.error();
    CatalogueXml out;
    // The buffer writes straight into out.xml, so out has to be declared before it and outlive it.
    QBuffer buffer(&out.xml);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("filmikortisto"));
    xml.writeAttribute(QStringLiteral("muoto"), QStringLiteral("1"));
    xml.writeStartElement(QStringLiteral("elokuvat"));
    std::vector<LoanRow> loans;
    // Writes one column of the current film; extra marks those outside the card. writeCharacters()
    // escapes what XML reserves, so value goes in as it is.
    auto column = [&](const QString &name, const QString &value, bool extra) {
        xml.writeStartElement(QStringLiteral("sarake"));
        xml.writeAttribute(QStringLiteral("nimi"), name);
        if (extra)
            xml.writeAttribute(QStringLiteral("lisa"), QStringLiteral("kylla"));
        xml.writeCharacters(value);
        xml.writeEndElement();
    };
    // Each film is written as it is read, with no list of films in memory. The callback returns
    // true throughout, so an error is the only thing that ends the reading early.
    auto read = forEachFilm(db, extras.value(), [&](const CatalogueFilm &film) {
        ++out.films;
        xml.writeStartElement(QStringLiteral("elokuva"));
        xml.writeAttribute(QStringLiteral("tunnus"), QString::number(film.id));
        for (const catalogue::ColumnInfo &info : catalogue::columns) {
            // sp is a number kept apart from the texts, so it has a branch of its own and is
            // turned into text here.
            if (info.field == Field::Sp) {
                if (film.record.sp)
                    column(QString::fromUtf16(info.name), QString::number(*film.record.sp), false);
            } else if (const auto &value = film.record.text(info.field)) {
                column(QString::fromUtf16(info.name), *value, false);
            }
        }
        // extras and film.extras run side by side, because forEachFilm() was given this same list.
        for (qsizetype i = 0; i < extras.value().size(); ++i) {
            if (const auto &value = film.extras[size_t(i)])
                column(extras.value()[i], *value, true);
        }
        xml.writeEndElement();
        // A borrower of blanks alone makes no loan, but a name is kept untrimmed. The values are
        // copied, since the next row overwrites film.
        if (!film.record.shown(Field::Lainassa).trimmed().isEmpty())
            loans.push_back({film.id, film.record.shown(Field::Lainassa), film.record.text(Field::Paivamaara)});
        return true;
    });
    if (!read)
        return read.error();
    xml.writeEndElement(); // elokuvat

    xml.writeStartElement(QStringLiteral("kasetit"));
    auto source = catalogue::CassetteSource::open(db.path());
    if (!source)
        return source.error();
    if (auto started = source.value()->start({}, QString()); !started)
        return started.error();
    auto ids = catalogue::findAll(*source.value());
    if (!ids)
        return ids.error();
    for (const qint64 id : ids.value()) {
        auto cassette = source.value()->cassette(id);
        if (!cassette)
            return cassette.error();
        // An id that gives no cassette is passed over before the count, so out.cassettes equals
        // the number of elements written.
        if (!cassette.value())
            continue;
        const catalogue::Cassette &tape = *cassette.value();
        ++out.cassettes;
        xml.writeEmptyElement(QStringLiteral("kasetti"));
        xml.writeAttribute(QStringLiteral("numero"), tape.number);
        xml.writeAttribute(QStringLiteral("elokuvia"), QString::number(tape.films));
        xml.writeAttribute(QStringLiteral("kaytetty"), QString::number(tape.usedMinutes()));
        xml.writeAttribute(QStringLiteral("tuntematon"), QString::number(tape.unknown));
        // A missing length and an empty label leave their attributes out, while the counts above
        // are written even when they are 0.
        if (tape.length)
            xml.writeAttribute(QStringLiteral("pituus"), QString::number(*tape.length));
        if (!tape.label.isEmpty())
            xml.writeAttribute(QStringLiteral("nimi"), tape.label);
        xml.writeAttribute(QStringLiteral("suojattu"), tape.noOverwrite ? QStringLiteral("kylla") : QStringLiteral("ei"));
    }
    xml.writeEndElement(); // kasetit

    xml.writeStartElement(QStringLiteral("lainat"));
    for (const LoanRow &loan : loans) {
        ++out.loans;
        xml.writeEmptyElement(QStringLiteral("laina"));
        xml.writeAttribute(QStringLiteral("elokuva"), QString::number(loan.film));
        xml.writeAttribute(QStringLiteral("lainaaja"), loan.borrower);
        // paivamaara repeats the day as the card has it. paiva is added only when loanDate() makes
        // a date of it, so a script can tell by its absence that the text was not understood.
        if (loan.day) {
            xml.writeAttribute(QStringLiteral("paivamaara"), *loan.day);
            if (const auto day = catalogue::loanDate(*loan.day))
                xml.writeAttribute(QStringLiteral("paiva"), day->toString(Qt::ISODate));
        }
    }
    xml.writeEndElement(); // lainat
    xml.writeEndElement(); // filmikortisto
    xml.writeEndDocument();
    return out;
}

} // namespace exchange
