// The asset worker's wait: it returns only once every job posted so far has run, with what the
// jobs wrote visible to the caller (plain fields here, so ThreadSanitizer sees a missing order).

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/assets/AssetWorker.h"

namespace {

using namespace std::chrono_literals;

struct Written {
    int first = 0;
    int second = 0;
};

struct WaitCase {
    const char* name;
    // Posts the jobs that fill `written`.
    void (*post)(Written& written);
};

const WaitCase kWaitCases[] = {
    {"a slow job",
     [](Written& written) {
         engine::AssetWorker::Instance().Post([&written] {
             std::this_thread::sleep_for(30ms);
             written.first = 1;
             written.second = 2;
         });
     }},
    {"two jobs in a row",
     [](Written& written) {
         engine::AssetWorker::Instance().Post([&written] {
             std::this_thread::sleep_for(30ms);
             written.first = 1;
         });
         engine::AssetWorker::Instance().Post([&written] { written.second = 2; });
     }},
    {"a job that posts the next one as it ends",
     [](Written& written) {
         engine::AssetWorker::Instance().Post([&written] {
             written.first = 1;
             engine::AssetWorker::Instance().Post([&written] {
                 std::this_thread::sleep_for(30ms);
                 written.second = 2;
             });
         });
     }},
};

// Waited for at once (the worker may not have taken the job yet) and a moment later (it is
// under way).
TEST(AssetWorkerTest, WaitingReturnsOnlyOnceEveryPostedJobHasRun) {
    for (const auto pause : {0ms, 5ms}) {
        for (const WaitCase& waitCase : kWaitCases) {
            SCOPED_TRACE(std::string(waitCase.name) + ", waited for after " +
                         std::to_string(pause.count()) + " ms");
            Written written;
            waitCase.post(written);
            std::this_thread::sleep_for(pause);
            engine::AssetWorker::Instance().WaitUntilIdle();
            EXPECT_EQ(written.first, 1);
            EXPECT_EQ(written.second, 2);
        }
    }
}

}  // namespace
