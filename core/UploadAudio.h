#pragma once

#include <string>

#include "core/UploadImage.h"

// Uploads one recorded voice clip and turns the server's answer into the voice tag of the
// content markup, on a line of its own: "\n[yy:<id>:<length in ms>]\n".
class UploadAudio {
public:
    using Completed = UploadImage::Completed;

    // The part is named after the file's last path component and carries its bytes unchanged.
    static void uploadWithFilePath(const std::string& path, pf::HttpProgress progress, Completed completed);
    static void uploadWithFilePath(const std::string& path, Completed completed);
};
