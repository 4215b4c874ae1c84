#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace engine::detail {

// While alive, whatever writes to the process's stderr goes nowhere. Sound libraries print their
// own complaints there while a device is being looked for; the engine reports the outcome itself.
class MutedStderr {
public:
    MutedStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && nowhere >= 0) {
            dup2(nowhere, STDERR_FILENO);
        }
        if (nowhere >= 0) {
            close(nowhere);
        }
    }
    ~MutedStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    MutedStderr(const MutedStderr&) = delete;
    MutedStderr& operator=(const MutedStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace engine::detail
