#pragma once

// A console reporter that also keeps each benchmark's real time per iteration, so that a suite
// can print the ratios of its pairs as measured in one run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            nanoseconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "<label>: <measured / reference>x (target at most <limit>x)" when both ran.
    void PrintRatio(const std::string& label, const std::string& measured,
                    const std::string& reference, double limit) const {
        const auto m = nanoseconds_.find(measured);
        const auto r = nanoseconds_.find(reference);
        if (m == nanoseconds_.end() || r == nanoseconds_.end() || r->second <= 0) {
            return;
        }
        PrintRatio(label, m->second / r->second, limit);
    }

    // Prints "<label>: <ratio>x (target at most <limit>x)" for a ratio measured some other way.
    static void PrintRatio(const std::string& label, double ratio, double limit) {
        std::printf("%s: %.2fx (target at most %gx)%s\n", label.c_str(), ratio, limit,
                    ratio <= limit ? "" : "  OVER TARGET");
    }

private:
    std::map<std::string, double> nanoseconds_;
};

}  // namespace bench
