// libFuzzer target for the scene settings (see scene_settings_harness.h). Build with
// -DBEADLOOM_FUZZ=ON and clang; run: build-fuzz/fuzz/fuzz_scene_settings fuzz/corpus/scene_settings

#include "engine/Debug.h"
#include "scene_settings_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetQuiet(true);
        return true;
    }();
    (void)quiet;
    fuzzing::RunSceneSettings(data, size);
    return 0;
}
