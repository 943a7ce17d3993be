#pragma once

#include <cstddef>
#include <vector>

#include "platform/foundation/Json.h"

// A table asks its data source for rows by the count it read at its last reload, and the list
// behind it may be dropped or replaced before the next one (a new search or a pull-down that
// waits for its reply). A row the list no longer holds then reads as nothing, an empty cell,
// never as a fault.

// Row `row` of a JSON list; an empty object when the list holds no such row (a null list or one
// that is not an array included), so every lenient read of it gives nothing.
const pf::Json& rowAt(const pf::Json& list, std::ptrdiff_t row);

// Row `row` of a list; a default-made row when the list holds no such row.
template <class T>
const T& rowAt(const std::vector<T>& list, std::ptrdiff_t row)
{
    static const T none{};
    return row >= 0 && static_cast<std::size_t>(row) < list.size() ? list[static_cast<std::size_t>(row)] : none;
}
