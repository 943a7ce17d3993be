#pragma once

#include <optional>
#include <string>

// DES of a short text for the one request that carries it encrypted (the password-recovery
// SMS). The key is shared with the server and comes from the property list ("des_key").
class qnmsg {
public:
    // The encrypted bytes; none (after logging "DES加密失败") when the key is missing or the
    // result would not fit in 1024 bytes (a text of 1024 UTF-8 bytes or more).
    std::optional<std::string> encryptUseDES(const std::string& text);
};
