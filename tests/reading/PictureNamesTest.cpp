// Every picture the client loads by a name written out in its sources is in the bundle: a
// missing one shows nothing at all on screen, so no screen test would notice it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "tests/support/UITest.h"

namespace {

namespace fs = std::filesystem;

struct Literal {
    std::string text;      // as written between the quotes
    std::string before;    // the code just before it, blanks dropped
    char after = 0;        // the first character of code after it that is not a blank
    int line = 0;
};

// The string literals of a C++ source outside comments, with the code around them.
std::vector<Literal> stringLiterals(const std::string& source)
{
    std::vector<Literal> out;
    std::string code;  // the code read so far, without comments and literals
    int line = 1;
    auto nextCode = [&](std::size_t from) {
        for (std::size_t i = from; i < source.size(); ++i)
            if (!std::isspace(static_cast<unsigned char>(source[i])))
                return source[i];
        return '\0';
    };
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '\n')
            ++line;
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            i = source.find('\n', i);
            if (i == std::string::npos)
                break;
            ++line;
            continue;
        }
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            const std::size_t end = source.find("*/", i + 2);
            line += static_cast<int>(std::count(source.begin() + i, source.begin() + std::min(end, source.size()), '\n'));
            if (end == std::string::npos)
                break;
            i = end + 1;
            continue;
        }
        if (c == '\'') {
            // A character literal: '"' must not open a string.
            std::size_t j = i + 1;
            while (j < source.size() && source[j] != '\'')
                j += source[j] == '\\' ? 2 : 1;
            i = j;
            continue;
        }
        if (c == 'R' && i + 1 < source.size() && source[i + 1] == '"') {
            const std::size_t open = source.find('(', i + 2);
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = source.find(close, open);
            line += static_cast<int>(std::count(source.begin() + i, source.begin() + std::min(end, source.size()), '\n'));
            if (end == std::string::npos)
                break;
            i = end + close.size() - 1;
            code += "\"\"";
            continue;
        }
        if (c == '"') {
            std::size_t j = i + 1;
            std::string text;
            while (j < source.size() && source[j] != '"' && source[j] != '\n') {
                if (source[j] == '\\' && j + 1 < source.size())
                    text += source[j++];
                text += source[j++];
            }
            std::string before = code;
            before.erase(std::remove_if(before.begin(), before.end(), [](unsigned char ch) { return std::isspace(ch); }),
                         before.end());
            if (before.size() > 40)
                before.erase(0, before.size() - 40);
            out.push_back({text, before, nextCode(j + 1), line});
            code += "\"\"";
            i = j;
            continue;
        }
        code += c;
    }
    return out;
}

bool endsWithNoCase(const std::string& text, const std::string& end)
{
    if (text.size() < end.size())
        return false;
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// A whole picture name: a literal ending in ".png" or ".jpg", or any literal handed straight to
// Image::named. Pieces joined with other texts ("_h.png" after a name) and formats ("f%.3ld.png")
// are not names of their own.
bool isPictureName(const Literal& literal)
{
    const std::string& name = literal.text;
    if (name.empty() || literal.before.ends_with("+") || literal.after == '+')
        return false;
    if (name.find_first_of("%*") != std::string::npos || name.front() == '.' || name.front() == '_')
        return false;
    return endsWithNoCase(name, ".png") || endsWithNoCase(name, ".jpg") ||
           (literal.before.ends_with("named(") && literal.after == ')');
}

// Files the client writes or sends under a picture's name, never read from the bundle.
const std::set<std::string> kNotBundlePictures = {
    "0_test.jpg",        // the file part of a picture upload
    "test22.jpg",        // the shared topic's picture handed to the sharing kit
    "screenShow.png",    // the shared web page's picture handed to the sharing kit
    "screenshot.png",    // the desktop window's screenshot
    "IMG_0001.jpg",      // the album's first file name
    "qr1-topic.png",     // pictures the demo server writes for its camera
    "qr2-channel.png",
    "qr3-shortlink.png",
    "qr4-text.png",
};

class PictureNamesTest : public pf::test::UITest {};

TEST_F(PictureNamesTest, EveryPictureNamedInTheSourcesIsInTheBundle)
{
    const fs::path root = fs::path(PF_DEFAULT_RESOURCE_DIR).parent_path();
    std::vector<std::string> missing;
    std::size_t checked = 0;
    for (const char* folder : {"app", "core", "platform", "reading", "home", "channels", "users", "writing", "social", "web"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::stringstream source;
            source << file.rdbuf();
            for (const Literal& literal : stringLiterals(source.str())) {
                if (!isPictureName(literal) || kNotBundlePictures.contains(literal.text))
                    continue;
                ++checked;
                if (!pf::Image::named(literal.text))
                    missing.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(literal.line) +
                                      " \"" + literal.text + "\"");
            }
        }
    }
    // The scan itself must see the client's pictures, or it proves nothing.
    EXPECT_GT(checked, 150u);
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string list;
        for (const auto& place : missing)
            list += "\n  " + place;
        return "pictures not in the bundle:" + list;
    }();
}

TEST_F(PictureNamesTest, TheScanTellsWholeNamesFromPiecesAndComments)
{
    const std::string source = R"SRC(
        auto a = pf::Image::named("箭头.png");
        auto b = pf::Image::named("barLine");  // "注释.png"
        auto c = pf::Image::named(name + "_h.png");
        auto d = pf::Image::named("f" + std::to_string(n));
        /* "块注释.png" */ const char* e = "表格.jpg";
        std::snprintf(buffer, size, "voice_%d.png", n);
        char quote = '"'; auto f = tinted("染色.png");
        auto g = text(R"(原样 "不是.png")");
    )SRC";
    std::vector<std::string> names;
    for (const Literal& literal : stringLiterals(source))
        if (isPictureName(literal))
            names.push_back(literal.text);
    EXPECT_EQ(names, (std::vector<std::string>{"箭头.png", "barLine", "表格.jpg", "染色.png"}));
}

}  // namespace
