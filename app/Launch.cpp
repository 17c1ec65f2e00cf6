#include "app/Launch.h"

#include <cstdint>
#include <cstdlib>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/platform/Settings.h"
#include "shell/NativeEntry.h"
#include "shell/Random.h"

void launchApp(const LaunchParams& p) {
    engine::FileUtils::instance().setContentRoot(p.contentRoot);
    playroom_onLoad(nullptr, nullptr);
    engine::Director& director = engine::Director::instance();
    director.setRenderer(p.renderer);
    director.setSceneStartHandler(p.onSceneStart);
    director.setEndHandler(p.onEnd);
    // Always set: a null name restores the title after an earlier run in this process chose another.
    playroom_setFirstScreen(p.firstScreen.empty() ? nullptr : p.firstScreen.c_str());
    playroom_nativeInit(p.width, p.height);
}

void applyFixedSeed(long seed) {
    setFixedRandomSeed(seed);
    engine::ParticleSystem::setDefaultSeed(static_cast<uint64_t>(seed));
}

void applyConfigDirectory() {
    if (const char* dir = std::getenv("PLAYROOM_CONFIG_DIR"); dir && dir[0] != '\0') {
        engine::Settings::instance().setDirectory(dir);
    }
}
