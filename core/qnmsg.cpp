#include "core/qnmsg.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"

namespace {

// The server's decryption reads at most this much.
constexpr std::size_t kOutputLimit = 1024;

}  // namespace

std::optional<std::string> qnmsg::encryptUseDES(const std::string& text)
{
    const std::string key = pf::Bundle::main().string("des_key").value_or("");
    std::optional<std::string> encrypted = pf::Crypto::desEncrypt(text, key);
    if (!encrypted || encrypted->size() > kOutputLimit) {
        pf::Log::warning("DES加密失败");
        return std::nullopt;
    }
    return encrypted;
}
