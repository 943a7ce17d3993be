#include "platform/ui/WebImage.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/ui/Button.h"

namespace pf {

namespace {

enum class Kind { Image, Background };

// The load tokens of each button that has asked for pictures, kept beside the button rather
// than in it. An entry whose button is gone is dropped with its tokens, which drops the replies
// still on their way to it.
struct ButtonTargets {
    std::weak_ptr<View> owner;
    std::map<std::pair<Kind, unsigned>, std::unique_ptr<ImageLoadTarget>> targets;
};

std::unordered_map<const Button*, ButtonTargets>& registry()
{
    static std::unordered_map<const Button*, ButtonTargets> buttons;
    return buttons;
}

// The entry of a live button; a stale entry at the same address (a button released and another
// made in its place) is replaced, never inherited.
ButtonTargets& entryFor(Button& button)
{
    auto& buttons = registry();
    std::erase_if(buttons, [](const auto& item) { return item.second.owner.expired(); });
    auto& entry = buttons[&button];
    if (entry.owner.lock().get() != &button) {
        entry.targets.clear();
        entry.owner = button.shared();
    }
    return entry;
}

void load(Button& button, Kind kind, const std::string& url, unsigned state, const ImagePtr& placeholder,
          ImageLoadCompletion completion)
{
    auto apply = [kind, state](Button& b, const ImagePtr& image) {
        if (kind == Kind::Image)
            b.setImage(image, state);
        else
            b.setBackgroundImage(image, state);
    };
    apply(button, placeholder);

    auto& slot = entryFor(button).targets[{kind, state}];
    if (!slot)
        slot = std::make_unique<ImageLoadTarget>();
    if (url.empty()) {
        ImageLoader::shared().cancel(*slot);
        return;
    }
    std::weak_ptr<View> weak = button.shared();
    ImageLoader::shared().load(url, *slot, nullptr,
                               [weak, apply, completion = std::move(completion)](const ImageLoadResult& result) {
                                   auto view = weak.lock();
                                   if (!view)
                                       return;
                                   if (result.image)
                                       apply(static_cast<Button&>(*view), result.image);
                                   if (completion)
                                       completion(result);
                               });
}

}  // namespace

void setImageWithURL(Button& button, const std::string& url, unsigned state, const ImagePtr& placeholder,
                     ImageLoadCompletion completion)
{
    load(button, Kind::Image, url, state, placeholder, std::move(completion));
}

void setBackgroundImageWithURL(Button& button, const std::string& url, unsigned state, const ImagePtr& placeholder,
                               ImageLoadCompletion completion)
{
    load(button, Kind::Background, url, state, placeholder, std::move(completion));
}

void cancelImageLoads(Button& button)
{
    auto& buttons = registry();
    auto it = buttons.find(&button);
    if (it == buttons.end() || it->second.owner.lock().get() != &button)
        return;
    for (auto& [key, target] : it->second.targets)
        ImageLoader::shared().cancel(*target);
}

}  // namespace pf
