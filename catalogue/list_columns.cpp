// The film list's texts and their sort keys. The order is ICU's collation for
// Finnish, which is what QCollator uses for fi_FI; the keys come from ICU
// directly because a QCollatorSortKey cannot be stored in a file.

#include "list_columns.h"
#include "catalogue_schema.h"
#include "running_time.h"

#include <unicode/ucol.h>

#include <memory>
#include <utility>

namespace catalogue {

namespace {

constexpr int listTextsRevision = 3;

struct CollatorCloser {
    void operator()(UCollator *collator) const { ucol_close(collator); }
};

// One collator for the run: Finnish, case ignored (secondary strength keeps
// accents apart, as the alphabet needs), digits read as numbers.
UCollator *finnishCollator()
{
    static const std::unique_ptr<UCollator, CollatorCloser> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator *made = ucol_open("fi_FI", &status);
        if (U_FAILURE(status))
            return std::unique_ptr<UCollator, CollatorCloser>();
        ucol_setStrength(made, UCOL_SECONDARY);
        ucol_setAttribute(made, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        return std::unique_ptr<UCollator, CollatorCloser>(made);
    }();
    return collator.get();
}

} // namespace

int listColumnOf(Field field)
{
    for (int column = 0; column < listColumnCount; ++column) {
        for (int i = 0; i < listColumns[column].fieldCount; ++i) {
            if (listColumns[column].fields[i] == field)
                return column;
        }
    }
    return -1;
}

int listColumnByName(QStringView name)
{
    const QString wanted = name.trimmed().toString();
    for (int column = 0; column < listColumnCount; ++column) {
        if (wanted.compare(QStringView(listColumns[column].caption), Qt::CaseInsensitive) == 0)
            return column;
    }
    const auto field = fieldByName(wanted);
    return field ? listColumnOf(*field) : -1;
}

QString speedMark(QStringView sp)
{
    if (sp == u"1")
        return QStringLiteral("LP");
    if (sp == u"0")
        return QStringLiteral("SP");
    return {};
}

QString joinListFields(int column, const std::array<std::optional<QString>, 4> &values)
{
    const ListColumn &design = listColumns[column];
    if (design.fields[0] == Field::Sp)
        return speedMark(values[0].value_or(QString()));
    QString text;
    for (int i = 0; i < design.fieldCount; ++i) {
        // A value of spaces alone shows nothing, and so gets no separator.
        if (!values[i] || values[i]->trimmed().isEmpty())
            continue;
        if (!text.isEmpty())
            text += QStringView(design.separator);
        text += *values[i];
    }
    return text;
}

QString listCellText(const FilmRecord &film, int column)
{
    std::array<std::optional<QString>, 4> values;
    for (int i = 0; i < listColumns[column].fieldCount; ++i) {
        const Field field = listColumns[column].fields[i];
        if (field == Field::Sp)
            values[i] = film.sp ? std::optional<QString>(QString::number(*film.sp)) : std::nullopt;
        else
            values[i] = film.text(field);
    }
    return joinListFields(column, values);
}

QByteArray listSortKey(const QString &givenText)
{
    const QString text = givenText.trimmed();
    if (text.isEmpty())
        return {};
    UCollator *collator = finnishCollator();
    if (!collator) // no collation data: the texts' own order, case folded
        return foldForSearch(text).toUtf8();
    const auto *units = reinterpret_cast<const UChar *>(text.utf16());
    QByteArray key(64 + text.size() * 4, Qt::Uninitialized);
    int size = ucol_getSortKey(collator, units, int(text.size()), reinterpret_cast<uint8_t *>(key.data()),
                               int(key.size()));
    if (size > key.size()) {
        key.resize(size);
        size = ucol_getSortKey(collator, units, int(text.size()), reinterpret_cast<uint8_t *>(key.data()),
                               int(key.size()));
    }
    // The key ends in a zero byte that adds nothing to the order.
    key.resize(size > 0 ? size - 1 : 0);
    return key;
}

namespace {

// A loan date's key: the day's digits (yyyymmdd) after 0x01, any other text
// after 0x02, so that every date comes before every other text.
QByteArray loanDateKey(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    if (const auto day = loanDate(text))
        return '\x01' + day->toString(u"yyyyMMdd").toLatin1();
    return '\x02' + listSortKey(text);
}

// A running time's key: its minutes (two bytes, high first) after 0x01, any
// other text after 0x02, so that every running time comes before every other text.
QByteArray minutesKey(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    if (const auto minutes = runningTimeMinutes(text)) {
        QByteArray key("\x01");
        key += char(*minutes >> 8);
        key += char(*minutes & 0xff);
        return key;
    }
    return '\x02' + listSortKey(text);
}

} // namespace

QByteArray listRuleSortKey(int column, int rules, const std::array<std::optional<QString>, 4> &values)
{
    const ListColumn &design = listColumns[column];
    auto value = [&](int i) { return values[i].value_or(QString()); };
    if (design.fields[0] == Field::Kesto)
        return rules & Minutes ? minutesKey(value(0)) : listSortKey(value(0));
    if (design.fields[0] == Field::Lainassa) {
        // The borrower's key, a zero byte (below any key's bytes), the day's.
        const QString borrower = rules & Surnames ? surnameFirst(value(0)) : value(0);
        const QByteArray day = rules & LoanDates ? loanDateKey(value(1)) : listSortKey(value(1));
        const QByteArray name = listSortKey(borrower);
        if (name.isEmpty() && day.isEmpty())
            return {};
        return name + '\0' + day;
    }
    std::array<std::optional<QString>, 4> changed = values;
    for (int i = 0; i < design.fieldCount; ++i) {
        if (!changed[i])
            continue;
        if (rules & Surnames)
            changed[i] = surnameFirst(*changed[i]);
        if (rules & Articles)
            changed[i] = withoutArticle(*changed[i]);
    }
    return listSortKey(joinListFields(column, changed));
}

QString listTextsVersion()
{
    QString collation = QStringLiteral("none");
    if (UCollator *collator = finnishCollator()) {
        UVersionInfo version;
        ucol_getVersion(collator, version);
        char text[U_MAX_VERSION_STRING_LENGTH];
        u_versionToString(version, text);
        collation = QString::fromLatin1(text);
    }
    // The last number counts changes of the program's own making of the
    // texts (2: a field's leading U+FEFF is kept in the filter text).
    return QStringLiteral("unicode %1, collation %2, texts %3")
        .arg(QString::number(int(QChar::currentUnicodeVersion())), collation, QString::number(listTextsRevision));
}

QString listFilterText(const FilmRecord &film, int columns)
{
    QString text;
    bool first = true;
    for (int column = 0; column < listColumnCount; ++column) {
        if (!(columns & (1 << column)))
            continue;
        if (!std::exchange(first, false))
            text += filterColumnSeparator;
        text += foldForSearch(listCellText(film, column));
    }
    return text;
}

} // namespace catalogue
