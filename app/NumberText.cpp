#include "app/NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

template <class Number>
std::optional<Number> ParseAll(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string Written(double value) {
    const auto whole = static_cast<std::int64_t>(value);
    return static_cast<double>(whole) == value ? std::to_string(whole) : std::to_string(value);
}

}  // namespace

std::optional<std::int64_t> ParseWholeNumber(std::string_view text, std::int64_t low,
                                             std::int64_t high) {
    const auto value = ParseAll<std::int64_t>(text);
    return value && *value >= low && *value <= high ? value : std::nullopt;
}

std::optional<double> ParseFiniteNumber(std::string_view text, double low, double high) {
    const auto value = ParseAll<double>(text);
    return value && std::isfinite(*value) && *value >= low && *value <= high ? value : std::nullopt;
}

std::optional<std::int64_t> ParseWholeNumber(std::string_view text, const NumberRule& rule) {
    return ParseWholeNumber(text, static_cast<std::int64_t>(rule.low),
                            static_cast<std::int64_t>(rule.high));
}

std::optional<double> ParseFiniteNumber(std::string_view text, const NumberRule& rule) {
    return ParseFiniteNumber(text, rule.low, rule.high);
}

std::string CheckNumber(std::string_view text, const NumberRule& rule) {
    const bool passes = rule.whole ? ParseWholeNumber(text, rule).has_value()
                                   : ParseFiniteNumber(text, rule).has_value();
    if (passes) {
        return "";
    }
    const auto value = ParseAll<double>(text);
    const bool tooBig = value && std::isfinite(*value) && *value > rule.high;
    const std::string range =
        tooBig ? "of at most " + Written(rule.high) : "of " + Written(rule.low) + " or more";
    return "expected " + std::string(rule.what) + " " + range + ", got '" + std::string(text) + "'";
}
