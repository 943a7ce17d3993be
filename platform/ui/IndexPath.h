#pragma once

#include <compare>

namespace pf {

// A row of a table or an item of a collection: its section and its place in the section.
struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath forRow(int row, int section) { return {section, row}; }
    static IndexPath forItem(int item, int section) { return {section, item}; }
    int item() const { return row; }

    auto operator<=>(const IndexPath&) const = default;
};

}  // namespace pf
