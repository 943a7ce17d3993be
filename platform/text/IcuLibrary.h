#pragma once

#include <unicode/ubrk.h>
#include <unicode/uregex.h>

namespace pf {

// ICU's break iterators and regular expressions, through its C interface, from the library
// opened the first time a text needs them: the first screen needs neither, and ICU's libraries
// were a good part of the dynamic loader's work before main. (UTF-16 conversion is our own.)
// The names are ICU's versioned ones, which its headers give.
#define PF_ICU_FUNCTIONS(X)                                                                             \
    X(ubrk_open) X(ubrk_first) X(ubrk_next) X(ubrk_close) X(uregex_open) X(uregex_clone) X(uregex_close) \
    X(uregex_setText) X(uregex_setTimeLimit) X(uregex_findNext) X(uregex_groupCount) X(uregex_start)    \
    X(uregex_end)

struct IcuFunctions {
#define PF_ICU_MEMBER(name) decltype(&::name) name = nullptr;
    PF_ICU_FUNCTIONS(PF_ICU_MEMBER)
#undef PF_ICU_MEMBER
};

// Null when ICU cannot be had (the log says why, once).
const IcuFunctions* loadIcu();

}  // namespace pf
