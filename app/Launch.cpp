/*
 * Puts the content root, renderer, director hooks and per-run overrides into process-wide engine
 * and shell state, then runs native init. Because that state outlives a run, each override is
 * written even when empty. HeadlessSettings redirects the settings directory for its own lifetime,
 * so it must exist before a launch it is meant to shield.
 */
#include "app/Launch.h"

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/platform/Settings.h"
#include "shell/Language.h"
#include "shell/NativeEntry.h"
#include "shell/ParentalControls.h"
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
    // -1 means no override; a given lock becomes 0 or 1.
    playroom_setLockForThisRun(p.lock ? *p.lock : -1);
    language::setForThisRun(p.language);
    playroom_setCanEnd(p.canEnd);
    playroom_setEndRefusedHandler(p.onEndRefused);
    playroom_nativeInit(p.width, p.height);
    if (p.parents) ParentalControls::openPanelThroughGate();
}

void applyFixedSeed(long seed) {
    setFixedRandomSeed(seed);
    // A negative seed wraps round: -1 becomes the largest 64-bit value.
    engine::ParticleSystem::setDefaultSeed(static_cast<uint64_t>(seed));
}

bool applyConfigDirectory() {
    const char* dir = std::getenv("PLAYROOM_CONFIG_DIR");
    if (!dir || dir[0] == '\0') return false;
    engine::Settings::instance().setDirectory(dir);
    return true;
}

HeadlessSettings::HeadlessSettings() : previous_(engine::Settings::instance().directory()) {
    namespace fs = std::filesystem;
    // scratch_ stays empty here, so the destructor deletes nothing.
    if (applyConfigDirectory()) return;
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "playroom-settings-XXXXXX").string();
    if (error || !mkdtemp(pattern.data())) {
        // Saves then fail and every change lasts for this run only.
        engine::log("settings: cannot make a temporary folder; this run saves no settings");
        // /dev/null is no directory, so nothing can be created beneath it.
        engine::Settings::instance().setDirectory("/dev/null/playroom");
        return;
    }
    scratch_ = pattern;
    const fs::path user = fs::path(previous_) / "settings.txt";
    // A missing file leaves `error` clear, so a first-time user causes no log line.
    if (fs::exists(user, error)) fs::copy_file(user, fs::path(scratch_) / "settings.txt", error);
    if (error) engine::log("settings: cannot copy %s; this run starts from the defaults", user.c_str());
    engine::Settings::instance().setDirectory(scratch_);
}

HeadlessSettings::~HeadlessSettings() {
    // Restored before the removal, so the settings never point at a deleted folder.
    engine::Settings::instance().setDirectory(previous_);
    std::error_code error;
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_, error);
}
