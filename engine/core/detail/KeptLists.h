#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

namespace engine {

// Lists worked out from a changing collection and kept, one for each key, until the version of
// the collection they were made at moves on. An entry stays where it is as others are added, so
// a list being walked outlives lists made for other keys during the walk.
template <class Key, class Item>
class KeptLists {
public:
    // The list for `key` as of `version`: `fill` makes it anew, into an emptied list, when the
    // kept one is older or there is none.
    template <class Lookup, class Fill>
    const std::vector<Item>& Get(const Lookup& key, std::uint64_t version, Fill&& fill) {
        auto entry = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& kept) { return kept.key == key; });
        if (entry == entries_.end()) {
            entry = entries_.insert(entries_.end(), {Key(key), version - 1, {}});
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
        Key key;
        std::uint64_t version;
        std::vector<Item> items;
    };
    std::deque<Entry> entries_;
};

}  // namespace engine
