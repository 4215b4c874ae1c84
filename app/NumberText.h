#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers as the command line and scripts write them: the whole text is one decimal number.
// NaN, infinity and values outside [low, high] are no answer, so no caller ever runs with a count
// or a time it can never reach.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text, std::int64_t low,
                                             std::int64_t high);
std::optional<double> ParseFiniteNumber(std::string_view text, double low, double high);

// What an option or script argument may be: "a whole number of frames", from `low` to `high`.
struct NumberRule {
    std::string_view what;
    double low = 0;
    double high = 0;
    bool whole = false;
};

std::optional<std::int64_t> ParseWholeNumber(std::string_view text, const NumberRule& rule);
std::optional<double> ParseFiniteNumber(std::string_view text, const NumberRule& rule);

// What is wrong with `text` under `rule` ("expected a number of seconds of 0 or more, got
// 'nan'"), or "" when it is fine. The upper bound is named only to a value that passes it.
std::string CheckNumber(std::string_view text, const NumberRule& rule);
