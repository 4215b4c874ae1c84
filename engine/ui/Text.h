#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/detail/TextLayout.h"

namespace engine {

// A text label: system fonts through the shared glyph atlas, alignment in its rectangle,
// wrapping, line spacing and the rich text tags <color=#rrggbb>, <b> and <size=N>. The colour
// is the text's base colour; a tag's colour replaces it for its run (the alpha of the base
// colour still fades the whole label).
class Text : public Graphic {
    WRT_COMPONENT(Text)
public:
    void Visit(FieldVisitor& visitor) override;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text);

    const TextSettings& Settings() const { return settings_; }
    void SetFontFamily(std::string family);
    void SetBold(bool bold);
    void SetFontSize(float size);
    void SetAlignment(TextAnchor alignment);
    void SetWrap(bool wrap);
    void SetLineSpacing(float spacing);
    void SetRichText(bool richText);

    // The layout behind the current mesh (laid out again first when something changed).
    const TextLayout& Layout();

    const Texture* MainTexture() const override;

protected:
    void OnPopulateMesh(UiMesh& mesh) override;
    bool NeedsRebuild() const override;

private:
    std::string text_;
    TextSettings settings_;
    TextLayout layout_;
    std::uint64_t atlasGeneration_ = 0;
};

}  // namespace engine
