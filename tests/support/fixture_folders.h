#pragma once
// The legacy Access files the tests read (old catalogues, damaged and hostile
// files) are not part of the tree: they lie in the folder the build's cache
// variable FILMIKORTISTO_FIXTURES names (by default ../shared/fixtures beside
// the source tree), which every test gets in its environment. A test that
// needs one of its folders starts with REQUIRE_FIXTURES("jet"), and is
// skipped, saying why, where the files are absent; the test
// legacy_fixtures_present fails a CI run in which they are.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

namespace testing {

// The fixtures' folder sub ("jet", "hostile"), or the empty text when it is
// absent or empty.
inline QString fixtureFolder(const char *sub)
{
    const QString root = qEnvironmentVariable("FILMIKORTISTO_FIXTURES");
    if (root.isEmpty())
        return QString();
    const QDir folder(QDir(root).filePath(QString::fromLatin1(sub)));
    return folder.exists() && !folder.isEmpty(QDir::Files) ? folder.path() : QString();
}

} // namespace testing

// Skips the test when the fixtures' folder sub is absent.
#define REQUIRE_FIXTURES(sub)                                                                              \
    do {                                                                                                   \
        if (testing::fixtureFolder(sub).isEmpty())                                                         \
            QSKIP(qPrintable(QStringLiteral("The legacy Access fixtures are absent (%1/%2): configure "    \
                                            "the build with -DFILMIKORTISTO_FIXTURES=FOLDER.")             \
                                 .arg(qEnvironmentVariable("FILMIKORTISTO_FIXTURES"), QLatin1String(sub)))); \
    } while (false)
