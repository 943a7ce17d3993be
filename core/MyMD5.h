#pragma once

#include <string>

// Digests of what is sent as a digest (passwords).
class MyMD5 {
public:
    // MD5 of the text's UTF-8 bytes up to its first zero byte, 32 lower-case hex digits.
    static std::string md5(const std::string& text);
};
