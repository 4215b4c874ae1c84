#pragma once

#include <string>
#include <string_view>

#include "engine/core/Asset.h"

namespace engine {

// A text file from content (.json, .txt), kept as its bytes.
class TextAsset final : public Asset {
public:
    TextAsset(std::string name, std::string text)
        : Asset(std::move(name)), text_(std::move(text)) {}

    const std::string& Text() const { return text_; }
    std::string_view Bytes() const { return text_; }

private:
    std::string text_;
};

}  // namespace engine
