// The writer that tst_catalogue_kill kills: opens the catalogue named on the
// command line and writes films through the store until it is killed. Before
// each write it prints "? <write>" and after the write has returned "!", each
// line flushed at once, so that the test knows every write that returned and
// the one that may have been under way. Besides adds, edits and deletes it
// restores a film's newest earlier version and puts the newest deleted film
// back, and removes the oldest deleted film for good, as the restore window
// and the tool do, through a connection of its own.
//
//   catalogue_kill_writer <catalogue> <seed>

#include "catalogue_schema.h"
#include "catalogue_store.h"
#include "deleted_films.h"
#include "film_versions.h"
#include "sqlite_support.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>
#include <unistd.h>

using namespace catalogue;

namespace {

void say(const QByteArray &line)
{
    const QByteArray bytes = line + '\n';
    // Straight to the pipe: nothing may wait in a buffer when the kill comes.
    if (write(STDOUT_FILENO, bytes.constData(), size_t(bytes.size())) != bytes.size())
        _exit(3);
}

[[noreturn]] void fail(const StoreError &error)
{
    say("E " + describe(error).toUtf8().replace('\r', ' ').replace('\n', ' '));
    _exit(2);
}

void check(const Status &status)
{
    if (!status)
        fail(status.error());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 1;
    const quint32 seed = QByteArray(argv[2]).toUInt();
    auto opened = CatalogueStore::open(QString::fromLocal8Bit(argv[1]));
    if (!opened)
        fail(opened.error());
    CatalogueStore &store = *opened.value();
    check(store.moveLast());
    const QString path = store.path();
    auto restorer = sql::Connection::open(path, SQLITE_OPEN_READWRITE);
    if (!restorer)
        fail(restorer.error());
    registerFunctions(restorer.value().handle());
    say("open");

    QRandomGenerator random(seed);
    for (int n = 0;; ++n) {
        const int choice = random.bounded(100);
        const QString note = QStringLiteral("m%1-%2").arg(seed).arg(n);
        if (choice < 25 && store.state() == CatalogueStore::State::OnRow) {
            const QByteArray title = store.loaded().shown(Field::Elokuva).toUtf8();
            say("? edit " + title + ' ' + note.toUtf8());
            store.setShownText(Field::Muuta, note);
            check(store.update());
        } else if (choice < 32 && store.state() == CatalogueStore::State::OnRow) {
            auto versions = filmVersions(restorer.value(), store.position());
            if (!versions)
                fail(versions.error());
            if (versions.value().isEmpty() || versions.value().first().record == store.loaded())
                continue;
            const FilmVersion &newest = versions.value().first();
            say("? restore " + store.loaded().shown(Field::Elokuva).toUtf8() + ' '
                + newest.record.shown(Field::Muuta).toUtf8());
            auto restored = restoreFilmVersion(restorer.value(), newest.id);
            if (!restored)
                fail(restored.error());
            check(store.rereadCurrent().status());
        } else if (choice < 36) {
            auto deleted = deletedFilms(restorer.value());
            if (!deleted)
                fail(deleted.error());
            if (deleted.value().isEmpty())
                continue;
            say("? undelete " + deleted.value().first().record.shown(Field::Elokuva).toUtf8());
            auto restored = restoreDeletedFilms(restorer.value(), {deleted.value().first().id});
            if (!restored)
                fail(restored.error());
        } else if (choice < 38) {
            auto deleted = deletedFilms(restorer.value());
            if (!deleted)
                fail(deleted.error());
            if (deleted.value().isEmpty())
                continue;
            // The oldest first, as a user clearing the list from its end would.
            const DeletedFilm &oldest = deleted.value().last();
            say("? purge " + oldest.record.shown(Field::Elokuva).toUtf8());
            auto purged = purgeDeletedFilms(restorer.value(), QList<qint64>{oldest.id});
            if (!purged)
                fail(purged.error());
        } else if (choice < 42 && store.state() == CatalogueStore::State::OnRow) {
            say("? delete " + store.loaded().shown(Field::Elokuva).toUtf8());
            check(store.remove());
            check(store.moveLast());
        } else {
            const QString title = QStringLiteral("f%1-%2").arg(seed).arg(n);
            say("? add " + title.toUtf8() + ' ' + note.toUtf8());
            check(store.addNew());
            store.setShownText(Field::Elokuva, title);
            store.setShownText(Field::Kategoria, QStringLiteral("Ä%1").arg(n % 7));
            store.setShownText(Field::Muuta, note);
            check(store.update());
        }
        say("!");
    }
}
