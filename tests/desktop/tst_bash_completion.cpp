// Bash completion of the two command lines, run in a real bash as the shell
// runs it: the words typed so far in COMP_WORDS, the completion function
// called, its answers read from COMPREPLY.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Each row of completes_data() names a completion script, the words typed after the program's name
// and the answers expected. completes() turns the row into one bash command line, runs it in a
// temporary folder and compares the lines printed with the row's list. The rows and that folder
// belong together: the file names among the answers are those that completes() creates before bash
// starts.
class BashCompletion : public QObject {
    Q_OBJECT
private slots:
    void completes_data();
    void completes();
};

void BashCompletion::completes_data()
{
    // completes() fetches the columns by these names, and the values of every row must follow
    // their order and types.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("words"); // after the program's name; the last is being completed
    QTest::addColumn<QStringList>("offered");

    const QString tool = QStringLiteral("filmikortisto-tyokalu");
    // The single empty word stands for a cursor after a space, with nothing typed yet. Whole lists
    // are compared, so a command added to the completion has to be added here too.
    QTest::newRow("tool: every command") << tool << QStringList{""}
                                         << QStringList{"tuo-access", "vie-csv", "tuo-csv", "tuo", "vie", "lainat", "palautettu", "lainaa", "tarkista",
                                                        "varmuuskopioi", "varmuuskopiot", "palauta-varmuuskopio",
                                                        "poistetut", "palauta", "tyhjenna-poistetut", "versiot", "palauta-versio",
                                                        "tuonnit", "peru-tuonti",
                                                        "luettelo", "kasetit", "kasetti", "tarrat", "tilastot"};
    QTest::newRow("tool: commands by their start") << tool << QStringList{"tuo"}
                                                   << QStringList{"tuo-access", "tuo-csv", "tuo", "tuonnit"};
    // muu.mdb is the value of -l, so lai stands in the command's place.
    QTest::newRow("tool: a command after an option") << tool << QStringList{"-l", "muu.mdb", "lai"} << QStringList{"lainat", "lainaa"};
    QTest::newRow("tool: long options by their start") << tool << QStringList{"--l"}
                                                        << QStringList{"--luettelo", "--laskeva"};
    // Without a command the same --l also offers --laskeva, as in the row above; after vie-csv
    // only --luettelo is left.
    QTest::newRow("tool: an option after the command") << tool << QStringList{"vie-csv", "--l"} << QStringList{"--luettelo"};
    QTest::newRow("tool: the options the command takes") << tool << QStringList{"vie-csv", "--"}
                                                         << QStringList{"--help", "--kortisto", "--luettelo", "--korvaa"};
    QTest::newRow("tool: a command's own option") << tool << QStringList{"tyhjenna-poistetut", "--va"}
                                                  << QStringList{"--vanhemmat-kuin"};
    QTest::newRow("tool: the purge's confirmation") << tool << QStringList{"tyhjenna-poistetut", "--ky"}
                                                    << QStringList{"--kylla"};
    // All three names in the test folder start with el, so the empty list shows that file names
    // are held back here.
    QTest::newRow("tool: no file names for a number") << tool << QStringList{"tyhjenna-poistetut", "--vanhemmat-kuin", "el"}
                                                      << QStringList{};
    // -v takes no value, unlike --luettelo before it, so va is completed as the command.
    QTest::newRow("tool: a command after an option's value") << tool << QStringList{"--luettelo", "muu.mdb", "-v", "va"}
                                                             << QStringList{"varmuuskopioi", "varmuuskopiot"};
    QTest::newRow("tool: files after the command") << tool << QStringList{"tuo-csv", "el"}
                                                   << QStringList{"elokuvat", "elokuvat.csv", "elokuvat.mdb"};
    // The dot rules out the folder elokuvat, which el alone would match as well.
    QTest::newRow("tool: the catalogue option's file") << tool << QStringList{"--kortisto", "elokuvat."}
                                                       << QStringList{"elokuvat.csv", "elokuvat.mdb"};
    QTest::newRow("tool: the option's old name takes a file too") << tool << QStringList{"--luettelo", "elokuvat."}
                                                                  << QStringList{"elokuvat.csv", "elokuvat.mdb"};

    const QString program = QStringLiteral("filmikortisto");
    QTest::newRow("program: options") << program << QStringList{"-"} << QStringList{"-h", "--help", "-v", "--version"};
    // elokuvat.csv starts with el too, yet is not expected: here only the folder and the .mdb file
    // are.
    QTest::newRow("program: folders and catalogues") << program << QStringList{"el"}
                                                     << QStringList{"elokuvat", "elokuvat.mdb"};
}

void BashCompletion::completes()
{
    QFETCH(QString, script);
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("elokuvat")));
    // Only the names count; opening for writing creates the files, and they stay empty.
    for (const char *name : {"elokuvat.csv", "elokuvat.mdb"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The program's own name stands first, as typed; the tool is run by its path.
    const QString first = script == QLatin1String("filmikortisto-tyokalu") ? QStringLiteral(FILMIKORTISTO_TYOKALU)
                                                                           : script;
    // The quotes keep an empty word as an array element of its own; unquoted it would vanish and
    // COMP_CWORD would point past the end. A word in a row must not contain a single quote itself.
    QStringList quoted{QLatin1Char('\'') + first + QLatin1Char('\'')};
    for (const QString &word : words)
        quoted << QLatin1Char('\'') + word + QLatin1Char('\'');
    // The first arg() fills %1 to %3 in one go, the next two fill %4 and %5. Element 0 is the
    // program, so the number of words is also the index of the last one: for -l muu.mdb lai
    // COMP_CWORD is 3. The function's name comes from the script's, filmikortisto-tyokalu giving
    // _filmikortisto_tyokalu.
    const QString call = QStringLiteral("source '%1/%2' && COMP_WORDS=(%3) && COMP_CWORD=%4 && %5 && "
                                        "printf '%s\\n' \"${COMPREPLY[@]}\"")
                             .arg(QStringLiteral(COMPLETION_DIR), script, quoted.join(QLatin1Char(' ')))
                             .arg(words.size())
                             .arg(QStringLiteral("_") + QString(script).replace(QLatin1Char('-'), QLatin1Char('_')));
    QProcess bash;
    // Relative names such as el are completed against this folder.
    bash.setWorkingDirectory(dir.path());
    bash.start(QStringLiteral("bash"), {QStringLiteral("--norc"), QStringLiteral("-c"), call});
    QVERIFY(bash.waitForFinished(30'000));
    // The steps are joined with &&, so a script that cannot be sourced or a completion function
    // that returns non-zero ends up here.
    QVERIFY2(bash.exitCode() == 0, bash.readAllStandardError().constData());
    // With COMPREPLY empty, printf still prints one empty line; skipping empty parts turns that
    // into an empty list.
    QStringList answers = QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Both sides are sorted, so the order of the answers is not tested, but a missing, extra or
    // doubled one is.
    answers.sort();
    offered.sort();
    QCOMPARE(answers, offered);
}

QTEST_GUILESS_MAIN(BashCompletion)
#include "tst_bash_completion.moc"
