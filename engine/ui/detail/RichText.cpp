#include "engine/ui/detail/RichText.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "engine/core/Utf8Decoder.h"

namespace engine {

namespace {

std::optional<Color> ParseHexColor(std::string_view hex) {
    if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#') {
        return std::nullopt;
    }
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t c = 0; c * 2 + 1 < hex.size(); ++c) {
        unsigned value = 0;
        const char* begin = hex.data() + 1 + c * 2;
        auto [end, error] = std::from_chars(begin, begin + 2, value, 16);
        if (error != std::errc() || end != begin + 2) {
            return std::nullopt;
        }
        channels[c] = static_cast<float>(value) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<float> ParseSize(std::string_view digits) {
    float size = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
    if (error != std::errc() || end != digits.data() + digits.size() || !(size > 0) ||
        size > 1000) {
        return std::nullopt;
    }
    return size;
}

enum class TagKind { Color, Bold, Size };

struct OpenTag {
    TagKind kind;
    StyledChar style;  // the style in force before the tag
};

class RichTextReader {
public:
    RichTextReader(const StyledChar& base, std::vector<StyledChar>& out)
        : style_(base), out_(out) {}

    // Applies the tag at `body` ("color=#ff0000", "/b"); false when it is not a tag we know.
    bool Apply(std::string_view body) {
        if (!body.empty() && body[0] == '/') {
            return Close(body.substr(1));
        }
        StyledChar next = style_;
        TagKind kind;
        if (body == "b") {
            kind = TagKind::Bold;
            next.bold = true;
        } else if (body.starts_with("color=")) {
            auto color = ParseHexColor(body.substr(6));
            if (!color) {
                return false;
            }
            kind = TagKind::Color;
            next.color = *color;
        } else if (body.starts_with("size=")) {
            auto size = ParseSize(body.substr(5));
            if (!size) {
                return false;
            }
            kind = TagKind::Size;
            next.size = *size;
        } else {
            return false;
        }
        open_.push_back({kind, style_});
        style_ = next;
        return true;
    }

    void Add(char32_t codepoint) {
        StyledChar c = style_;
        c.codepoint = codepoint;
        out_.push_back(c);
    }

private:
    bool Close(std::string_view name) {
        TagKind kind;
        if (name == "b") {
            kind = TagKind::Bold;
        } else if (name == "color") {
            kind = TagKind::Color;
        } else if (name == "size") {
            kind = TagKind::Size;
        } else {
            return false;
        }
        if (open_.empty() || open_.back().kind != kind) {
            return false;
        }
        style_ = open_.back().style;
        open_.pop_back();
        return true;
    }

    StyledChar style_;
    std::vector<OpenTag> open_;
    std::vector<StyledChar>& out_;
};

}  // namespace

void ParseRichText(std::string_view utf8, const StyledChar& base, bool richText,
                   std::vector<StyledChar>& out) {
    out.clear();
    RichTextReader reader(base, out);
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (richText && utf8[i] == '<') {
            const std::size_t close = utf8.find('>', i + 1);
            if (close != std::string_view::npos &&
                reader.Apply(utf8.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        const Utf8Decoder::Sequence sequence = Utf8Decoder::DecodeFront(utf8.substr(i));
        reader.Add(sequence.codePoint);
        i += sequence.length;
    }
}

}  // namespace engine
