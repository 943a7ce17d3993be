/*
 * Thin forwards to pf::KeyedArchive: each overload writes one value under the given key at the
 * path and returns whether the write succeeded.
 */
#include "core/ArchiverAndUnarchiver.h"

bool ArchiverAndUnarchiver::archiverPath(const std::string& path, const pf::ArchiveValue& object,
                                         const std::string& key)
{
    return pf::KeyedArchive::archive(path, key, object);
}

bool ArchiverAndUnarchiver::archiverPath(const std::string& path, const pf::Json& object, const std::string& key)
{
    return pf::KeyedArchive::archiveJson(path, key, object);
}
