// The start-up path both the window and the headless runs take, as a phone shell does it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {
class Renderer;
class Scene;
}  // namespace engine

struct LaunchParams {
    std::string contentRoot;
    std::string firstScreen;   // "" = the title screen
    std::optional<bool> lock;  // for this run; unset: the stored setting
    std::string language;      // for this run; "" = the stored setting, else the locale
    bool canEnd = true;        // false where the platform cannot end the program (a page)
    bool parents = false;      // open the parents' gate, then the panel, at once
    int width = 1024;          // pixels
    int height = 768;          // pixels
    engine::Renderer* renderer = nullptr;
    std::function<void(engine::Scene*, float fade)> onSceneStart;
    std::function<void()> onEnd;
    std::function<void()> onEndRefused;  // a back key would end the program, which cannot end
};

/// Content root, library load, renderer, director hooks, first screen, then native init.
void launchApp(const LaunchParams& params);
/// Makes every generator the app seeds from the clock use `seed` instead.
void applyFixedSeed(long seed);
/// Points the settings at $PLAYROOM_CONFIG_DIR when it is set; true when it was.
bool applyConfigDirectory();

/// For as long as it lives, the settings of a headless run: in $PLAYROOM_CONFIG_DIR when it is
/// set, else in a temporary copy of the user's settings, removed again at the end, so that a
/// scripted run or the monkey never changes what the user set.
class HeadlessSettings {
public:
    HeadlessSettings();
    ~HeadlessSettings();
    HeadlessSettings(const HeadlessSettings&) = delete;
    HeadlessSettings& operator=(const HeadlessSettings&) = delete;

private:
    std::string previous_;  // the settings directory before
    std::string scratch_;   // the temporary copy's directory; "" when none was made
};
