#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Lists worked out from a changing collection and kept, one for each key, until the version of
// the collection they were made at moves on. An entry stays where it is as others are added, so
// a list being walked outlives lists made for other keys during the walk; the keys sit side by
// side apart from the lists, so finding one looks at nothing else.
template <class Key, class Item>
class KeptLists {
public:
    // The list for `key` as of `version`: `fill` makes it anew, into an emptied list, when the
    // kept one is older or there is none.
    template <class Lookup, class Fill>
    const std::vector<Item>& Get(const Lookup& key, std::uint64_t version, Fill&& fill) {
        const auto found = std::find_if(keys_.begin(), keys_.end(),
                                        [&](const KeySlot& kept) { return kept.key == key; });
        Entry* entry = nullptr;
        if (found == keys_.end()) {
            entry = entries_.emplace_back(std::make_unique<Entry>(Entry{version - 1, {}})).get();
            keys_.push_back(KeySlot{Key(key), entry});
        } else {
            entry = found->entry;
        }
        if (entry->version != version) {
            entry->version = version;
            entry->items.clear();
            fill(entry->items);
        }
        return entry->items;
    }

private:
    struct Entry {
        std::uint64_t version;
        std::vector<Item> items;
    };
    // A key with its entry at hand: a lookup reads the keys and then the one entry it found.
    struct KeySlot {
        Key key;
        Entry* entry;
    };
    std::vector<KeySlot> keys_;
    std::vector<std::unique_ptr<Entry>> entries_;  // owns what keys_ points at
};

}  // namespace engine
