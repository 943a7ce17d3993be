// The file chooser that stands in for the picture picker: what it offers for each source, and
// its answer reaching the picker that asked.
#include <gtest/gtest.h>

#include "app/desktop/PickerDialog.h"
#include "platform/foundation/Home.h"
#include "platform/media/Album.h"
#include "platform/media/ImagePicker.h"
#include "tests/support/TempHome.h"

namespace {

TEST(PickerDialogTest, OffersPicturesFromTheAlbumAndAnswersThePickerThatAsked)
{
    pf::test::TempHome home;
    pf::ImagePicker::reset();
    auto library = pf::ImagePicker::create(pf::ImagePickerSource::PhotoLibrary);
    library->selectionLimit = 0;
    auto camera = pf::ImagePicker::create(pf::ImagePickerSource::Camera);

    PickerDialog d = PickerDialog::forPicker(*library);
    EXPECT_EQ(d.title, "选择照片");
    EXPECT_EQ(d.acceptLabel, "选择");
    EXPECT_EQ(d.cancelLabel, "取消");
    EXPECT_TRUE(d.multiple);
    EXPECT_EQ(d.folder, home.path());  // no album yet
    ASSERT_TRUE(pf::file::createFolders(pf::Album::folder()));
    d = PickerDialog::forPicker(*camera);
    EXPECT_EQ(d.title, "拍照");
    EXPECT_FALSE(d.multiple);
    EXPECT_EQ(d.folder, pf::Album::folder());
    library->title = "照片";
    EXPECT_EQ(PickerDialog::forPicker(*library).title, "照片");

    const std::string picture = home.file("p.png");
    ASSERT_TRUE(pf::file::write(picture, pf::Image::withColor(pf::Color::white(), {4, 4})->pngData()));
    int libraryPicked = 0, cameraCancelled = 0;
    library->onFinish = [&](const std::vector<pf::PickedImage>& images) { libraryPicked = static_cast<int>(images.size()); };
    camera->onCancel = [&] { ++cameraCancelled; };
    library->present();
    camera->present();
    int dialogs[2];
    PickerDialog::hold(&dialogs[0], library);
    PickerDialog::hold(&dialogs[1], camera);
    PickerDialog::answer(&dialogs[1], {});
    PickerDialog::answer(&dialogs[0], {picture, picture});
    PickerDialog::answer(&dialogs[0], {picture});  // a dialog answers once
    EXPECT_EQ(libraryPicked, 2);
    EXPECT_EQ(cameraCancelled, 1);
    EXPECT_TRUE(pf::ImagePicker::presented().empty());
}


// The chooser opens over the phone-sized window, never wider, so its buttons are over it too;
// a window not measured yet leaves the chooser its own size.
TEST(PickerDialogTest, OpensNoWiderThanTheWindowItCovers)
{
    const struct {
        PickerDialog::Size window;
        int width, height;
    } cases[] = {
        {{640, 1136}, 640, 568},  // the phone screen at 2x
        {{360, 639}, 360, 319},   // scaled down on a small display
        {{0, 0}, -1, -1},
        {{640, -1}, -1, -1},
    };
    for (const auto& c : cases) {
        const PickerDialog::Size size = PickerDialog::sizeWithin(c.window);
        EXPECT_EQ(size.width, c.width) << c.window.width << "x" << c.window.height;
        EXPECT_EQ(size.height, c.height) << c.window.width << "x" << c.window.height;
    }
}

}  // namespace
