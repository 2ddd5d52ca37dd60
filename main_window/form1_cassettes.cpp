// Kasetit (Ctrl+T) opens the cassette window beside the card, or raises it
// when it is open. Like the film list it moves the card to a chosen film
// through Data1 and is told of every write of the card window.

#include "form1.h"

#include "cassette_window.h"
#include "data_control.h"

#include <cassette_source.h>
#include <cassette_writer.h>

namespace main_window {

void Form1::kasetit_Click()
{
    if (!cassettes_) {
        const QString path = data1_->recordset().path();
        auto source = catalogue::CassetteSource::open(path);
        if (!succeeded(source.status()))
            return;
        // A catalogue that may not be written is shown all the same.
        std::unique_ptr<catalogue::CassetteWriter> writer;
        if (!data1_->recordset().isReadOnly()) {
            auto opened = catalogue::CassetteWriter::open(path);
            if (!succeeded(opened.status()))
                return;
            writer = std::move(opened.value());
        }
        cassettes_ = new cassettes::CassetteWindow(std::move(source.value()), std::move(writer), *this, desktop_, this);
    }
    cassettes_->show();
    cassettes_->raise();
    cassettes_->activateWindow();
}

} // namespace main_window
