#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace KeyValueListDetail {
// Key types that can hold none: pointers, shared pointers and optionals.
template <class T>
struct IsNullable : std::is_pointer<T> {};
template <class T>
struct IsNullable<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsNullable<std::optional<T>> : std::true_type {};
}  // namespace KeyValueListDetail

// An insertion-ordered map kept as two parallel lists, keys and values, searched linearly: for
// small maps where the order of entries matters. Lookups also work by position and by value, and
// changes report the value they replaced or removed.
//
// "Default" below is V{} (none for pointers, 0 for numbers). Both lists exist or neither does
// (after Purge), and they are equally long with distinct keys as long as entries come in only
// through Put and the indexer. Clone from two lists and direct assignment of Keys or Values can
// break that: then a key without a value reads the default, and storing under it gives it one.
template <class K, class V>
class KeyValueList {
public:
    using KeyList = std::vector<K>;
    using ValueList = std::vector<V>;

    // The keys in insertion order, and their values: (*Values)[i] belongs to (*Keys)[i].
    std::optional<KeyList> Keys;
    std::optional<ValueList> Values;
    // The capacity the key list had when Init made it; informational.
    int Capacity = 0;

    KeyValueList() { Init(0); }
    virtual ~KeyValueList() = default;

    // Fresh empty lists, made with room for `capacity` entries when it is above 0.
    void Init(int capacity = 0) {
        Clear();
        Keys.emplace();
        Values.emplace();
        if (capacity > 0) {
            Keys->reserve(static_cast<std::size_t>(capacity));
            Values->reserve(static_cast<std::size_t>(capacity));
        }
        Capacity = static_cast<int>(Keys->capacity());
    }
    void Reinit(int capacity = 0) { Init(capacity); }

    // Takes copies of the two lists as they are; their lengths are not compared.
    void Clone(const KeyList& keys, const ValueList& values) {
        Clear();
        Keys = keys;
        Values = values;
    }
    // Writes every entry of this list, in order, into `target` through the indexer; a target of
    // none is made first. With `isClear` this list is emptied afterwards.
    void Clone(std::shared_ptr<KeyValueList>& target, bool isClear = false) {
        if (!target) {
            target = std::make_shared<KeyValueList>();
        }
        for (std::size_t i = 0; i < EntryCount(); ++i) {
            target->Set((*Keys)[i], ValueAt(i));
        }
        if (isClear) {
            Clear();
        }
    }
    // Replaces the entries by those of `map`, in its order; none changes nothing. A map put into
    // itself is cleared first, so it ends empty.
    void PutAll(const KeyValueList* map) {
        if (!map) {
            return;
        }
        Clear();
        for (std::size_t i = 0; map->Keys && i < map->Keys->size(); ++i) {
            const K key = (*map->Keys)[i];
            Put(key, map->TryGet(key));
        }
    }

    void Clear(bool isTrimExcess = false) {
        if (Keys) {
            Keys->clear();
        }
        if (Values) {
            Values->clear();
        }
        if (isTrimExcess) {
            TrimExcess();
        }
    }
    void Dispose() { Clear(); }
    void Revert() { Clear(); }
    // Drops both lists; the next Init or indexer assignment makes new ones.
    void Purge() {
        Values.reset();
        Keys.reset();
    }
    void TrimExcess() {
        if (Keys) {
            Keys->shrink_to_fit();
        }
        if (Values) {
            Values->shrink_to_fit();
        }
    }

    int Size() const { return Keys ? static_cast<int>(Keys->size()) : 0; }
    bool IsEmpty() const { return Size() <= 0; }
    bool CheckValid() const { return Keys && Values; }

    // Index of the first equal key, -1 when there is none.
    int KeyIndex(const K& target) const { return IndexIn(Keys, target); }
    int ValueIndex(const V& target) const { return IndexIn(Values, target); }
    bool IsContainsKey(const K& key) const { return KeyIndex(key) != -1; }
    bool IsContainsValue(const V& value) const { return ValueIndex(value) != -1; }

    // The key of the first entry holding `value`; the key's default when none does.
    K GetKey(const V& value) const {
        const int index = ValueIndex(value);
        if (!Keys || index < 0 || index >= Size()) {
            return K{};
        }
        return (*Keys)[static_cast<std::size_t>(index)];
    }
    // The key's value, default when absent; with `isDelete` the entry goes as well.
    V GetValue(const K& key, bool isDelete = false) {
        if (!CheckValid() || !IsContainsKey(key)) {
            return V{};
        }
        return isDelete ? Remove(key) : TryGet(key);
    }
    // GetValue of the key at `index`; default for an index outside 0..Size()-1.
    V GetValueByIndex(int index, bool isDelete = false) {
        if (!CheckValid() || index < 0 || index >= Size()) {
            return V{};
        }
        return GetValue((*Keys)[static_cast<std::size_t>(index)], isDelete);
    }
    V TryGet(const K& key) const {
        const int index = KeyIndex(key);
        return index < 0 ? V{} : ValueAt(static_cast<std::size_t>(index));
    }

    // list[key] reads like TryGet; list[key] = value stores like Set.
    class Entry {
    public:
        Entry(KeyValueList& list, K key) : list_(list), key_(std::move(key)) {}
        Entry& operator=(V value) {
            list_.Set(key_, std::move(value));
            return *this;
        }
        operator V() const { return list_.TryGet(key_); }

    private:
        KeyValueList& list_;
        K key_;
    };
    Entry operator[](const K& key) { return Entry(*this, key); }
    V operator[](const K& key) const { return TryGet(key); }

    // The indexer's assignment: new lists first when there is no value list, then Put.
    void Set(const K& key, V value) {
        if (!Values) {
            Init(0);
        }
        Put(key, std::move(value));
    }
    // Appends a new key (returning the default) or replaces the value of an existing one in
    // place (returning the value it had).
    V Put(const K& key, V value) {
        EnsureLists();
        const int index = KeyIndex(key);
        if (index < 0) {
            Values->push_back(std::move(value));
            Keys->push_back(key);
            return V{};
        }
        V& slot = ValueSlot(static_cast<std::size_t>(index));
        return std::exchange(slot, std::move(value));
    }
    // Removes the key and its value and returns the value; default, and no change, for a key of
    // none or one that is absent.
    V Remove(const K& key) {
        const int index = IsNone(key) ? -1 : KeyIndex(key);
        if (index < 0) {
            return V{};
        }
        const auto at = static_cast<std::size_t>(index);
        V removed = ValueAt(at);
        Keys->erase(Keys->begin() + index);
        if (Values && at < Values->size()) {
            Values->erase(Values->begin() + index);
        }
        return removed;
    }

private:
    template <class T>
    static int IndexIn(const std::optional<std::vector<T>>& list, const T& target) {
        if (!list) {
            return -1;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i] == target) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    static bool IsNone(const K& key) {
        if constexpr (KeyValueListDetail::IsNullable<K>::value) {
            return !key;
        } else {
            return false;
        }
    }
    // Entries that have a key; their values may be missing after Clone or direct assignment.
    std::size_t EntryCount() const { return Keys ? Keys->size() : 0; }
    V ValueAt(std::size_t index) const {
        return Values && index < Values->size() ? (*Values)[index] : V{};
    }
    V& ValueSlot(std::size_t index) {
        if (Values->size() <= index) {
            Values->resize(index + 1);
        }
        return (*Values)[index];
    }
    void EnsureLists() {
        if (!Keys) {
            Keys.emplace();
        }
        if (!Values) {
            Values.emplace();
        }
    }
};
