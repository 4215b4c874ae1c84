// The script reader takes files from anyone running the game by hand or in CI: it must reject
// what it cannot read with a message, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScriptRunner runner;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto problem = runner.Parse(text, "fuzz.txt")) {
        // A rejected script keeps no steps, and names the file it came from.
        if (!runner.Steps().empty() || !problem->starts_with("fuzz.txt:")) {
            __builtin_trap();
        }
    }
    return 0;
}
