#pragma once

#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/KeyedArchive.h"

// Writes one object graph as a keyed archive file: the whole graph under one archive key, the
// new file replacing the old one only once it is complete. Readers decode it with
// pf::KeyedArchive under the same key.
class ArchiverAndUnarchiver {
public:
    // False when the graph cannot be encoded or the file cannot be written (the old file stays).
    bool archiverPath(const std::string& path, const pf::ArchiveValue& object, const std::string& key);
    bool archiverPath(const std::string& path, const pf::Json& object, const std::string& key);
};
