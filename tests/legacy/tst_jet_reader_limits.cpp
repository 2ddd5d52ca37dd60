// The Access reader's own memory bound against wide tables: it must leave
// room for a value buffer per column up to Access's most columns (255) in a
// table, and still end a reader that goes past the room it made.

#include "jet_reader_limits.h"
#include "jet_reader_status.h"
#include "sanitizer_build.h"

#include <QTest>

#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace limits = legacy::reader_limits;

constexpr int accessMostColumns = 255;
constexpr std::uint64_t smallFile = 120 * 1024; // the size of a catalogue of a few hundred films

// In a child process, as the reader does: sets the bounds for a file of
// fileSize bytes, makes room for the buffers of roomFor columns and takes the
// buffers of columns. The child's exit status: 0 when it got them all.
int takeBuffers(std::uint64_t fileSize, int roomFor, int columns)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (!limits::apply(limits::limitsFor(fileSize)))
            ::_exit(99);
        limits::allowBuffers(std::size_t(roomFor) * limits::valueBufferBytes);
        std::vector<std::unique_ptr<char[]>> buffers;
        for (int i = 0; i < columns; ++i)
            buffers.emplace_back(new char[limits::valueBufferBytes]);
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

class tst_JetReaderLimits : public QObject {
    Q_OBJECT
private slots:
    void roomForEveryColumn_data();
    void roomForEveryColumn();
    void buffersWithinTheBound_data();
    void buffersWithinTheBound();
};

void tst_JetReaderLimits::roomForEveryColumn_data()
{
    QTest::addColumn<quint64>("fileSize");
    QTest::newRow("an empty file") << quint64(0);
    QTest::newRow("a small catalogue") << quint64(smallFile);
    QTest::newRow("a file of 1 GiB, address space at its ceiling") << (quint64(1) << 30);
}

void tst_JetReaderLimits::roomForEveryColumn()
{
    QFETCH(quint64, fileSize);
    const limits::Limits bound = limits::limitsFor(fileSize);
    QVERIFY(bound.bufferRoom >= std::uint64_t(accessMostColumns) * limits::valueBufferBytes);
}

void tst_JetReaderLimits::buffersWithinTheBound_data()
{
    QTest::addColumn<int>("roomFor");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("status");
    const int ok = 0;
    const int overLimit = int(legacy::ReaderStatus::OverLimit);
    QTest::newRow("the film table's 18 columns") << 18 << 18 << ok;
    QTest::newRow("89 columns") << 89 << 89 << ok;
    QTest::newRow("Access's most columns") << accessMostColumns << accessMostColumns << ok;
    // The bound still holds: past the room it made, the reader is ended.
    QTest::newRow("room made for 18 columns, 255 columns' buffers taken") << 18 << accessMostColumns << overLimit;
    QTest::newRow("no room made, 89 columns' buffers taken") << 0 << 89 << overLimit;
}

void tst_JetReaderLimits::buffersWithinTheBound()
{
#ifdef FILMIKORTISTO_ADDRESS_SANITIZER
    QSKIP("AddressSanitizer bounds the reader's memory by its allocator instead of the address space.");
#endif
    QFETCH(int, roomFor);
    QFETCH(int, columns);
    QFETCH(int, status);
    QCOMPARE(takeBuffers(smallFile, roomFor, columns), status);
}

QTEST_APPLESS_MAIN(tst_JetReaderLimits)
#include "tst_jet_reader_limits.moc"
