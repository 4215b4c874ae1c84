// Prefab JSON from content: whatever the bytes, the loader logs and builds what it can.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/assets/PrefabLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    engine::Engine engine(engine::EngineOptions{.simulatedClock = true});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto prefab =
            engine::PrefabLoader::Parse("Assets/AssetBundles/Fuzz/Fuzz.prefab", text, nullptr)) {
        if (prefab->Root()) {
            engine::Instantiate(*prefab->Root());
        }
    }
    return 0;
}
