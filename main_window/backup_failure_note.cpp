// The note of failed backups; see backup_failure_note.h.

#include "backup_failure_note.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace main_window {
namespace {

const QString settingsOwner = QStringLiteral("Filmikortisto");
const QString placeKey = QStringLiteral("Varmuuskopiohuomautus/paikka");
// showOver() finds an open note by this object name, so the constructor must set the same one.
const QString noteName = QStringLiteral("varmuuskopiohuomautus");
const QString title = QStringLiteral("Varmuuskopio puuttuu");

} // namespace

BackupFailureNote::BackupFailureNote(const backups::BackupFailure &failure, QWidget *parent) : QDialog(parent)
{
    setObjectName(noteName);
    setWindowTitle(title);
    setModal(false);
    setWindowModality(Qt::NonModal);
    // Sulje and Esc delete the note too, since reject() honours this flag; a later showOver() then
    // builds a new one with the new failure's text.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    text_ = new QLabel(text(failure), this);
    text_->setWordWrap(true);
    // Shows the reason letter for letter: with automatic detection, text resembling HTML would be
    // rendered as markup.
    text_->setTextFormat(Qt::PlainText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setAccessibleName(title);
    text_->setAccessibleDescription(text_->text());
    text_->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    layout->addWidget(text_);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("Sulje"), QDialogButtonBox::RejectRole);
    close->setAccessibleName(QStringLiteral("Sulje"));
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    close->setFocus();

    if (const QByteArray place = QSettings(settingsOwner, settingsOwner).value(placeKey).toByteArray(); !place.isEmpty())
        restoreGeometry(place);
}

QString BackupFailureNote::text(const backups::BackupFailure &failure)
{
    // The quotes keep klo from being read as format letters; 9:07 in the morning becomes "klo
    // 9.07".
    const QString since = QLocale(QLocale::Finnish, QLocale::Finland)
                              .toString(failure.since.toLocalTime(), QStringLiteral("d.M.yyyy 'klo' H.mm"));
    // Both values go in with one arg() call, so a %1 or %2 inside the reason stays as it is.
    return QStringLiteral("Kortistosta ei ole voitu tehdä varmuuskopiota %1 jälkeen.\n\n%2\n\nOhjelma yrittää "
                          "uudelleen aina käynnistyessään; tämä ilmoitus näkyy, kunnes varmuuskopio onnistuu.")
        .arg(since, failure.reason);
}

// A note already open keeps its text, and failure is then not used. The note belongs to window and
// is deleted on closing, so callers must not keep the pointer past that.
BackupFailureNote *BackupFailureNote::showOver(const backups::BackupFailure &failure, QWidget &window)
{
    auto *note = window.findChild<BackupFailureNote *>(noteName, Qt::FindDirectChildrenOnly);
    if (!note)
        note = new BackupFailureNote(failure, &window);
    note->show();
    note->raise();
    return note;
}

QString BackupFailureNote::shownText() const
{
    return text_->text();
}

// Sulje, Esc and the frame's close button all hide the window, so saving here catches each of
// them.
void BackupFailureNote::hideEvent(QHideEvent *event)
{
    QSettings(settingsOwner, settingsOwner).setValue(placeKey, saveGeometry());
    QDialog::hideEvent(event);
}

} // namespace main_window
