#pragma once

#include "engine/platform/HapticsBackend.h"

namespace engine {

// Feedback with no device: counts what would have been felt, so headless runs can check it.
class NullHaptics final : public HapticsBackend {
public:
    void Selection() override { ++selectionCount_; }
    void Success() override { ++successCount_; }

    int SelectionCount() const { return selectionCount_; }
    int SuccessCount() const { return successCount_; }
    void ResetCounts() { selectionCount_ = successCount_ = 0; }

private:
    int selectionCount_ = 0;
    int successCount_ = 0;
};

}  // namespace engine
