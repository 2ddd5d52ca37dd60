#pragma once
// What the tool's exchange tests share: running filmikortisto-tyokalu in a
// folder, the fixtures, whole-file reads and writes, and a column of every
// film read straight from the catalogue file.

#include "program_runs.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace exchange_tests {

using testing::Run;

inline Run tool(const QString &folder, const QStringList &arguments)
{
    return testing::runTool(arguments, folder);
}

inline QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(EXCHANGE_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(name));
    return file.readAll();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One text column of every film, in record order; "(null)" for a null.
inline QStringList columnOf(const QString &path, const QString &column)
{
    QStringList values;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = QStringLiteral("SELECT [%1] FROM VideoTietokanta ORDER BY filmikortisto_id").arg(column).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto *text = sqlite3_column_text(statement, 0);
            values << (text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QStringLiteral("(null)"));
        }
    } else {
        values << QStringLiteral("(no column)");
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

} // namespace exchange_tests
