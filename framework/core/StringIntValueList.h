#pragma once

#include <string>

#include "framework/core/KeyValueList.h"

// Counters by name, in the order the names first came.
class StringIntValueList : public KeyValueList<std::string, int> {
public:
    // Adds `value` to the key's count (a new key starts at `defaultValue`) and returns the new
    // count. With `checkRemovable`, a count that falls to `removeLowFromValue` or below removes
    // the key; the count is returned all the same.
    int Change(const std::string& key, int value, int defaultValue = 0, bool checkRemovable = true,
               int removeLowFromValue = 0) {
        if (!IsContainsKey(key)) {
            Set(key, defaultValue);
        }
        // Wraps around on overflow instead of leaving the result undefined.
        const int changed =
            static_cast<int>(static_cast<unsigned>(value) + static_cast<unsigned>(TryGet(key)));
        Set(key, changed);
        if (checkRemovable && changed <= removeLowFromValue) {
            Remove(key);
        }
        return changed;
    }
};
