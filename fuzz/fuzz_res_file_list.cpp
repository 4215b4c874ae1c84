// The resource list, as stored and as the server sends it: every entry it keeps has a safe name
// and a size, and the list written from them reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "framework/res/ResFileList.h"

using Brix_Framework::ResFileList;

namespace {

void Check(const ResFileList::Entries& entries) {
    for (const auto& [name, entry] : entries) {
        if (name != entry.resName || !ResFileList::IsSafeName(name) || entry.resSize < 0 ||
            entry.resMD5.empty()) {
            std::abort();
        }
    }
    std::vector<std::string> problems;
    if (ResFileList::ParseLocal(ResFileList::Write(entries), problems) != entries ||
        !problems.empty()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    Check(ResFileList::ParseLocal(text, problems));
    Check(ResFileList::ParseServer(text, problems));
    return 0;
}
