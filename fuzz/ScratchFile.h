#pragma once

// The converters read from a path: each fuzzing process writes its inputs to one scratch file.
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

inline const std::string* writeScratchFile(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        char name[] = "/tmp/voice-fuzz-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        return std::string(name);
    }();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return nullptr;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return &path;
}
