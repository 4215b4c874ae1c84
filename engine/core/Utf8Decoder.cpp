#include "engine/core/Utf8Decoder.h"

namespace engine {
namespace {

// How a lead byte starts a sequence: the continuation bytes it asks for, its payload bits, and
// the range its first continuation byte must fall in (narrower than 80..BF where a wider one
// would let in an overlong form, a surrogate or a code point past U+10FFFF).
struct Lead {
    std::size_t continuationCount = 0;
    char32_t payload = 0;
    unsigned char firstLow = 0x80;
    unsigned char firstHigh = 0xBF;
};

bool ReadLead(unsigned char byte, Lead& lead) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        lead = {1, byte & 0x1Fu};
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        lead = {2, byte & 0x0Fu, static_cast<unsigned char>(byte == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(byte == 0xED ? 0x9F : 0xBF)};
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        lead = {3, byte & 0x07u, static_cast<unsigned char>(byte == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(byte == 0xF4 ? 0x8F : 0xBF)};
    } else {
        return false;
    }
    return true;
}

}  // namespace

Utf8Decoder::Sequence Utf8Decoder::DecodeFront(std::string_view bytes) {
    if (bytes.empty()) {
        return {kReplacementCharacter, 0};
    }
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (first < 0x80) {
        return {first, 1};
    }
    Lead lead;
    if (!ReadLead(first, lead)) {
        return {kReplacementCharacter, 1};
    }
    char32_t codePoint = lead.payload;
    unsigned char low = lead.firstLow;
    unsigned char high = lead.firstHigh;
    std::size_t index = 1;
    for (; index <= lead.continuationCount; ++index) {
        if (index >= bytes.size()) {
            return {kReplacementCharacter, index};
        }
        const auto byte = static_cast<unsigned char>(bytes[index]);
        if (byte < low || byte > high) {
            return {kReplacementCharacter, index};
        }
        codePoint = (codePoint << 6) | (byte & 0x3Fu);
        low = 0x80;
        high = 0xBF;
    }
    return {codePoint, index};
}

}  // namespace engine
