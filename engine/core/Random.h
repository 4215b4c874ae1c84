#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one seedable uniform generator of a run.
class Random {
public:
    static void InitState(std::uint64_t seed);
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform in [min, max), the upper end excluded; returns min when max <= min.
    static int Range(int min, int max);
    // Uniform in [0, 1].
    static float Value();

private:
    static std::mt19937_64& Generator();
};

}  // namespace engine
