#pragma once
// The cassettes' labels and their index printed on A4 pages.
//
// A spine label has the cassette's number large and beside it the titles,
// as many whole ones as fit and then "+N" for the rest; a face label has the
// number and the label, each film with its counter, title, running time and
// LP or SP mark, as many as fit and then "+N", and the free time at the
// foot. Text never runs outside its label: a line that is too long is set
// smaller, down to a least size, and then cut with "…". Printing may begin
// at any label of the first sheet, for a sheet partly used already.
//
// The index lists every cassette in number order with its films in counter
// order, the headings on every page and "Sivu N / M" at the foot.

#include "label_sheets.h"

#include <cassette.h>
#include <cassette_source.h>

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace cassettes {

struct TapeLabel {
    catalogue::Cassette cassette;
    QList<catalogue::TapeFilm> films;
};

struct LabelRun {
    qint64 count = 0;
    std::function<TapeLabel(qint64 index)> label; // 0 .. count-1
    int defaultLength = catalogue::defaultTapeLength;
    QDate date;
};

// The pages the labels take, beginning at label startAt (1 = the first) of the first sheet.
int labelPageCount(const LabelSheet &sheet, qint64 labels, int startAt);

// Paints the labels; returns the empty text or what went wrong, in Finnish.
// maxPages, when positive, stops after so many pages (a preview).
QString printLabels(QPagedPaintDevice &device, const LabelSheet &sheet, const LabelRun &run, int startAt,
                    int maxPages = 0);

// Paints the index of the cassettes; the same.
QString printIndex(QPagedPaintDevice &device, const LabelRun &run, int maxPages = 0);

} // namespace cassettes
