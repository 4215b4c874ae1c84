#pragma once

#include <chrono>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// The one source of time for a run: real in a window, simulated when headless.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock started.
    virtual double Now() const = 0;
    // Called once at the start of every frame; a simulated clock moves on by its step here.
    virtual void BeginFrame() {}
};

class SteadyClock final : public Clock {
public:
    SteadyClock() : start_(std::chrono::steady_clock::now()) {}
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// Advances by a fixed step per frame, as fast as the machine runs the frames.
class SimulatedClock final : public Clock {
public:
    explicit SimulatedClock(double step = 1.0 / 60.0) : step_(step) {}
    double Now() const override { return now_; }
    void BeginFrame() override { now_ += step_; }
    void Advance(double seconds) { now_ += seconds; }
    double Step() const { return step_; }

private:
    double step_;
    double now_ = 0;
};

// Real time, read once as each frame starts and held all frame long: a recording keeps each
// frame's reading, and a replay gives back the very same ones. Reads 0 until the first frame.
class FrameSteadyClock final : public Clock {
public:
    double Now() const override { return now_; }
    void BeginFrame() override { now_ = steady_.Now(); }

private:
    SteadyClock steady_;
    double now_ = 0;
};

// The readings of a recorded run, one a frame; past the last one, time goes on by `step` a frame.
class PlaybackClock final : public Clock {
public:
    explicit PlaybackClock(std::vector<double> readings, double step = 1.0 / 60.0)
        : readings_(std::move(readings)), step_(step) {}
    double Now() const override { return now_; }
    void BeginFrame() override {
        now_ = next_ < readings_.size() ? readings_[next_++] : now_ + step_;
    }

private:
    std::vector<double> readings_;
    double step_;
    std::size_t next_ = 0;
    double now_ = 0;
};

}  // namespace engine
