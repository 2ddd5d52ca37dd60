#pragma once
// How the statistics read, in the window, its printout and export, and the
// tool alike: each statistic's heading and the name of its groups' column,
// a group's name ("1980-luku", "Puolinopeus (LP)", "(ei tietoa)"), the
// running time in hours and minutes and a share in per cent, Finnish style.

#include <catalogue_statistics.h>

#include <QString>
#include <QStringList>

namespace statistics {

// "Kategoriat", "Ohjaajat (20 yleisintä)".
QString tableTitle(catalogue::Statistic statistic);
// The heading of the groups' column: "Kategoria", "Vuosikymmen".
QString groupCaption(catalogue::Statistic statistic);
// The headings of a table's columns: the group, then the figures.
QStringList tableCaptions(catalogue::Statistic statistic);
// A group as it is shown.
QString groupName(catalogue::Statistic statistic, const catalogue::StatisticGroup &group);
// A table's row as it is shown: the group, the films, their share of all
// films and their running time together.
QStringList rowTexts(catalogue::Statistic statistic, const catalogue::StatisticGroup &group, qint64 allFilms);

// "1 234", with the Finnish thousands' space.
QString numberText(qint64 number);
// "152 h 05 min", "45 min".
QString durationText(qint64 minutes);
// "12,5 %"; "0 %" of none.
QString shareText(qint64 part, qint64 whole);

// The summary's lines, caption and value: films, cassettes, running time
// (with how many films have none that reads), films on loan.
struct SummaryLine {
    QString caption;
    QString value;
};
QList<SummaryLine> summaryLines(const catalogue::CatalogueStatistics &figures);

} // namespace statistics
