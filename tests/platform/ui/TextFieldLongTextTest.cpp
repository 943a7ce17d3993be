// A text field not being edited shows a text too long for it from its start, cut where the
// field ends; once editing ends the start comes back.
#include <gtest/gtest.h>

#include "platform/graphics/Font.h"
#include "platform/graphics/PlainText.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/support/UITest.h"

namespace {

using namespace pf;

class TextFieldLongTextTest : public test::UITest {
protected:
    std::shared_ptr<TextField> field(const std::string& text)
    {
        auto f = TextField::create({0, 100, 200, 44});
        f->setFont(Font::systemFontOfSize(17));
        f->setText(text);
        window->addSubview(f);
        return f;
    }

    // Whether the two fields draw the same pixels from their left edge to `width` points.
    static bool sameStart(TextField& a, TextField& b, double width)
    {
        SurfacePtr pa = renderView(a), pb = renderView(b);
        for (int y = 0; y < static_cast<int>(44 * kScreenScale); ++y)
            for (int x = 0; x < static_cast<int>(width * kScreenScale); ++x)
                if (!(pixelAt(pa.get(), x, y) == pixelAt(pb.get(), x, y)))
                    return false;
        return true;
    }
};

TEST_F(TextFieldLongTextTest, ALongTextShowsItsStartWhenNotEdited)
{
    const std::string start = "湖边的第一个";
    const std::string text = start + "话题 with a title that runs far past the end of its field";
    auto font = Font::systemFontOfSize(17);
    ASSERT_GT(plaintext::lineWidth(text, font), 200);
    auto shortField = field(start);
    auto longField = field(text);
    // The start's last character may touch what follows it: the first ones are compared.
    const double compared = plaintext::lineWidth("湖边的第一", font);
    EXPECT_TRUE(sameStart(*longField, *shortField, compared));

    ASSERT_TRUE(longField->becomeFirstResponder());
    EXPECT_FALSE(sameStart(*longField, *shortField, compared)) << "the end is shown while editing";
    ASSERT_TRUE(longField->resignFirstResponder());
    EXPECT_TRUE(sameStart(*longField, *shortField, compared));
}

}  // namespace
