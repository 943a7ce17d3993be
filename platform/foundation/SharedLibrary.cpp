#include "platform/foundation/SharedLibrary.h"

#include <dlfcn.h>

namespace pf {

SharedLibrary::SharedLibrary(const char* soname)
{
    // Local: the functions are reached only through the tables bound from this handle, and
    // the library's names must not stand in for anyone else's. Lazy, as the dynamic loader
    // binds at launch: binding every function of the library and all it pulls in at once
    // (RTLD_NOW) was most of the cost of opening the HTTP library.
    handle_ = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? why : std::string(soname) + " cannot be loaded";
    }
}

void* SharedLibrary::symbol(const char* name)
{
    if (!handle_)
        return nullptr;
    dlerror();
    void* found = dlsym(handle_, name);
    if (!found && error_.empty())
        error_ = std::string("no ") + name + " in the library";
    return found;
}

}  // namespace pf
