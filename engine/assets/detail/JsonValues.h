#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine::json_values {

// Content writes vectors as arrays ([x, y, z]) or objects ({"x": .., "y": ..}), quaternions as
// [x, y, z, w] or as three Euler angles in degrees, and colours as [r, g, b(, a)], objects or
// "#RRGGBB(AA)". Each reader leaves `out` alone and returns false on anything else.
bool Read(const nlohmann::json& value, bool& out);
bool Read(const nlohmann::json& value, int& out);
bool Read(const nlohmann::json& value, float& out);
bool Read(const nlohmann::json& value, std::string& out);
bool Read(const nlohmann::json& value, Vector2& out);
bool Read(const nlohmann::json& value, Vector3& out);
bool Read(const nlohmann::json& value, Vector4& out);
bool Read(const nlohmann::json& value, Quaternion& out);
bool Read(const nlohmann::json& value, Color& out);

}  // namespace engine::json_values
