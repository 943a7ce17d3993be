#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Screens.h"

// Every argument a screen can be opened with, declared once: the opener writes
// `Screens::push("X", {keys::postId(id)}, from)` and the factory reads `args.get(keys::postId)`.
// One key per meaning across the client: a channel is always `pindaoId`, a user `userId`.

class Pindao;
class PostViewControllerDelegate;
class SubReplyDelegate;
class SelectedPindaoDelegate;
class SelectLocationDelegate;
class PindaoSettingDelegate;
namespace pf {
class TableView;
}

namespace keys {

// Ids, as text (numbers are read as written).
inline constexpr ScreenKey<std::string> postId{"postId"};
inline constexpr ScreenKey<std::string> pindaoId{"pindaoId"};
inline constexpr ScreenKey<std::string> userId{"userId"};
inline constexpr ScreenKey<std::int64_t> replyId{"replyId"};

// What a screen shows or starts from.
inline constexpr ScreenKey<std::string> title{"title"};
inline constexpr ScreenKey<std::string> userName{"userName"};
inline constexpr ScreenKey<std::string> phone{"phone"};
inline constexpr ScreenKey<std::string> msg{"msg"};
inline constexpr ScreenKey<std::string> text{"text"};
inline constexpr ScreenKey<std::string> urlStr{"urlStr"};
inline constexpr ScreenKey<std::string> anyFeedStr{"anyFeedStr"};
inline constexpr ScreenKey<std::string> selectedLocation{"selectedLocation"};
inline constexpr ScreenKey<std::string> handleCode{"handleCode"};
inline constexpr ScreenKey<std::int64_t> index{"index"};
inline constexpr ScreenKey<std::vector<std::string>> imgUrlStrs{"imgUrlStrs"};
inline constexpr ScreenKey<std::int32_t> pindaoMode{"pindaoMode"};
// The channel rules' value a picker starts on.
inline constexpr ScreenKey<std::int32_t> value{"value"};
inline constexpr ScreenKey<bool> isShowTitle{"isShowTitle"};
inline constexpr ScreenKey<bool> isShowBall{"isShowBall"};

// Records.
// The channel a composer or chooser starts with.
inline constexpr ScreenKey<std::shared_ptr<Pindao>> selectedPindao{"selectedPindao"};
// The channel a channel form introduces or edits.
inline constexpr ScreenKey<std::shared_ptr<Pindao>> pindao{"pindao"};
// The table a profile edit reloads after a change.
inline constexpr ScreenKey<std::weak_ptr<pf::TableView>> mtableView{"mtableView"};

// Who hears back.
inline constexpr ScreenKey<std::weak_ptr<PostViewControllerDelegate>> postDelegate{"postDelegate"};
inline constexpr ScreenKey<std::weak_ptr<SubReplyDelegate>> subReplyDelegate{"subReplyDelegate"};
inline constexpr ScreenKey<std::weak_ptr<SelectedPindaoDelegate>> selectedPindaoDelegate{"selectedPindaoDelegate"};
inline constexpr ScreenKey<std::weak_ptr<SelectLocationDelegate>> selectLocationDelegate{"selectLocationDelegate"};
inline constexpr ScreenKey<std::weak_ptr<PindaoSettingDelegate>> pindaoSettingDelegate{"pindaoSettingDelegate"};
// A scanner's text read ("" when the code holds no text).
inline constexpr ScreenKey<std::function<void(const std::string&)>> didFinish{"didFinish"};

}  // namespace keys
