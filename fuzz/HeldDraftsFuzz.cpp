// The drafts of topics on their way that a composer reads back from the user defaults when it
// opens ("heldTopicDrafts"), as an earlier run of the client left them. The first byte picks
// whether the rest is the whole user-defaults file as it lies on disk (damaged) or a document
// stored under the key the client's own way (odd content), and whether the topic sent next is
// published or refused. A composer then opens, sends and hears its answer without failing, and a
// refused topic's text is back in the draft keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "writing/HeldDraft.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    pf::fuzz::Input input(data, size);
    const std::uint8_t mode = input.byte();
    const bool asDocument = mode & 0x10;
    const bool published = mode & 0x01;
    const std::string bytes(input.rest());
    auto& defaults = pf::UserDefaults::standard();
    const std::string file = pf::UserDefaults::filePath();
    if (auto document = asDocument ? pf::json::parse(bytes) : std::nullopt) {
        defaults.setObject(HeldDraft::kStoreKey, *document);
        defaults.synchronize();
    } else {
        pf::file::write(file, bytes, pf::file::Write::Plain);
    }
    defaults.reload();

    {
        HeldDraft composer({"title", "content"});
        composer.bringBack();
        // The composer's own form goes out over whatever came back.
        HeldDraft::write(pf::Json{{"title", "周末湖边"}, {"content", "约起"}});
        composer.begin(pf::Json{{"title", "周末湖边"}, {"content", "约起"}});
        composer.keepForm(pf::Json{{"title", "周末湖边"}, {"content", "约起，带伞"}});
        composer.finish(published);
        if (!published && defaults.string("content") != "约起，带伞")
            std::abort();  // a refused topic's text is never lost
        if (published && defaults.has("title"))
            std::abort();  // a published topic leaves no draft
    }
    // A second composer of the same run reads what the first left.
    HeldDraft next({"title", "content", "pindao", "pindaoId", "niming"});
    next.bringBack();

    pf::RunLoop::main().runUntilIdle();
    pf::fuzz::resetProcess();
    // The next input starts from no defaults at all, and a damaged file kept aside goes too.
    pf::file::remove(file);
    pf::file::remove(file + ".damaged");
    pf::UserDefaults::standard().reload();
    return 0;
}
