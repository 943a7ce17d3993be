// Draws the emoticon pictures of the bundle and writes the face table "emotion.json".
//
// Each face is one glyph of the Noto Color Emoji font drawn with Pango into a transparent
// square, so every picture is our own rendering and every face looks different. The table maps
// each face key ("[f" + three digits + "]") to the bracketed word the composer shows.
//
// Build and run through tools/make-faces, which writes into resources/.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Side in pixels of every square PNG, the delete key included. drawFace sets the font to 0.8 of it
// (57.6 pixels) and fits the ink into kSide − 4 = 68 pixels.
constexpr int kSide = 72;  // pixels; the faces are drawn at about 20 points on a 2x screen

// Position decides the names. Entry i becomes f<i in three digits>.png and the key "[f<i>]", so
// entry 0 is written as f000.png and "[f000]": "[微笑]". main refuses the table unless it has
// exactly 106 entries with no word or glyph repeated.
const std::vector<std::pair<const char*, const char*>> kFaces = {
    {"🙂", "微笑"},   {"😖", "撇嘴"},     {"😍", "色"},       {"😳", "发呆"},     {"😎", "得意"},
    {"😭", "流泪"},   {"😊", "害羞"},     {"🤐", "闭嘴"},     {"😴", "睡"},       {"😢", "大哭"},
    {"😅", "尴尬"},   {"😡", "发怒"},     {"😜", "调皮"},     {"😁", "呲牙"},     {"😮", "惊讶"},
    {"🙁", "难过"},   {"😏", "酷"},       {"😰", "冷汗"},     {"😫", "抓狂"},     {"🤮", "吐"},
    {"🤭", "偷笑"},   {"☺️", "可爱"},     {"🙄", "白眼"},     {"😤", "傲慢"},     {"😋", "饥饿"},
    {"😪", "困"},     {"😱", "惊恐"},     {"😓", "流汗"},     {"😄", "憨笑"},     {"🤠", "大兵"},
    {"💪", "奋斗"},   {"🤬", "咒骂"},     {"🤔", "疑问"},     {"🤫", "嘘"},       {"😵", "晕"},
    {"😩", "折磨"},   {"💀", "骷髅"},     {"🔨", "敲打"},     {"👋", "再见"},     {"😥", "擦汗"},
    {"🤥", "抠鼻"},   {"👏", "鼓掌"},     {"😬", "糗大了"},   {"😈", "坏笑"},     {"😾", "左哼哼"},
    {"😼", "右哼哼"}, {"🥱", "哈欠"},     {"😒", "鄙视"},     {"😔", "委屈"},     {"🥺", "快哭了"},
    {"😑", "阴险"},   {"😘", "亲亲"},     {"😨", "吓"},       {"🥹", "可怜"},     {"🔪", "菜刀"},
    {"🍉", "西瓜"},   {"🍺", "啤酒"},     {"🏀", "篮球"},     {"🏓", "乒乓"},     {"☕", "咖啡"},
    {"🍚", "饭"},     {"🐷", "猪头"},     {"🌹", "玫瑰"},     {"🥀", "凋谢"},     {"💋", "示爱"},
    {"❤️", "爱心"},   {"💔", "心碎"},     {"🎂", "蛋糕"},     {"⚡", "闪电"},     {"💣", "炸弹"},
    {"🗡️", "刀"},     {"⚽", "足球"},     {"🐞", "瓢虫"},     {"💩", "便便"},     {"🌙", "月亮"},
    {"☀️", "太阳"},   {"🎁", "礼物"},     {"🤗", "拥抱"},     {"👍", "强"},       {"👎", "弱"},
    {"🤝", "握手"},   {"✌️", "胜利"},     {"🙏", "抱拳"},     {"🤙", "勾引"},     {"👊", "拳头"},
    {"🤏", "差劲"},   {"🤟", "爱你"},     {"🙅", "NO"},       {"👌", "OK"},       {"💑", "爱情"},
    {"😚", "飞吻"},   {"🦘", "跳跳"},     {"🥶", "发抖"},     {"😠", "怄火"},     {"💃", "转圈"},
    {"🙇", "磕头"},   {"🔄", "回头"},     {"🪢", "跳绳"},     {"🏳️", "挥手"},     {"🤩", "激动"},
    {"🕺", "街舞"},   {"😗", "献吻"},     {"🥋", "左太极"},   {"☯️", "右太极"},   {"🎉", "庆祝"},
    {"🌈", "彩虹"},
};

