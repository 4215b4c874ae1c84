// An archive file as it lies on disk: opened or refused, every entry read or refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto archive =
        engine::ZipArchive::OpenBytes(std::vector<std::uint8_t>(data, data + size), error);
    if (archive) {
        for (const std::string& name : archive->EntryNames()) {
            archive->Read(name, error);
        }
    }
    return 0;
}
