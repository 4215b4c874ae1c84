#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetSource.h"

struct zip;

namespace engine {

// A read-only zip file (libzip). Entry reads may come from any thread; they take turns, because
// one libzip handle serves one reader at a time.
class ZipArchive final : public AssetSource {
public:
    // Null, with the reason in `error`, when the file is missing or not a zip archive.
    static std::unique_ptr<ZipArchive> OpenFile(const std::string& path, std::string& error);
    static std::unique_ptr<ZipArchive> OpenBytes(std::vector<std::uint8_t> bytes,
                                                 std::string& error);
    ~ZipArchive() override;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The archive comment, empty when there is none.
    const std::string& Comment() const { return comment_; }
    // Entry names in archive order, folders left out.
    const std::vector<std::string>& EntryNames() const { return names_; }
    bool Contains(std::string_view name) const override;
    // The inflated bytes of one entry; none when it is missing, damaged or implausibly large.
    std::optional<std::vector<std::uint8_t>> Read(std::string_view name,
                                                  std::string& error) const override;

    // The archive's own size: its bytes in memory, or its file's size.
    std::uint64_t SizeBytes() const { return size_; }

    // Refuses entries that would inflate beyond this (a damaged or hostile archive).
    static constexpr std::uint64_t kMaxEntryBytes = 256ull << 20;

private:
    ZipArchive(zip* handle, std::vector<std::uint8_t> bytes, std::uint64_t size);
    void ReadDirectory();

    zip* handle_;
    std::vector<std::uint8_t> bytes_;  // backing store of an archive opened from memory
    std::uint64_t size_;
    std::string comment_;
    std::vector<std::string> names_;
    mutable std::mutex mutex_;
};

}  // namespace engine
