#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "framework/core/JsonMapping.h"

namespace Brix_Framework {

// Small stateless utilities: layout pivots, file size and digest, time stamps, text escapers and
// code-page conversion, MD5, and thin wrappers over the JSON library.
class Extensions {
public:
    // Pivot points, x from left 0 to right 1, y from bottom 0 to top 1.
    static engine::Vector2 Pivot_Center() { return {0.5f, 0.5f}; }
    static engine::Vector2 Pivot_Top() { return {0.5f, 1.0f}; }
    static engine::Vector2 Pivot_Bottom() { return {0.5f, 0.0f}; }
    static engine::Vector2 Pivot_Left() { return {0.0f, 0.5f}; }
    static engine::Vector2 Pivot_Right() { return {1.0f, 0.5f}; }
    static engine::Vector2 Pivot_TopLeft() { return {0.0f, 1.0f}; }
    static engine::Vector2 Pivot_TopRight() { return {1.0f, 1.0f}; }
    static engine::Vector2 Pivot_BottomLeft() { return {0.0f, 0.0f}; }
    static engine::Vector2 Pivot_BottomRight() { return {1.0f, 0.0f}; }

    // Length in bytes of an existing file, opened for reading and writing; a missing or
    // inaccessible file throws std::filesystem::filesystem_error.
    static std::int64_t GetFileLength(const std::filesystem::path& file);

    // Unix time in whole seconds, a half second rounded to the even neighbour.
    static std::int64_t GetTimeStamp();
    static std::int64_t GetTimeStamp(std::chrono::system_clock::time_point at);

    // UTF-8 bytes of the text, and the text of UTF-8 bytes (ill-formed sequences become U+FFFD).
    // Neither adds nor removes a byte-order mark.
    static std::vector<std::uint8_t> GetBytes(std::string_view str);
    static std::string GetString(std::span<const std::uint8_t> byts);

    // Decodes regular-expression escapes (\uXXXX, \xXX, octal, \n, \cX, \. ...). Throws
    // std::invalid_argument on an unknown escape or a backslash at the end.
    static std::string UnicodeToString(std::string_view srcText);
    // "//uXXXX" per UTF-16 code unit; each half of a surrogate pair alone is U+FFFD.
    static std::string StringToUnicode(std::string_view s);
    // "%XX" per UTF-8 byte, upper-case hexadecimal without leading zero.
    static std::string StringToUTF8(std::string_view s);
    // "%xx" per UTF-8 byte, lower-case hexadecimal without leading zero; every byte escaped.
    static std::string UrlEncode(std::string_view str);
    // The text after conversion to GB2312 and back; characters GB2312 lacks come back as "?".
    static std::string utf8_gb2312(std::string_view text);

    // MD5 digests as 32 lower-case hexadecimal digits.
    static std::string GetMD5(std::string_view data);
    // Throws std::runtime_error "Extensions.GetFileMD5() fail, error:<reason>" on any failure.
    static std::string GetFileMD5(const std::filesystem::path& file);

    // JSON: parse and mapping errors are the library's exceptions (nlohmann::json::exception:
    // parse_error, type_error, out_of_range).
    static JsonValue Decode(std::string_view data);
    static std::string Encode(const JsonValue& json);
    // Any value the mapping understands (see BRIX_JSON_MEMBERS), written by member name.
    template <class T>
    static std::string Encode(const T& jsonObj) {
        return json_mapping::Write(jsonObj).dump();
    }
    // A new T whose listed members are set from the JSON members of the same name; JSON members
    // T lacks are ignored, members the JSON lacks keep T's defaults.
    template <class T>
    static T EncodeToObject(std::string_view json) {
        T value{};
        json_mapping::Read(Decode(json), value);
        return value;
    }

    // Sets member `key` of `jsonData` (replacing it, else appending it); returns `jsonData` so
    // that calls chain.
    static JsonValue& AddField(JsonValue& jsonData, std::string_view key, const JsonValue& value);
    static JsonValue& AddField(JsonValue& jsonData, std::string_view key, std::string_view value);
    // A text literal, which would otherwise be ambiguous between text and JSON value.
    static JsonValue& AddField(JsonValue& jsonData, std::string_view key, const char* value) {
        return AddField(jsonData, key, std::string_view(value));
    }
    static JsonValue& AddField(JsonValue& jsonData, std::string_view key, std::int32_t value);
    static JsonValue& AddField(JsonValue& jsonData, std::string_view key, float value);
    static JsonValue& AddField(JsonValue& jsonData, std::string_view key, double value);
    // Only a real bool: a text literal would otherwise convert to bool before std::string_view.
    template <std::same_as<bool> Bool>
    static JsonValue& AddField(JsonValue& jsonData, std::string_view key, Bool value) {
        return SetMember(jsonData, key, JsonValue(value));
    }

private:
    static JsonValue& SetMember(JsonValue& jsonData, std::string_view key, JsonValue value);
};

}  // namespace Brix_Framework
