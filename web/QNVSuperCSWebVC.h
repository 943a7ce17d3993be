#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "reading/PostManagerView.h"
#include "web/QNVWebVC.h"

// The portal web screen: a web screen with back-a-page and close buttons and a "more" menu to
// comment on the topic with a screenshot, share a screenshot or copy the address.
class QNVSuperCSWebVC : public QNVWebVC, public PostManagerViewDelegate {
public:
    // Values: "urlStr", "title", "postId".
    static std::shared_ptr<QNVSuperCSWebVC> create(const std::string& urlStr, const std::string& postId = {});

    std::string postId;
    std::string saveImagePath;

    virtual std::vector<ManagerMenuEntry> menuStr() const;
    void managerBtnClicked();
    void postManagerView(PostManagerView& menu, const std::string& selectedButtonTitle) override;

    void clickedWebBackBtn();
    void backVC();
    void back();
    pf::ImagePtr screenShot();
    void shareScreen();

    // The address cut before its token query ("&kt_uid" or "?kt_uid").
    static std::string stringRemoveToken(const std::string& urlStr);
    // The share text: the address without its token and two blanks, at most 80 characters.
    static std::string shareText(const std::string& urlStr);

    void viewDidLoad() override;

protected:
    QNVSuperCSWebVC() = default;
};
