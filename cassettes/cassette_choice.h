#pragma once
// Which cassettes a printout is for, as the tool takes them: numbers and
// ranges separated by commas ("1-20,37,K-3"). A range takes the cassettes
// whose number is a whole number from its first to its last; any other part
// is one cassette's number, spaces around it and letter case aside.

#include <cassette.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace cassettes {

class CassetteChoice {
public:
    // nullopt, with *why in Finnish, for a choice that names nothing.
    static std::optional<CassetteChoice> parse(const QString &text, QString *why);

    bool contains(const catalogue::Cassette &cassette) const;

private:
    QList<std::pair<qint64, qint64>> ranges_;
    QStringList keys_;
};

} // namespace cassettes
