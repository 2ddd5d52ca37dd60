// Windows-1252 to UTF-8; see windows_1252.h.

#include "windows_1252.h"

#include <array>

namespace tools {

namespace {

// The characters of 0x80–0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> upperControls{
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

// No table entry or Latin-1 value lies above U+FFFF or among the surrogates, so three bytes are
// the longest form needed.
void appendUtf8(QByteArray &out, char16_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        // The euro sign, U+20AC, takes this branch and becomes E2 82 AC.
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

} // namespace

void appendUtf8FromWindows1252(QByteArray &out, QByteArrayView bytes)
{
    // Two bytes per input byte cover ASCII and the Latin-1 letters; a run of three-byte marks can
    // still make the array grow.
    out.reserve(out.size() + bytes.size() * 2);
    for (const char byte : bytes) {
        // Where char is signed, 0xE4 would be negative and miss the range test below.
        const auto b = static_cast<unsigned char>(byte);
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? upperControls[b - 0x80] : char16_t(b));
    }
}

} // namespace tools
