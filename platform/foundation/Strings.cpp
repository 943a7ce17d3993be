/*
 * Formats and parses text the same way whatever the process locale, and does byte-level work on
 * UTF-8 held in std::string. formatv measures the output and then writes it; format only gathers
 * its arguments for formatv. readDecimal removes what from_chars would reject before handing over
 * to it. replaceAll is built on split, and percentUnescape decodes and then checks its output with
 * isValidUtf8. The helpers in the unnamed namespace classify ASCII bytes by value alone, so no
 * locale changes what they accept.
 */
#include "platform/foundation/Strings.h"

#include <cstdio>
#include <system_error>

namespace pf {

std::string formatv(const char* format, va_list args)
{
    // vsnprintf uses up the list it reads, so the measuring pass works on a copy and the original
    // stays intact for the writing pass.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0)
        return {};
    std::string out(std::size_t(length), '\0');
    // The size plus one makes room for the terminating NUL that vsnprintf always writes; that byte
    // lands in the string's own terminator slot.
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

std::string format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatv(format, args);
    va_end(args);
    return text;
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string decimalText(double value, int precision, std::chars_format style)
{
    // As printf, a negative precision means the default.
    if (precision < 0)
        precision = 6;
    // Room for the 309 integer digits of the largest double, its sign, point and fraction.
    std::string out(320 + std::size_t(precision), '\0');
    const auto written = std::to_chars(out.data(), out.data() + out.size(), value, style, precision);
    // A failed conversion gives an empty string rather than a partial one. For example,
    // decimalText(1.5, 1) gives "1.5".
    out.resize(written.ec == std::errc() ? std::size_t(written.ptr - out.data()) : 0);
    return out;
}

template <typename Number>
std::optional<Number> readDecimal(std::string_view text, std::size_t* length)
{
    // from_chars is strtod in the C locale without the blanks and the '+' in front, which
    // strtod takes, and with "inf" and "nan", which a decimal number is not.
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const std::size_t sign = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const bool point = i < text.size() && text[i] == '.';
    if (i == text.size() || !(isDigit(text[i]) || (point && i + 1 < text.size() && isDigit(text[i + 1]))))
        return std::nullopt;
    Number value{};
    // from_chars accepts a '-' but not a '+', so a leading plus is stepped over. Traced: for "
    // +.5x" the blanks end at index 1 and the point check finds '5' after '.'. from_chars reads
    // ".5" as 0.5 and stops at 'x', so length is 4, counted from the start of text including the
    // blank and the sign.
    const char* first = text.data() + (text[sign] == '+' ? sign + 1 : sign);
    const auto read = std::from_chars(first, text.data() + text.size(), value);
    // A number outside the type's range is reported here as an error, so it gives nullopt.
    if (read.ec != std::errc())
        return std::nullopt;
    if (length)
        *length = std::size_t(read.ptr - text.data());
    return value;
}

// The template body exists only in this file, so callers can use only these two types.
template std::optional<float> readDecimal<float>(std::string_view, std::size_t*);
template std::optional<double> readDecimal<double>(std::string_view, std::size_t*);

std::string trim(std::string_view text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

bool hasPrefix(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of the text, so a prefix longer than the text simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool hasSuffix(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::vector<std::string> split(std::string_view text, std::string_view separator)
{
    std::vector<std::string> pieces;
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        // A separator at the very end leaves start at the text's size, which adds a trailing empty
        // piece: "a|" gives {"a", ""}.
        start = at + separator.size();
    }
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    // The pieces between the occurrences, joined by the replacement.
    auto pieces = split(text, from);
    // split always returns at least one piece, so pieces[0] exists even for empty text. For
    // example, "a.b.c" with "." replaced by "::" becomes "a::b::c".
    std::string out = std::move(pieces[0]);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        out.append(to);
        out.append(pieces[i]);
    }
    return out;
}

std::optional<std::string> percentUnescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both hex digits must follow the '%' inside the text, so "%2" at the end is malformed.
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = hexDigit(text[i + 1]);
        int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For example, "%2F" gives 2 * 16 + 15 = 47, the byte '/'. Bytes decoded one at a time can
        // combine into a multi-byte character, so validity is judged on the finished result.
        out.push_back(char(high * 16 + low));
        i += 2;
    }
    if (!isValidUtf8(out))
        return std::nullopt;
    return out;
}

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t min;
        char32_t cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            // Continuation bytes 0x80 to 0xBF found in the lead position, and bytes 0xF8 and
            // above, start no valid sequence.
            return false;
        }
        // The last continuation byte, at i + extra, must lie inside the text.
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, which is at least 0x80, so it
        // passes. C0 80 decodes to 0, below its minimum, and is rejected as overlong.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace pf
