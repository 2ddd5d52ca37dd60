// The writer that tst_catalogue_kill kills: opens the catalogue named on the
// command line and writes films through the store until it is killed. Before
// each write it prints "? <write>" and after the write has returned "!", each
// line flushed at once, so that the test knows every write that returned and
// the one that may have been under way.
//
//   catalogue_kill_writer <catalogue> <seed>

#include "catalogue_store.h"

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
        } else if (choice < 40 && store.state() == CatalogueStore::State::OnRow) {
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
