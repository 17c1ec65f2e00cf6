/*
 * Runs the show around a tune. startPlaying starts the music and the looping actions; pausePlaying
 * and stopPlaying change playStatus and leave the rest to haltShow; update calls stopPlaying once
 * the music has ended by itself. The light box display also serves as the timer for the top
 * lights: the delayed setTopLight runs as an action on it, so putting a new number or the face
 * there cancels the delay. topLightMode is kept when the show halts, and the next step counts on
 * from it.
 */
#include "engine/actions/Animation.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene06/Scene06.h"
#include "rooms/Scene06/Scene06Band.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/FrameAnimation.h"

using namespace engine;
using namespace scene06;

namespace {

constexpr float kBacklightFadeSeconds = 0.2f;
constexpr float kFirstLightDelaySeconds = 8.9f;  // after a tune starts, the top lights come on
constexpr float kBeamStepSeconds = 0.7f;
// Off and the four patterns; setTopLight wraps around at this count.
constexpr int kTopLightModes = 5;

// Makes a new Animate on each call, so one shared animation can run on several nodes at once, as
// on the toys' faces.
Ptr<RepeatForever> forever(Animation* animation) { return RepeatForever::create(Animate::create(animation)); }

// Takes no time. Put first in a pattern, it clears the slant that a swing stopped halfway has left
// on the beam.
Ptr<CallFuncN> instantSkewX(float degrees) {
    return CallFuncN::create([degrees](Node* node) { node->setSkewX(degrees); });
}

Ptr<CallFuncN> instantOpacity(uint8_t opacity) {
    return CallFuncN::create([opacity](Node* node) { node->setOpacity(opacity); });
}

void fadeLitBacklights(const std::vector<Ptr<Sprite>>& backlights, bool in) {
    for (const Ptr<Sprite>& backlight : backlights) {
        Node* lit = backlight->getChildByTag(Scene06::kBacklightOnTag);
        if (in)
            lit->runAction(FadeIn::create(kBacklightFadeSeconds));
        else
            lit->runAction(FadeOut::create(kBacklightFadeSeconds));
    }
}

}  // namespace

// A paused tune is silent too, so the status has to be checked as well. stopPlaying leaves
// kPlaying, so this fires once for each tune.
void Scene06::update(float) {
    if (!AudioEngine::instance().isBackgroundMusicPlaying() && playStatus == kPlaying) {
        stopPlaying();
        logDebug("stopPlaying==============");
    }
}

// Only a fresh start plays the tune from the beginning and plans the top lights. A resume plans
// none: the pause has put them out, and they stay out until the display is tapped.
void Scene06::startPlaying() {
    if (currentToy < 0) {
        log("startPlaying: no toy selected");
        return;
    }
    fadeLitBacklights(*backlights, true);
    logDebug("startPlaying: play status %d", playStatus);
    if (playStatus == kPaused) {
        AudioEngine::instance().resumeBackgroundMusic();
    } else {
        AudioEngine::instance().playBackgroundMusic(kInstruments[currentToy].tune, false);
        // Runs on the display so that setLightBoxNumber cancels it: a pause, a stop or a tap on
        // the display within the 8.9 s means the lights do not step a second time by themselves.
        lightBoxDisplay->runAction(Sequence::create(
            {DelayTime::create(kFirstLightDelaySeconds), CallFunc::create(this, &Scene06::setTopLight)}));
    }
    playStatus = kPlaying;

    for (int i = 0; i < kToyCount; ++i) {
        Sprite* body = toy(i);
        if (i == currentToy) {
            const int k = currentToy + 1;
            std::vector<std::string> frames;
            for (int frame = 1; frame <= 4; ++frame)
                frames.push_back(formatText("scene06/toy_%d_%d.png", k, frame));
            // Four pictures of 0.2 s make a loop of 0.8 s. The action holds this animation, so no
            // member is needed for it.
            body->runAction(
                RepeatForever::create(Animate::create(Animation::create(std::move(frames), kFrameSeconds))));
            // The playing pictures take the place of the body picture, and the separate face must
            // not show over them; haltShow brings it back.
            body->getChildByTag(kFaceTag)->setVisible(false);
        } else {
            body->getChildByTag(kFaceTag)->runAction(forever(facePlayingAnimation));
            // A pause leaves this figure's face blinking, so it is stopped here before the loop
            // below starts; otherwise each resume would add another one.
            leftEndFigure->stopAllActions();
            leftEndFigure->getChildByTag(kFaceTag)->stopAllActions();
        }
    }
    leftEndFigure->getChildByTag(kFaceTag)->runAction(forever(facePlayingAnimation));
    deco->runAction(forever(decoAnimation));
    playingNote->runAction(FadeIn::create(0.2f));
    playingNote->runAction(forever(playingNoteAnimation));
    // The looping dance also remembers the picture it starts from, so the note goes back to its
    // first one beforehand.
    restNote();
    note->runAction(forever(noteAnimation));
}

void Scene06::pausePlaying() {
    // Leaving kPlaying keeps update from taking the silence of the pause for the end of the tune.
    playStatus = kPaused;
    if (AudioEngine::instance().isBackgroundMusicPlaying()) AudioEngine::instance().pauseBackgroundMusic();
    haltShow(false);
}

void Scene06::stopPlaying() {
    playStatus = kStopped;
    if (AudioEngine::instance().isBackgroundMusicPlaying()) AudioEngine::instance().stopBackgroundMusic();
    haltShow(true);
}

