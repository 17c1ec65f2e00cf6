// One or more lines of text in a TTF font. Family names ("Arial Rounded MT Bold",
// "Helvetica Neue") resolve through the font cache to installed fonts. "\n" breaks lines;
// lines are centred. The text is rendered once per text, font or size change, in white, and
// tinted by the node colour when drawn. Light text (any channel of the colour at 128 or more)
// is drawn over a dark rim about a twentieth of the font size wide, so it reads on light and
// dark pictures alike; the rim adds that width on each side of the label's size.
#pragma once

#include <functional>
#include <string>

#include "engine/nodes/Sprite.h"

namespace engine {

class Label : public Sprite {
public:
    /// `fontSize` in design points.
    static Ptr<Label> create(const std::string& text, const std::string& fontName, float fontSize);
    const char* typeName() const override { return "Label"; }

    void setString(const std::string& text);
    /// The text as set.
    const std::string& getString() const { return text_; }
    /// The text as drawn: the set text passed through the translator.
    const std::string& getShownString() const { return shown_; }
    /// Turns every label's text into what is drawn, as the label is made or its text set (the
    /// app's language); none: drawn as set.
    static void setTranslator(std::function<std::string(const std::string&)> translator);
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    /// Tints the text; renders it again only when the colour turns from light to dark or back.
    void setColor(Color3B c) override;

protected:
    Label() = default;
    void render();

    std::string text_;
    std::string shown_;
    std::string fontName_;
    float fontSize_ = 12;
};

}  // namespace engine
