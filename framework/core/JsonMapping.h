#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Brix_Framework {

// The dynamic JSON value of the framework. Objects keep their members in insertion order, so a
// document written back keeps the order it was read or built in.
using JsonValue = nlohmann::ordered_json;

// Lists a type's members once, for mapping JSON onto it by member name and back:
//
//   struct GameLevelConfig {
//       int level = 0;
//       double ring_out_radius = 0;
//       std::string colum_name;
//       BRIX_JSON_MEMBERS(level, ring_out_radius, colum_name)
//   };
//
// Supported member types: bool, integers, enums, float, double, std::string, JsonValue,
// std::vector of any supported type, and other types that list their members this way.
#define BRIX_JSON_MEMBER(member) mapper(#member, member);
#define BRIX_JSON_MEMBERS(...)                                                   \
    template <class Mapper>                                                      \
    void MapJsonMembers(Mapper& mapper) {                                        \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(BRIX_JSON_MEMBER, __VA_ARGS__)) \
    }                                                                            \
    template <class Mapper>                                                      \
    void MapJsonMembers(Mapper& mapper) const {                                  \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(BRIX_JSON_MEMBER, __VA_ARGS__)) \
    }

namespace json_mapping {

class MemberReader;
class MemberWriter;

template <class T>
concept Mapped = requires(T& value, const T& constValue, MemberReader& reader,
                          MemberWriter& writer) {
    value.MapJsonMembers(reader);
    constValue.MapJsonMembers(writer);
};

template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool>;

template <class T>
inline constexpr bool kIsVector = false;
template <class T>
inline constexpr bool kIsVector<std::vector<T>> = true;

[[noreturn]] inline void ThrowTypeError(const JsonValue& json, const char* expected) {
    throw JsonValue::type_error::create(
        302, std::string("type must be ") + expected + ", but is " + json.type_name(), &json);
}

[[noreturn]] inline void ThrowOverflow(const JsonValue& json) {
    throw JsonValue::out_of_range::create(406, "number " + json.dump() + " does not fit the member",
                                          &json);
}

// A number given for an integer member must fit it: the library would wrap or, for a real
// number, convert with undefined behaviour.
template <Integer I>
bool FitsInteger(const JsonValue& json) {
    if (json.is_number_unsigned()) {
        return std::in_range<I>(json.get<std::uint64_t>());
    }
    if (json.is_number_integer()) {
        return std::in_range<I>(json.get<std::int64_t>());
    }
    if (json.is_number_float()) {
        const double value = json.get<double>();
        const double limit = std::ldexp(1.0, std::numeric_limits<I>::digits);
        const double lowest = std::is_signed_v<I> ? -limit : 0.0;
        return std::trunc(value) >= lowest && value < limit;
    }
    return true;  // not a number: the library reports the type mismatch
}

template <class T>
void Read(const JsonValue& json, T& value);

class MemberReader {
public:
    explicit MemberReader(const JsonValue& object) : object_(object) {}

    // A member the JSON lacks keeps the value it has.
    template <class T>
    void operator()(const char* name, T& value) {
        if (auto found = object_.find(name); found != object_.end()) {
            Read(*found, value);
        }
    }

private:
    const JsonValue& object_;
};

template <class T>
void Read(const JsonValue& json, T& value) {
    if constexpr (Mapped<T>) {
        if (!json.is_object()) {
            ThrowTypeError(json, "object");
        }
        MemberReader reader(json);
        value.MapJsonMembers(reader);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        Read(json, raw);
        value = static_cast<T>(raw);
    } else if constexpr (Integer<T>) {
        if (!FitsInteger<T>(json)) {
            ThrowOverflow(json);
        }
        value = json.get<T>();
    } else if constexpr (kIsVector<T>) {
        if (!json.is_array()) {
            ThrowTypeError(json, "array");
        }
        T list(json.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            typename T::value_type element{};
            Read(json[i], element);
            list[i] = std::move(element);
        }
        value = std::move(list);
    } else if constexpr (std::same_as<T, JsonValue>) {
        value = json;
    } else if constexpr (std::floating_point<T>) {
        // The library's reader only holds finite numbers; a narrower member must hold it too.
        const double number = json.get<double>();
        if (std::abs(number) > static_cast<double>(std::numeric_limits<T>::max())) {
            ThrowOverflow(json);
        }
        value = static_cast<T>(number);
    } else {
        static_assert(
            std::same_as<T, bool> || std::floating_point<T> || std::same_as<T, std::string>,
            "member type cannot be mapped from JSON");
        value = json.get<T>();
    }
}

template <class T>
JsonValue Write(const T& value);

class MemberWriter {
public:
    explicit MemberWriter(JsonValue& object) : object_(object) {}

    template <class T>
    void operator()(const char* name, const T& value) {
        object_[name] = Write(value);
    }

private:
    JsonValue& object_;
};

template <class T>
JsonValue Write(const T& value) {
    if constexpr (Mapped<T>) {
        JsonValue object = JsonValue::object();
        MemberWriter writer(object);
        value.MapJsonMembers(writer);
        return object;
    } else if constexpr (std::is_enum_v<T>) {
        return JsonValue(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (kIsVector<T>) {
        JsonValue array = JsonValue::array();
        for (const auto& element : value) {
            array.push_back(Write(element));
        }
        return array;
    } else {
        // Anything else the library itself can write (numbers, text, maps, JSON values).
        return JsonValue(value);
    }
}

}  // namespace json_mapping
}  // namespace Brix_Framework
