#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The fuzz targets a replay program carries, by the name of their file (fuzz/<Name>Fuzz.cpp).
struct FuzzTarget {
    std::string name;
    int (*testOneInput)(const std::uint8_t* data, std::size_t size);
};

const std::vector<FuzzTarget>& fuzzTargets();
