// The application delegate: screen adaptation and the first screen at launch, and the music
// rules of going to the background and coming back.
#pragma once

#include <string>

#include "engine/platform/Application.h"

class PlayroomApp : public engine::Application {
public:
    /// The screen launch starts with ("IntroScene" unless told otherwise).
    explicit PlayroomApp(std::string firstScreen = "IntroScene");

    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop, pauses the director and the music, remembering whether it played.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop; resumes the music only if it was playing when we left.
    void applicationWillEnterForeground() override;

    bool musicWasPlaying() const { return musicWasPlaying_; }

    /// The picture directory and content scale factor for a frame `height` pixels high.
    struct PictureSet {
        const char* directory;
        float contentScale;
    };
    static PictureSet pictureSetForHeight(float height);

private:
    std::string firstScreen_;
    bool musicWasPlaying_ = false;
};
