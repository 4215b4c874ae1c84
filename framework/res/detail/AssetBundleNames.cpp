#include "framework/res/detail/AssetBundleNames.h"

#include <algorithm>
#include <cctype>

namespace Brix_Framework {

namespace {

// One pass over the original text, like a plain string replace: a removal never forms a new match.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string_view::npos;
         at = text.find(from, start)) {
        out.append(text.substr(start, at - start)).append(to);
        start = at + from.size();
    }
    return out.append(text.substr(start));
}

std::string Normalised(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ReplaceAll(ReplaceAll(text, "/", "-"), " ", "(_)");
}

std::string WithExtension(std::string text) {
    if (text.find(AssetBundleNames::kExtension) == std::string::npos) {
        text += AssetBundleNames::kExtension;
    }
    return text;
}

}  // namespace

std::string AssetBundleNames::ForLoad(std::string_view bundleName) {
    return Normalised(WithExtension(std::string(bundleName)));
}

std::string AssetBundleNames::ForUnload(std::string_view bundleName) {
    return WithExtension(Normalised(std::string(bundleName)));
}

std::string AssetBundleNames::ForResources(std::string_view assetName) {
    std::string name = ReplaceAll(assetName, "Assets/Resources/", "");
    if (const auto dot = name.find('.'); dot != std::string::npos) {
        name.resize(dot);
    }
    return name;
}

}  // namespace Brix_Framework
