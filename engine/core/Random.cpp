#include "engine/core/Random.h"

#include <cmath>

namespace engine {

std::mt19937_64& Random::Generator() {
    static std::mt19937_64 generator(0x5eed);
    return generator;
}

void Random::InitState(std::uint64_t seed) {
    Generator().seed(seed);
}

float Random::Value() {
    // 24 random bits over 2^24 - 1, so both 0 and 1 can come out.
    constexpr std::uint64_t kSteps = (1u << 24) - 1;
    const std::uint64_t bits = Generator()() >> 40;
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>(kSteps));
}

float Random::Range(float min, float max) {
    return static_cast<float>(min + (static_cast<double>(max) - min) * Value());
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    std::uniform_int_distribution<std::int64_t> distribution(min,
                                                             static_cast<std::int64_t>(max) - 1);
    return static_cast<int>(distribution(Generator()));
}

}  // namespace engine
