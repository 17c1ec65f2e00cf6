/*
 * Brings the game up at launch and carries it through leaving and returning to the foreground.
 * Launch settles the design size, picture set, search paths and language before it builds the
 * first screen, because screens load their files while being created. The parental controls exist
 * from construction but start once a scene is running. Going to the background records whether
 * music played, and coming back acts on that record.
 */
#include "shell/PlayroomApp.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "shell/Language.h"
#include "shell/ParentalControls.h"
#include "shell/ScreenRegistry.h"

using namespace engine;

namespace {
constexpr float kDesignWidth = 1024, kDesignHeight = 768;
constexpr float kHighDefinitionHeight = 1536;
constexpr float kSmallScreenHeight = 640;  // from the 1136 × 640 bound; only the height matters
}  // namespace

PlayroomApp::PlayroomApp(std::string firstScreen, std::optional<bool> lockForThisRun)
    : firstScreen_(std::move(firstScreen)), controls_(std::make_unique<ParentalControls>(lockForThisRun)) {}

// Defined here because the header only forward-declares ParentalControls, and the unique_ptr needs
// the complete type to delete it.
PlayroomApp::~PlayroomApp() = default;

PlayroomApp::PictureSet PlayroomApp::pictureSetForHeight(float height) {
    // Strictly greater: a frame 768 high keeps scale 1, while 769 already gets 1536 / 768 = 2.
    if (height > kDesignHeight) return {"images-ipadhd", kHighDefinitionHeight / kDesignHeight};
    return {"images-ipad", kDesignHeight / kDesignHeight};
}

bool PlayroomApp::applicationDidFinishLaunching() {
    Director& director = Director::instance();
    GLView* view = director.getOpenGLView();
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::ExactFit);

    const Size frame = view->getFrameSize();
    logDebug("frame size: %f x %f", frame.width, frame.height);

    const PictureSet set = pictureSetForHeight(frame.height);
    if (frame.height > kDesignHeight) {
        logDebug("ipadhd detected, %f, largeResource is being loaded", set.contentScale);
    } else if (frame.height > kSmallScreenHeight) {
        logDebug("ipad detected %f, mediumResource is being loaded", frame.height / kDesignHeight);
    } else {
        logDebug("iphone detected: %f, mediumResource is being loaded", set.contentScale);
    }
    director.setContentScaleFactor(set.contentScale);
    FileUtils::instance().setSearchPaths({set.directory, "sounds"});
    // A picture the chosen set lacks comes from the other one, at that set's own scale.
    const PictureSet other = pictureSetForHeight(frame.height > kDesignHeight ? kDesignHeight : kHighDefinitionHeight);
    // A frame 1536 high falls back to images-ipad at scale 1, one 768 high to images-ipadhd at
    // scale 2.
    FileUtils::instance().setFallbackPictures(other.directory, other.contentScale);
    language::startRun();

    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);

    Ptr<Scene> first = ScreenRegistry::create(firstScreen_);
    if (!first) {
        log("no screen named %s; starting with the title", firstScreen_.c_str());
        first = ScreenRegistry::create("IntroScene");
    }
    // An empty scene is the last resort, so the director still has one to run when IntroScene is
    // not registered either.
    director.runWithScene(first ? first : Scene::create());
    controls_->start();
    return true;
}

void PlayroomApp::applicationDidEnterBackground() {
    Director& director = Director::instance();
    director.stopAnimation();
    director.pause();
    AudioEngine& audio = AudioEngine::instance();
    // Read before the pause below, which would otherwise hide that music had been on.
    musicWasPlaying_ = audio.isBackgroundMusicPlaying();
    audio.pauseBackgroundMusic();
    // The app may never come back from the background.
    controls_->keepPlayTime();
}

// The controls are asked about the music only if it was playing; when they answer true, resuming
// it is left to them.
void PlayroomApp::applicationWillEnterForeground() {
    Director& director = Director::instance();
    director.resume();
    director.startAnimation();
    // Music held under the parents' gate or panel waits for it to go.
    if (musicWasPlaying_ && !controls_->takeMusicOnReturn()) AudioEngine::instance().resumeBackgroundMusic();
}
