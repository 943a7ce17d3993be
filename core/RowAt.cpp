/*
 * Reads a JSON list's row, falling back to one shared static empty object.
 */
#include "core/RowAt.h"

const pf::Json& rowAt(const pf::Json& list, std::ptrdiff_t row)
{
    static const pf::Json none = pf::Json::object();
    if (!list.is_array() || row < 0 || static_cast<std::size_t>(row) >= list.size())
        return none;
    return list[static_cast<std::size_t>(row)];
}
