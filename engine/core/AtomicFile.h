#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Replaces files so that a reader (or the next run, after a crash or power cut) finds either the
// old file whole or the new one whole, never a mix or a half-written file.
//
// The bytes go to a temporary file beside the target (TemporaryPathFor), are flushed to the disk,
// and the temporary file is renamed over the target; then the folder is flushed so the rename
// itself survives a crash. A failure at any step leaves the old target untouched, removes what
// was written, and says why. The target's folder must exist: nothing here creates folders.
class AtomicFile {
public:
    // What became of a write or move: empty `error` when the new file is in place, else why not
    // (the step and the system's reason, with the path).
    struct Result {
        std::string error;

        bool Ok() const { return error.empty(); }
        explicit operator bool() const { return Ok(); }
    };

    // Writes `bytes` as the whole new content of `target`.
    static Result Write(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);
    static Result Write(const std::filesystem::path& target, std::string_view text);

    // Moves `written`, a finished file (a download that has been checked, say), over `target` in
    // one step, after flushing it to the disk. `written` must be on the same file system as the
    // target: TemporaryPathFor(target) is the place to write it. On failure the target is
    // untouched and `written` stays where it was, for the caller to keep or remove.
    static Result MoveIntoPlace(const std::filesystem::path& written,
                                const std::filesystem::path& target);

    // The temporary file beside `target` that Write uses: "<target>.partial".
    static std::filesystem::path TemporaryPathFor(const std::filesystem::path& target);
};

}  // namespace engine
