// Reading Kesto as minutes: a small scanner over the trimmed text.

#include "running_time.h"

namespace catalogue {

namespace {

class Scanner {
public:
    explicit Scanner(QStringView text) : text_(text.trimmed()) {}

    bool atEnd() const { return at_ == text_.size(); }

    void skipSpaces()
    {
        while (!atEnd() && text_[at_].isSpace())
            ++at_;
    }

    // A run of the digits 0 to 9: its value and how many digits, or nothing.
    std::optional<std::pair<int, int>> number()
    {
        int value = 0;
        int digits = 0;
        while (!atEnd() && text_[at_] >= u'0' && text_[at_] <= u'9') {
            // More digits than any running time has are no running time.
            if (++digits > 5)
                return std::nullopt;
            value = value * 10 + (text_[at_].unicode() - u'0');
            ++at_;
        }
        if (digits == 0)
            return std::nullopt;
        return std::pair{value, digits};
    }

    // One of the words, letter case ignored, not followed by another letter.
    bool word(std::initializer_list<QStringView> words)
    {
        for (QStringView each : words) {
            const qsizetype end = at_ + each.size();
            if (end > text_.size() || text_.sliced(at_, each.size()).compare(each, Qt::CaseInsensitive) != 0)
                continue;
            if (end < text_.size() && text_[end].isLetter())
                continue;
            at_ = end;
            return true;
        }
        return false;
    }

    bool character(char16_t c)
    {
        if (atEnd() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }

    // "min", "min." or nothing.
    void optionalMinuteWord()
    {
        skipSpaces();
        if (word({u"min"}))
            character(u'.');
    }

private:
    QStringView text_;
    qsizetype at_ = 0;
};

std::optional<int> checked(int minutes)
{
    if (minutes < 1 || minutes > longestRunningTime)
        return std::nullopt;
    return minutes;
}

} // namespace

std::optional<int> runningTimeMinutes(QStringView kesto)
{
    Scanner scan(kesto);
    const auto first = scan.number();
    if (!first)
        return std::nullopt;
    const int lead = first->first;

    // 2:01
    if (scan.character(u':')) {
        const auto minutes = scan.number();
        if (!minutes || minutes->second != 2 || minutes->first >= 60 || !scan.atEnd())
            return std::nullopt;
        return checked(lead * 60 + minutes->first);
    }

    scan.skipSpaces();
    // 90'
    if (scan.character(u'\'')) {
        scan.skipSpaces();
        return scan.atEnd() ? checked(lead) : std::nullopt;
    }

    // 2 h 1 min, 2 t 1 min, 2h01, 2 h
    if (scan.word({u"h", u"t"})) {
        scan.character(u'.');
        scan.skipSpaces();
        if (scan.atEnd())
            return checked(lead * 60);
        const auto minutes = scan.number();
        if (!minutes || minutes->first >= 60)
            return std::nullopt;
        scan.optionalMinuteWord();
        scan.skipSpaces();
        return scan.atEnd() ? checked(lead * 60 + minutes->first) : std::nullopt;
    }

    // 121, 121 min, 121min
    scan.optionalMinuteWord();
    scan.skipSpaces();
    return scan.atEnd() ? checked(lead) : std::nullopt;
}

} // namespace catalogue
