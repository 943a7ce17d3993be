#pragma once

#include <string>

namespace pf::test {

// A fresh, empty home folder for one test: made under the system's temporary folder, set as
// the home (user defaults re-read from it), and removed with everything in it when the
// fixture goes. The previous home root is restored then.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return path_; }
    // A path under the home root.
    std::string file(const std::string& relative) const;

private:
    std::string path_;
    std::string previous_;
};

}  // namespace pf::test
