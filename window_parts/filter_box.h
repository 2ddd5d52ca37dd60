#pragma once
// The filter box of the program's own windows (the film list, the cassettes,
// the restore window's deleted films): a line edit that filters as typed,
// with the label "&Suodata:" whose Alt+S reaches it, and its clear button
// named for a screen reader, which Qt leaves unnamed.

class QLabel;
class QLineEdit;
class QWidget;

namespace window_parts {

struct FilterBox {
    QLabel *label;
    QLineEdit *edit; // named "suodatin", heard as "Suodatin"
};

// The label and the box, children of parent, for the caller to lay out.
FilterBox makeFilterBox(QWidget *parent);

} // namespace window_parts
