#pragma once

#include <string>

namespace pf {

// A system library opened the first time the program needs it, rather than mapped with all it
// pulls in by the dynamic loader before main: for the libraries a launch does not use (the HTTP
// library, audio, QR decoding). The program is not linked with such a library; its header still
// gives each function's type, and a table of pointers of those types is bound here by name.
// The library stays open for the life of the process.
class SharedLibrary {
public:
    // Opens the library by its run-time name (its soname); isOpen() tells whether it could.
    explicit SharedLibrary(const char* soname);

    bool isOpen() const { return handle_ != nullptr; }
    // Why the library or one of its functions could not be had, for the log.
    const std::string& error() const { return error_; }

    // Points `slot` at the library's function `name`; false (and an error) when there is none.
    template <class Function>
    bool bind(Function*& slot, const char* name)
    {
        slot = reinterpret_cast<Function*>(symbol(name));
        return slot != nullptr;
    }

private:
    void* symbol(const char* name);

    void* handle_ = nullptr;
    std::string error_;
};

// A table of a library's functions, bound once for the process.
template <class Functions>
struct OpenedLibrary {
    const Functions* functions = nullptr;  // null when the library or one of its functions is missing
    std::string error;                     // then why
};

// Opens the library the first time it is asked for (once per table type, thread-safe) and fills
// the table with `bindAll(library, table)`, which answers whether every function was found.
template <class Functions, class BindAll>
const OpenedLibrary<Functions>& openLibraryOnce(const char* soname, BindAll bindAll)
{
    static const OpenedLibrary<Functions> opened = [&] {
        static SharedLibrary library(soname);
        static Functions table;
        OpenedLibrary<Functions> result;
        if (library.isOpen() && bindAll(library, table))
            result.functions = &table;
        else
            result.error = library.error();
        return result;
    }();
    return opened;
}

}  // namespace pf
