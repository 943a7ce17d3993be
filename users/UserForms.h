#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/graphics/Color.h"

namespace pf {
class Button;
class Label;
class TextField;
class View;
class ViewController;
}  // namespace pf

// What the log-in, registration and recovery forms share: their fields and buttons, the
// show-password switch, the one-button alerts and the reason a refused request gives.
namespace userforms {

// Height of every field and button of the forms, and the margin around them.
inline constexpr double kRowHeight = 44;
inline constexpr double kMargin = 15;

// The theme colour, or the green the client uses when the settings give none.
pf::Color themeColor();

// A bordered field with the localized placeholder.
std::shared_ptr<pf::TextField> field(const std::string& placeholder, bool secure = false);
// A button in the theme colour with a white title, corner radius 2. The form's main button
// turns its title black while pressed; the code button stays white.
std::shared_ptr<pf::Button> themeButton(const std::string& title, bool blackWhilePressed);
// The eye at the right end of a password field (tag 0: text hidden).
std::shared_ptr<pf::Button> displayPasswordButton();

// Lays `rows` out from `y` down, one under the other with the margin between them, each as wide
// as `parent` less the margins and kRowHeight high (a row whose frame already has a width keeps
// its own x and width). Answers the y below the last row.
double stack(pf::View& parent, const std::vector<std::shared_ptr<pf::View>>& rows, double y);
// Places `button` at the right end inside `field`.
void attachAtRightEnd(pf::TextField& field, const std::shared_ptr<pf::Button>& button);

// The show-password switch, driven by the sender's tag: 0 shows the fields' texts and sets 1,
// 1 hides them and sets 0, any other tag does nothing.
void toggleSecure(pf::Button& sender, const std::vector<pf::TextField*>& fields);

// An alert with the single button "确定".
void alert(const std::string& title, const std::string& message);
// The reply's "msg", or "请检查网络连接" when it is missing, a JSON null or the text "(null)".
std::string reasonText(const pf::Json& reply);
// The reply's "msg" as text, "" when it is missing or a JSON null.
std::string messageText(const pf::Json& reply);
// The reply's "msg" as "%@" writes it (a JSON null "<null>"), "" when the reply has none.
std::string formattedMessage(const pf::Json& reply);
// "原因:<reason>" with the reason word localized.
std::string reasonMessage(const std::string& reason);

// The agreement row at `y`: "我已阅读并同意" and the title "《<app_name>用户协议》" in the theme
// colour, shown only when the property "userPrivacy_url" starts with "http". A tap on the
// title pushes the agreement page on `screen`'s navigation controller. Returns the foot of the
// row: one line of 30 points, or two where the title cannot stand beside the words.
double agreementRow(pf::View& parent, double y, std::shared_ptr<pf::Label>& label, std::shared_ptr<pf::Button>& button,
                    const std::weak_ptr<pf::ViewController>& screen);

// The confirmation before a code is sent: "我们将发送 验证码 短信到这个号码：+86 <phone>" with
// "确定" (index 0, runs `send`) and "取消" (index 1, nothing).
void confirmCodeSending(const std::string& phone, std::function<void()> send);

// A phone, code or password text longer than `count` UTF-16 units.
bool longerThan(const std::string& text, std::size_t count);

}  // namespace userforms
