#include "engine/assets/detail/JsonValues.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine::json_values {

namespace {

// N numbers from an array of exactly N, or from an object with the given member names
// (members left out keep what `out` held).
template <std::size_t N>
bool ReadNumbers(const nlohmann::json& value, const std::array<const char*, N>& names,
                 std::array<float, N>& out) {
    if (value.is_array()) {
        if (value.size() != N) {
            return false;
        }
        for (std::size_t i = 0; i < N; ++i) {
            if (!Read(value[i], out[i])) {
                return false;
            }
        }
        return true;
    }
    if (!value.is_object()) {
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (const auto it = value.find(names[i]); it != value.end() && !Read(*it, out[i])) {
            return false;
        }
    }
    return true;
}

bool ReadHexColor(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    std::array<float, 4> channels{0, 0, 0, 1};
    const std::size_t count = (text.size() - 1) / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string pair = text.substr(1 + 2 * i, 2);
        char* end = nullptr;
        const long byte = std::strtol(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2 || pair[0] == '-' || pair[0] == '+') {
            return false;
        }
        channels[i] = static_cast<float>(byte) / 255.0f;
    }
    out = Color{channels[0], channels[1], channels[2], channels[3]};
    return true;
}

}  // namespace

bool Read(const nlohmann::json& value, bool& out) {
    if (!value.is_boolean()) {
        return false;
    }
    out = value.get<bool>();
    return true;
}

bool Read(const nlohmann::json& value, int& out) {
    if (value.is_number_integer()) {
        const auto wide = value.get<std::int64_t>();
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
            return false;
        }
        out = static_cast<int>(wide);
        return true;
    }
    if (value.is_number_unsigned()) {
        const auto wide = value.get<std::uint64_t>();
        if (wide > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return false;
        }
        out = static_cast<int>(wide);
        return true;
    }
    return false;
}

bool Read(const nlohmann::json& value, float& out) {
    if (!value.is_number()) {
        return false;
    }
    const double wide = value.get<double>();
    if (!std::isfinite(wide) || std::abs(wide) > std::numeric_limits<float>::max()) {
        return false;
    }
    out = static_cast<float>(wide);
    return true;
}

bool Read(const nlohmann::json& value, std::string& out) {
    if (!value.is_string()) {
        return false;
    }
    out = value.get<std::string>();
    return true;
}

bool Read(const nlohmann::json& value, Vector2& out) {
    std::array<float, 2> n{out.x, out.y};
    if (!ReadNumbers<2>(value, {"x", "y"}, n)) {
        return false;
    }
    out = Vector2(n[0], n[1]);
    return true;
}

bool Read(const nlohmann::json& value, Vector3& out) {
    std::array<float, 3> n{out.x, out.y, out.z};
    if (!ReadNumbers<3>(value, {"x", "y", "z"}, n)) {
        return false;
    }
    out = Vector3(n[0], n[1], n[2]);
    return true;
}

bool Read(const nlohmann::json& value, Vector4& out) {
    std::array<float, 4> n{out.x, out.y, out.z, out.w};
    if (!ReadNumbers<4>(value, {"x", "y", "z", "w"}, n)) {
        return false;
    }
    out = Vector4(n[0], n[1], n[2], n[3]);
    return true;
}

bool Read(const nlohmann::json& value, Quaternion& out) {
    if (value.is_array() && value.size() == 3) {
        Vector3 degrees(0);
        if (!Read(value, degrees)) {
            return false;
        }
        out = math::FromEuler(degrees);
        return true;
    }
    std::array<float, 4> n{out.x, out.y, out.z, out.w};
    if (!ReadNumbers<4>(value, {"x", "y", "z", "w"}, n)) {
        return false;
    }
    out = Quaternion(n[3], n[0], n[1], n[2]);
    return true;
}

bool Read(const nlohmann::json& value, Color& out) {
    if (value.is_string()) {
        return ReadHexColor(value.get<std::string>(), out);
    }
    if (value.is_array() && value.size() == 3) {
        std::array<float, 3> n{};
        if (!ReadNumbers<3>(value, {"r", "g", "b"}, n)) {
            return false;
        }
        out = Color{n[0], n[1], n[2], 1.0f};
        return true;
    }
    std::array<float, 4> n{out.r, out.g, out.b, out.a};
    if (!ReadNumbers<4>(value, {"r", "g", "b", "a"}, n)) {
        return false;
    }
    out = Color{n[0], n[1], n[2], n[3]};
    return true;
}

}  // namespace engine::json_values