// Also runs when nothing plays, since nextToy stops the show on each dial tap. Pause and stop
// differ only in the left end figure, which is stopped just for the latter.
void Scene06::haltShow(bool stop) {
    setLightBoxFace();
    for (int i = 0; i < kToyCount; ++i) {
        Sprite* body = toy(i);
        body->stopAllActions();
        // Before the first selection (a dial tap in the opening second) every toy is another one.
        if (i == currentToy) {
            // Stopping the action leaves the last playing picture on the body, so the resting one
            // is put back by hand.
            body->setTexture(formatText("scene06/toy_%d_body.png", currentToy + 1));
            body->getChildByTag(kFaceTag)->setVisible(true);
        } else {
            body->getChildByTag(kFaceTag)->stopAllActions();
            if (stop) {
                leftEndFigure->stopAllActions();
                leftEndFigure->getChildByTag(kFaceTag)->stopAllActions();
            }
        }
    }
    deco->stopAllActions();
    // The stop has to come before the fade, which it would otherwise cancel too.
    playingNote->stopAllActions();
    if (playingNote->getOpacity() != 0) playingNote->runAction(FadeOut::create(0.2f));
    setTopLightOff();
    fadeLitBacklights(*backlights, false);
    setTopLightOff();
    note->stopAllActions();
}

// Each wiggle turns 38 degrees out and back, so the dial ends at the angle it had.
void Scene06::guideStepRotate() {
    dial->runAction(
        Repeat::create(Sequence::create({RotateBy::create(0.6f, 38), RotateBy::create(0.6f, -38)}), 2));
}

// --- the light box ----------------------------------------------------------------------------

void Scene06::setLightBoxNumber(int n) {
    // Besides the old blinking this drops a setTopLight still waiting on the display.
    lightBoxDisplay->stopAllActions();
    Ptr<Animation> blink = Animation::create(
        {formatText("scene06/lightbox_%d_1.png", n), formatText("scene06/lightbox_%d_2.png", n)},
        kFrameSeconds);
    lightBoxDisplay->runAction(forever(blink));
}

void Scene06::setLightBoxFace() { setLightBoxNumber(0); }

void Scene06::guideLightBox() {
    // One pulse takes 1 + 1.05 = 2.05 s, two take 4.1 s, and the box ends at its normal size.
    lightBox->runAction(
        Repeat::create(Sequence::create({ScaleTo::create(1, 1.05f), ScaleTo::create(1.05f, 1.0f)}), 2));
}

// --- the top lights ---------------------------------------------------------------------------

void Scene06::setTopLightOff() {
    for (const Ptr<Sprite>& housing : *topLights) {
        housing->getChildByTag(kLampTag)->setOpacity(0);
        Node* beam = housing->getChildByTag(kBeamTag);
        beam->setOpacity(0);
        // A pattern left running would fade the beam in again.
        beam->stopAllActions();
    }
}

// Goes 1, 2, 3, 4, 0 and round again, both for taps and for the delayed call from startPlaying. If
// the last show ended on 2, the next step gives 3.
void Scene06::setTopLight() {
    topLightMode = (topLightMode + 1) % kTopLightModes;
    logDebug("setTopLight: %d", topLightMode);
    guideLightBox();
    setLightBoxNumber(topLightMode);
    if (topLightMode == 0) {
        setTopLightOff();
        return;
    }
    for (size_t j = 0; j < topLights->size(); ++j) {
        Sprite* housing = (*topLights)[j];
        housing->getChildByTag(kLampTag)->setOpacity(255);
        auto* beam = static_cast<Sprite*>(housing->getChildByTag(kBeamTag));
        // Pattern 1 only skews and sets no opacity, so a beam that was off or half faded must be
        // made visible here.
        beam->setOpacity(255);
        beam->stopAllActions();
        runBeamPattern(beam, topLightMode, static_cast<int>(j));
    }
}

// Each pattern begins by setting the skew, and where needed the opacity, so it does not depend on
// what the last one left behind. The beams repeat separately and stay together only because all
// four sequences of a mode last equally long.
void Scene06::runBeamPattern(Sprite* beam, int mode, int light) {
    const float step = kBeamStepSeconds;
    Ptr<Sequence> pattern;
    switch (mode) {
        case 1:  // the beams swing together
            // Ends on the 10 degrees it starts with, so the repeat shows no jump.
            pattern = Sequence::create(
                {instantSkewX(10), SkewTo::create(step, -10, 0), SkewTo::create(step, 10, 0)});
            break;
        case 2:  // the outer and the inner pair take turns
            if (light == 0 || light == 3)
                pattern = Sequence::create(
                    {instantSkewX(0), instantOpacity(0), FadeIn::create(step), FadeOut::create(step)});
            else
                pattern = Sequence::create(
                    {instantSkewX(0), instantOpacity(255), FadeOut::create(step), FadeIn::create(step)});
            break;
        case 3: {  // one flash after the other from left to right, each every 2.8 s
            // Light 2 waits 1.4 s, flashes for 0.56 + 0.14 = 0.7 s and waits 0.7 s more, 2.8 s in
            // all. The two fades must add up to `step`, or the flashes would overlap or leave
            // gaps.
            const float before = step * static_cast<float>(light);
            const float after = step * static_cast<float>(3 - light);
            // A sequence skips null parts: no wait before the first flash or after the last.
            pattern =
                Sequence::create({instantSkewX(0), instantOpacity(0),
                                  before > 0 ? DelayTime::create(before) : nullptr, FadeIn::create(0.56f),
                                  FadeOut::create(0.14f), after > 0 ? DelayTime::create(after) : nullptr});
            break;
        }
        default:  // all beams pulse together
            pattern = Sequence::create({instantSkewX(0), FadeIn::create(step), FadeOut::create(step)});
            break;
    }
    beam->runAction(RepeatForever::create(pattern));
}
