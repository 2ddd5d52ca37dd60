#pragma once
// The film list's sort rules that a collector expects, each one the user can
// turn off: blanks after every text in both directions; people (director,
// actors, borrower) by surname, the last word of the name and then the rest
// ("Aki Kaurismäki" sorts as "Kaurismäki Aki", and is still shown as typed);
// titles without a leading article; the loan date by the day it names; the
// running time by its minutes ("95 min" before "1 h 45 min" before "2:01").
//
// A rule that changes a key has a sort key table of its own in the file for
// each list column it applies to (and for each combination of such rules on
// one column), kept by the same triggers as the plain keys; blanks last is a
// way of walking the tables and needs none.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace catalogue {

enum SortRule : int {
    BlanksLast = 1,
    Surnames = 2,
    Articles = 4,
    LoanDates = 8,
    Minutes = 16,
};
inline constexpr int everySortRule = BlanksLast | Surnames | Articles | LoanDates | Minutes;
// The rules that change keys, and so have tables of their own.
inline constexpr int keyRules = Surnames | Articles | LoanDates | Minutes;

// Leading articles of titles, dropped when titles are sorted. Finnish has
// none; the languages of films a Finnish collection holds besides it do.
struct LeadingArticle {
    const char16_t *article;
    const char16_t *language;
};
inline constexpr std::array<LeadingArticle, 10> leadingArticles{{
    {u"The", u"englanti"},
    {u"A", u"englanti"},
    {u"An", u"englanti"},
    {u"Der", u"saksa"},
    {u"Die", u"saksa"},
    {u"Das", u"saksa"},
    {u"Le", u"ranska"},
    {u"La", u"ranska"},
    {u"Les", u"ranska"},
    {u"El", u"espanja"},
}};

// "Aki Kaurismäki" → "Kaurismäki Aki"; a name of one word stays as it is.
QString surnameFirst(const QString &name);

// "The Sound and the Fury" → "Sound and the Fury"; "L'Atalante" and "Theo"
// keep theirs (an article is a whole word followed by a space).
QString withoutArticle(const QString &title);

// The day a loan date names: d.m.yyyy, d.m.yy (00-68 are 2000-2068, 69-99
// 1969-1999, as POSIX reads two-digit years) or yyyy-mm-dd; nullopt for any
// other text or a day that does not exist.
std::optional<QDate> loanDate(QStringView text);

} // namespace catalogue
