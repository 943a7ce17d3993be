/*
 * Builds a report object owned through shared_ptr and opens a text-input alert whose delegate is
 * that object. When the confirm button is pressed, the object checks the length of the reason and
 * sends the report with the device id. The reply's message, or a length or log-in notice, then
 * shows as a toast on the screen that started it.
 */
#include "core/ReportPost.h"

#include "core/Praise.h"
#include "core/QNReport.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/text/Utf16.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace {

constexpr int kConfirmIndex = 0;
constexpr int kReportKind = 1;

}  // namespace

std::shared_ptr<ReportPost> ReportPost::initWithWithPostId(const std::string& postId, const std::string& postUid,
                                                           const std::string& actKind,
                                                           const std::shared_ptr<pf::ViewController>& delegate)
{
    // The object is made through shared_ptr here because reportPostWithPostId hands
    // shared_from_this() to the alert, and that call needs an owning pointer.
    std::shared_ptr<ReportPost> report(new ReportPost());
    report->postId = postId;
    report->postUid = postUid;
    report->actKind = actKind;
    report->delegate = delegate;
    return report;
}

void ReportPost::startReport()
{
    // The screen is held weakly, so lock() gives null once it is gone, and that null is what gets
    // passed on.
    reportPostWithPostId(postId, postUid, actKind, delegate.lock());
}

void ReportPost::reportPostWithPostId(const std::string&, const std::string&, const std::string&,
                                      const std::shared_ptr<pf::ViewController>& screen)
{
    if (!VelmoUtil::isLogined()) {
        Praise::hudShowTextOnly(YTLocalizable::localized("请登录后再举报"), screen);
        return;
    }
    auto alert = pf::AlertView::create(YTLocalizable::localized("请输入举报原因"), "",
                                       std::weak_ptr<pf::AlertViewDelegate>(shared_from_this()),
                                       YTLocalizable::localized("确定"), {YTLocalizable::localized("取消")});
    alert->setAlertViewStyle(pf::AlertViewStyle::PlainTextInput);
    alert->show();
}

void ReportPost::clickedButtonAtIndex(pf::AlertView& alert, int index)
{
    // Any other button index closes the alert without reporting.
    if (index != kConfirmIndex)
        return;
    auto field = alert.textFieldAtIndex(0);
    const std::string reason = field ? field->text() : std::string();
    // The length is counted in UTF-16 units: "a" (1) is refused and "ab" (2) passes, as does one
    // character outside the basic plane, which takes two units. A missing field gives the empty
    // text, with length 0, which is refused.
    if (pf::utf16::length(reason) <= 1) {
        Praise::hudShowTextOnly(YTLocalizable::localized("不得少于2个文字"), delegate.lock());
        return;
    }
    // The answer keeps the report's screen until its toast has been put up, as any reply does.
    QNReport::reportWithKindId(postId, postUid, VelmoUtil::getUdidStr(), kReportKind, reason,
                               [screen = delegate.lock()](bool, const std::string& message,
                                                          const std::optional<TopicActionError>&) {
                                   Praise::hudShowTextOnly(message, screen);
                               });
}
