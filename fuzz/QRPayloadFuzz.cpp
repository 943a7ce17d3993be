// Scanned codes carry anything: the decision on a payload opens a known kind of target, and
// the QR reader takes any grey picture without failing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/media/QRCodeReader.h"
#include "reading/QNPostJumpTool.h"
#include "web/ScanViewController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pf::fuzz::prepare();
    const std::string text(pf::fuzz::bytes(data, size));
    if (ScanViewController::isHttpPrefixUrlStr(text) && QNPostJumpTool::adTargetForUrlStr(text).kind == QNPostJumpTool::AdTarget::None) {
        // Only portal links naming no id open nothing.
        if (text.find("/channel/") == std::string::npos && text.find("/post/") == std::string::npos)
            std::abort();
    }
    // The bytes as a small grey picture.
    if (size >= 2) {
        int width = 1 + data[0] % 64;
        int height = int((size - 1) / std::size_t(width));
        if (height > 0)
            (void)pf::QRCodeReader::decodeGray(data + 1, width, height);
    }
    return 0;
}
