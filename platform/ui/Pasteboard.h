#pragma once

#include <functional>
#include <string>

namespace pf {

// The general pasteboard: one text the whole program shares. The desktop window hands what is
// set on to the system clipboard through its host.
class Pasteboard {
public:
    static Pasteboard& general();

    const std::string& string() const { return string_; }
    void setString(const std::string& text);

    // The program's host (the window's clipboard); nullptr headless.
    static void setHost(std::function<void(const std::string&)> host);

private:
    std::string string_;
};

}  // namespace pf
