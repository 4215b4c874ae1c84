#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/Debug.h"

namespace engine {
namespace {

std::string Failure(std::string_view step, const std::filesystem::path& path, int error) {
    return std::string(step) + " \"" + path.string() + "\": " + std::strerror(error);
}

// Closes on every path out; Close() reports the close's own failure, which for some file
// systems is where a failed write first shows.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // The error number of the close, 0 when it went well.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// The error number of the first failing write, 0 when every byte went out.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return 0;
}

// Why it failed, empty when `bytes` are in `path` and on the disk.
std::string WriteAndFlush(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.IsOpen()) {
        return Failure("cannot create", path, errno);
    }
    if (const int error = WriteAll(file.Get(), bytes)) {
        return Failure("cannot write", path, error);
    }
    if (::fsync(file.Get()) != 0) {
        return Failure("cannot flush", path, errno);
    }
    if (const int error = file.Close()) {
        return Failure("cannot close", path, error);
    }
    return {};
}

// Why it failed, empty when `path` is on the disk.
std::string Flush(const std::filesystem::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) {
        return Failure("cannot open", path, errno);
    }
    if (::fsync(file.Get()) != 0) {
        return Failure("cannot flush", path, errno);
    }
    return {};
}

// The rename is durable only once the folder holding the entry is on the disk too. By then the
// new file is in place, so a failure here is only logged.
void FlushFolderOf(const std::filesystem::path& target) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.IsOpen() || ::fsync(directory.Get()) != 0) {
        Debug::LogWarning("AtomicFile: " + Failure("cannot flush the folder", folder, errno));
    }
}

std::string Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return Failure("cannot rename \"" + from.string() + "\" over", to, errno);
    }
    FlushFolderOf(to);
    return {};
}

}  // namespace

AtomicFile::Result AtomicFile::Write(const std::filesystem::path& target,
                                     std::span<const std::uint8_t> bytes) {
    const std::filesystem::path partial = TemporaryPathFor(target);
    std::string error = WriteAndFlush(partial, bytes);
    if (error.empty()) {
        error = Rename(partial, target);
    }
    if (!error.empty()) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
    }
    return {std::move(error)};
}

AtomicFile::Result AtomicFile::Write(const std::filesystem::path& target, std::string_view text) {
    return Write(target,
                 std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

AtomicFile::Result AtomicFile::MoveIntoPlace(const std::filesystem::path& written,
                                             const std::filesystem::path& target) {
    std::string error = Flush(written);
    if (error.empty()) {
        error = Rename(written, target);
    }
    return {std::move(error)};
}

std::filesystem::path AtomicFile::TemporaryPathFor(const std::filesystem::path& target) {
    std::filesystem::path partial = target;
    partial += ".partial";
    return partial;
}

}  // namespace engine
