// A stand-in for the program's start-up in the crash test: converts
// videotietokanta.mdb in the current folder with the given reader, and is
// killed by the test at some moment during the work.

#include <legacy_conversion.h>

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    auto converted = legacy::convertLegacyCatalogue(QStringLiteral("videotietokanta.mdb"), QString::fromLocal8Bit(argv[1]));
    return converted.ok() ? 0 : 1;
}
