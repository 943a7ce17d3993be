#pragma once

// The converters read from a path: each fuzzing process writes its inputs to one scratch file.
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

inline const std::string* writeScratchFile(const uint8_t* data, size_t size)
{
    // In memory when the system has such a folder: a file on disk at every run slows the
    // fuzzer down to a crawl.
    static const std::string path = [] {
        std::string name = access("/dev/shm", W_OK) == 0 ? "/dev/shm/voice-fuzz-XXXXXX" : "/tmp/voice-fuzz-XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd >= 0)
            close(fd);
        return name;
    }();
    // The folder is memory: the file and what a converter wrote beside it go when the process
    // ends, or every fuzzing and replay run would leave them behind.
    static const struct Remover {
        ~Remover()
        {
            unlink(path.c_str());
            unlink((path + ".wav").c_str());
        }
    } remover;
    (void)remover;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return nullptr;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return &path;
}
