/*
 * Makes a unique directory under TMPDIR, or /tmp when that is unset or empty, and points the home
 * root at it. On destruction it restores the old root first, then deletes the directory and
 * everything in it.
 */
#include "tests/support/TempHome.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/foundation/Home.h"

namespace pf::test {

TempHome::TempHome()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/community-home-XXXXXX";
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy
    // of the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("TempHome: cannot create " + pattern);
    path_ = buffer.data();
    previous_ = Home::root();
    Home::setRoot(path_);
}

TempHome::~TempHome()
{
    Home::setRoot(previous_);
    pf::file::removeAll(path_);
}

std::string TempHome::file(const std::string& relative) const
{
    return pf::file::join(path_, relative);
}

}  // namespace pf::test
