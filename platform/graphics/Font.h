#pragma once

#include <memory>
#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

namespace pf {

// A font: a family, a size in points and a weight. The phone's font names map to the families
// we bundle (Noto Sans CJK covers Latin and Chinese; Tibetan falls back through fontconfig).
class Font {
public:
    static std::shared_ptr<Font> systemFontOfSize(double size);
    static std::shared_ptr<Font> boldSystemFontOfSize(double size);
    // "HelveticaNeue-Bold", "TrebuchetMS-Bold", "Helvetica" ...; an unknown name gives the
    // system font of that size, so text never goes missing.
    static std::shared_ptr<Font> fontWithName(const std::string& name, double size);

    const std::string& fontName() const { return name_; }
    const std::string& familyName() const { return family_; }
    double pointSize() const { return size_; }
    bool isBold() const { return bold_; }
    std::shared_ptr<Font> fontWithSize(double size) const;

    // Metrics in points: ascender above the baseline (positive), descender below (negative),
    // and the distance from one baseline to the next.
    double ascender() const;
    double descender() const;
    double lineHeight() const;
    // The line a Chinese text takes in this font, in points: its height and how far below its
    // top the baseline lies. Text in a fallback font with a taller line is set on this one.
    double chineseLineHeight() const;
    double chineseBaseline() const;

    // The Pango description for this font (owned by the font).
    const PangoFontDescription* description() const { return desc_.get(); }

    bool operator==(const Font& other) const
    {
        return family_ == other.family_ && size_ == other.size_ && bold_ == other.bold_ && italic_ == other.italic_;
    }

    Font(const std::string& name, const std::string& family, double size, bool bold, bool italic);

private:
    void loadMetrics() const;
    void loadChineseLine() const;

    std::string name_;
    std::string family_;
    double size_;
    bool bold_;
    bool italic_;
    std::shared_ptr<PangoFontDescription> desc_;
    mutable bool metricsLoaded_ = false;
    mutable double ascender_ = 0, descender_ = 0, lineHeight_ = 0;
    mutable double chineseLineHeight_ = -1, chineseBaseline_ = 0;
};

}  // namespace pf
