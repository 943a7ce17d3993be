// A reply's head comes from whatever answers: every line read as it arrives keeps names and
// values trimmed, a new status line starts the headers afresh, and a media type read from any
// value is bare.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Http.h"

namespace {

bool trimmedText(const std::string& text)
{
    const std::string blanks = " \t\r\n";
    return text.empty() || (blanks.find(text.front()) == std::string::npos && blanks.find(text.back()) == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    pf::fuzz::Input input(data, size);
    std::vector<std::pair<std::string, std::string>> headers;
    std::string reason;
    while (input.left() > 0) {
        // Lines as the transfer hands them over, each with its line end.
        std::string line(input.piece('\n'));
        line += '\n';
        const bool status = line.rfind("HTTP/", 0) == 0;
        const std::size_t before = headers.size();
        pf::http::readHeaderLine(line, headers, reason);
        if (status && !headers.empty())
            std::abort();
        if (!status && headers.size() > before + 1)
            std::abort();
        if (!trimmedText(reason))
            std::abort();
    }
    for (const auto& [name, value] : headers) {
        if (!trimmedText(name) || !trimmedText(value))
            std::abort();
        (void)pf::http::headerValue(headers, name);
        const std::string media = pf::http::mediaType(value);
        if (media.find_first_of(" \t;") != std::string::npos)
            std::abort();
    }
    return 0;
}
