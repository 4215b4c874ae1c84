#include "engine/assets/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>

namespace engine {

namespace {

std::string ErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

}  // namespace

ZipArchive::ZipArchive(zip* handle, std::vector<std::uint8_t> bytes, std::uint64_t size)
    : handle_(handle), bytes_(std::move(bytes)), size_(size) {
    ReadDirectory();
}

ZipArchive::~ZipArchive() {
    zip_discard(handle_);
}

std::unique_ptr<ZipArchive> ZipArchive::OpenFile(const std::string& path, std::string& error) {
    int code = 0;
    zip* handle = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!handle) {
        error = path + ": " + ErrorText(code);
        return nullptr;
    }
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    return std::unique_ptr<ZipArchive>(new ZipArchive(handle, {}, sizeError ? 0 : size));
}

std::unique_ptr<ZipArchive> ZipArchive::OpenBytes(std::vector<std::uint8_t> bytes,
                                                  std::string& error) {
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
    zip* handle =
        source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError) : nullptr;
    if (!handle) {
        error = zip_error_strerror(&zipError);
        if (source) {
            zip_source_free(source);
        }
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip_error_fini(&zipError);
    // The source points into `bytes`; moving the vector keeps its buffer where it is.
    const std::uint64_t size = bytes.size();
    return std::unique_ptr<ZipArchive>(new ZipArchive(handle, std::move(bytes), size));
}

void ZipArchive::ReadDirectory() {
    int length = 0;
    if (const char* comment = zip_get_archive_comment(handle_, &length, ZIP_FL_ENC_RAW)) {
        comment_.assign(comment, static_cast<std::size_t>(std::max(length, 0)));
    }
    const zip_int64_t count = zip_get_num_entries(handle_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(handle_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (name && *name && name[std::char_traits<char>::length(name) - 1] != '/') {
            names_.emplace_back(name);
        }
    }
}

bool ZipArchive::Contains(std::string_view name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

std::optional<std::vector<std::uint8_t>> ZipArchive::Read(std::string_view name,
                                                          std::string& error) const {
    const std::string entry(name);
    std::lock_guard lock(mutex_);
    const zip_int64_t index = zip_name_locate(handle_, entry.c_str(), ZIP_FL_ENC_GUESS);
    if (index < 0) {
        error = "no entry " + entry;
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(handle_, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        error = entry + ": " + zip_strerror(handle_);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[64 * 1024];
    zip_int64_t got = 0;
    // Read to the end rather than trusting the recorded size: the CRC is checked only there.
    // (No zip_stat first: it converts the entry's time stamp, which costs more than the read.)
    while ((got = zip_fread(file, chunk, sizeof chunk)) > 0) {
        if (bytes.size() + static_cast<std::uint64_t>(got) > kMaxEntryBytes) {
            got = -1;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    if (got < 0) {
        error = entry + ": damaged entry (" + zip_file_strerror(file) + ")";
        zip_fclose(file);
        return std::nullopt;
    }
    zip_fclose(file);
    return bytes;
}

}  // namespace engine
