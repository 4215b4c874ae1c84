// Escaped text comes from servers and content files: decoding must either succeed with valid
// UTF-8 or raise std::invalid_argument, and the encoders must take any text.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/core/Extensions.h"

namespace {

using Brix_Framework::Extensions;

bool IsValidUtf8(const std::string& text) {
    return Extensions::GetString(Extensions::GetBytes(text)) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        if (!IsValidUtf8(Extensions::UnicodeToString(text))) {
            __builtin_trap();
        }
    } catch (const std::invalid_argument&) {
    }
    const std::string escaped = Extensions::StringToUnicode(text);
    if (escaped.size() % 7 != 0 || Extensions::StringToUTF8(text).size() < size * 2) {
        __builtin_trap();
    }
    return 0;
}