// Lays out the glyph, measures its painted (ink) rectangle, and moves and shrinks the drawing so
// that rectangle sits in the middle of the square. Returns whether the PNG was written. The Pango
// and cairo objects are freed before writing, and the surface is destroyed either way.
bool drawFace(const std::string& glyph, const std::string& path)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_cairo_context_set_resolution(pango_layout_get_context(layout), 72);
    PangoFontDescription* font = pango_font_description_from_string("Noto Color Emoji");
    // Pango sizes are in 1/PANGO_SCALE units, so 57.6 pixels is multiplied by PANGO_SCALE. An
    // absolute size is in device units rather than points.
    pango_font_description_set_absolute_size(font, kSide * 0.8 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, glyph.c_str(), -1);
    PangoRectangle ink, logical;
    // The ink rectangle is in pixels relative to the layout's origin, and only it is used for
    // centring. Its x and y can be nonzero or negative.
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Centre the ink, whatever the glyph's own bearings.
    const double scale = std::min(1.0, (kSide - 4.0) / std::max(ink.width, ink.height));
    // The transforms act on drawn points in reverse order. A point is first shifted so the ink
    // centre is at the origin, then scaled, then moved to the square's centre at (36, 36). Ink 80
    // wide gives scale 68/80 = 0.85. Ink 60 by 64 gives min(1, 68/64) = 1, so faces are only ever
    // shrunk. Empty ink divides by 0, which gives infinity, so the scale is 1.
    cairo_translate(cr, kSide / 2.0, kSide / 2.0);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -(ink.x + ink.width / 2.0), -(ink.y + ink.height / 2.0));
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    // Flushing makes all pending drawing reach the pixel data before the PNG is written from it.
    cairo_surface_flush(surface);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

// The delete key: a key-shaped outline with a cross, grey, and darker when highlighted.
bool drawDeleteKey(double grey, const std::string& path)
{
    // Draws the outline with its point at the left (0.08 s, 0.5 s), on a body from x 0.32 s to
    // 0.90 s and y 0.22 s to 0.78 s, then strokes a cross inside it. At 72 pixels the line is 4.32
    // pixels wide.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    const double s = kSide;
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_set_line_width(cr, s * 0.06);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, s * 0.08, s * 0.5);
    cairo_line_to(cr, s * 0.32, s * 0.22);
    cairo_line_to(cr, s * 0.90, s * 0.22);
    cairo_line_to(cr, s * 0.90, s * 0.78);
    cairo_line_to(cr, s * 0.32, s * 0.78);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The cross is the two diagonals of a square 0.28 s wide (about 20 pixels), stroked together.
    cairo_move_to(cr, s * 0.46, s * 0.36);
    cairo_line_to(cr, s * 0.74, s * 0.64);
    cairo_move_to(cr, s * 0.74, s * 0.36);
    cairo_line_to(cr, s * 0.46, s * 0.64);
    cairo_stroke(cr);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

// Puts a backslash only before a double quote or a backslash. Every other byte, multi-byte UTF-8
// included, is copied as it is.
std::string jsonEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

// Writes into the directory named by the first argument, or into "resources". Any check or write
// that fails returns 1 at once, leaving what was written so far. Exit code 0 needs every PNG
// written and the table stream still good.
int main(int argc, char** argv)
{
    const std::string dir = argc > 1 ? argv[1] : "resources";
    // Checked before the table is opened, so a wrong count writes nothing.
    if (kFaces.size() != 106) {
        std::fprintf(stderr, "need 106 faces, have %zu\n", kFaces.size());
        return 1;
    }
    std::set<std::string> words, glyphs;
    std::ofstream table(dir + "/emotion.json");
    table << "{\n";
    for (std::size_t i = 0; i < kFaces.size(); ++i) {
        const auto& [glyph, word] = kFaces[i];
        // insert's second is false for a value already in the set. Because of short-circuiting, a
        // repeated word returns before its glyph is recorded.
        if (!words.insert(word).second || !glyphs.insert(glyph).second) {
            std::fprintf(stderr, "face %zu repeats a word or a glyph\n", i);
            return 1;
        }
        // Room for three digits and the terminator. %03zu pads 7 to "007", and i never exceeds
        // 105.
        char number[8];
        std::snprintf(number, sizeof number, "%03zu", i);
        if (!drawFace(glyph, dir + "/f" + number + ".png")) {
            std::fprintf(stderr, "cannot write f%s.png\n", number);
            return 1;
        }
        // Entry 0 gives `  "[f000]": "[微笑]",`. The last entry (i = 105) gets no comma, so the JSON
        // stays valid.
        table << "  \"[f" << number << "]\": \"[" << jsonEscape(word) << "]\"" << (i + 1 < kFaces.size() ? "," : "")
              << "\n";
    }
    table << "}\n";
    // The normal key is drawn at grey 0.55 and the highlighted one at a darker 0.3. If the first
    // fails, the second is not drawn.
    if (!drawDeleteKey(0.55, dir + "/delete_face.png") || !drawDeleteKey(0.3, dir + "/delete_face_h.png"))
        return 1;
    // The stream is checked only once, after the last line.
    return table.good() ? 0 : 1;
}
