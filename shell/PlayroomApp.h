// The application delegate: screen adaptation and the first screen at launch, and the music
// rules of going to the background and coming back.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/platform/Application.h"

class ParentalControls;

class PlayroomApp : public engine::Application {
public:
    /// The screen launch starts with ("IntroScene" unless told otherwise); `lockForThisRun`
    /// stands in for the stored lock setting in this run.
    explicit PlayroomApp(std::string firstScreen = "IntroScene", std::optional<bool> lockForThisRun = {});
    ~PlayroomApp() override;

    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop, pauses the director and the music, remembering whether it played.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop; resumes the music only if it was playing when we left.
    void applicationWillEnterForeground() override;

    bool musicWasPlaying() const { return musicWasPlaying_; }
    /// The lock, the parents' gate and panel and the play-time limit of this run.
    ParentalControls* parentalControls() const { return controls_.get(); }

    /// The picture directory and content scale factor for a frame `height` pixels high.
    struct PictureSet {
        const char* directory;
        float contentScale;
    };
    static PictureSet pictureSetForHeight(float height);

private:
    std::string firstScreen_;
    bool musicWasPlaying_ = false;
    std::unique_ptr<ParentalControls> controls_;
};
