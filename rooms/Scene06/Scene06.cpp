/*
 * Builds the stage and moves the selection along a rail of six toys. buildRoom sets up the lists
 * and sprites the other methods rely on, and one second later a timer selects toy 0. From then on
 * touchesEnded hands out the taps: the current toy starts or pauses its tune, and the dial goes
 * through nextToy, which ends the show before the rail moves. currentToy and playStatus carry the
 * state from one tap to the next. selectToy and unselectToy make opposite moves, so a toy comes
 * back to the place it started from.
 */
#include "rooms/Scene06/Scene06.h"

#include "engine/actions/Animation.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene06/Scene06Band.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/FrameAnimation.h"
#include "rooms/common/RoomContent.h"
#include "shell/CustomActions.h"
#include "shell/GlobalManager.h"
#include "shell/ScreenRegistry.h"
#include "shell/VisibleRect.h"

using namespace engine;
using namespace scene06;

REGISTER_SCREEN(Scene06);

namespace {

constexpr float kFigureY = 163;   // the feet of the toys and end figures, on the rail
constexpr float kNeckStart = 40;  // the neck's height on the rail, in points
// Equals kNeckStart + kRise (40 + 118): the neck must grow by just what the body rises, or a gap
// or overlap shows. Change the three together.
constexpr float kNeckRaised = 158;
constexpr float kRise = 118;  // how far a selected toy rises on its neck
constexpr float kUnselectSeconds = 1;
constexpr int kGearCount = 9;
// Ordered from left to right. runBeamPattern relies on this: it treats 0 and 3 as the outer pair
// and lets the flashes travel in index order.
constexpr float kTopLightOffsets[4] = {-322, -132, 132, 322};
// Fixed layer points, unlike the other stage pieces, which are placed from VisibleRect.
constexpr Vec2 kBacklightPositions[5] = {{188, 703}, {350, 703}, {512, 703}, {660, 703}, {830, 703}};

// The room's members are raw pointers, so the animation is handed to the room's retainHelper
// before the local Ptr goes. `restore` is true for the bell and the note, which play once and
// should end on the picture they began with, and false for the looping ones.
Ptr<Animation> keptAnimation(ZelLayer* room, std::vector<std::string> files, bool restore) {
    Ptr<Animation> animation = Animation::create(std::move(files), kFrameSeconds);
    animation->setRestoreOriginalFrame(restore);
    room->retainHelper(animation);
    return animation;
}

}  // namespace

// The four lists must exist before the build helpers push into them, and buildRail must have run
// before the rail is positioned. The sprite members are raw pointers to nodes that their parents
// hold after addChild.
bool Scene06::buildRoom() {
    enableTouch();
    topLightMode = 0;
    playStatus = kStopped;
    toys = getArray<Sprite>();
    gears = getArray<Sprite>();
    backlights = getArray<Sprite>();
    topLights = getArray<Sprite>();

    Ptr<Sprite> background = Sprite::create("scene06/bg.png");
    background->setPosition(VisibleRect::center());
    addChild(background, 0);

    Ptr<Sprite> shadow = Sprite::create("scene06/light_shadow.png");
    shadow->setAnchorPoint({0.5f, 1});
    shadow->setPosition(VisibleRect::top());
    stretchToVisibleWidth(shadow);
    shadow->setOpacity(0);
    addChild(shadow, 0);
    lightShadow = shadow;

    Ptr<Sprite> dialSprite = Sprite::create("scene06/step_rotate.png");
    dialSprite->setPosition(VisibleRect::rightTop() + Vec2(-60, -60));
    addChild(dialSprite, 11);
    dial = dialSprite;
    Ptr<Sprite> dialCover = Sprite::create("scene06/step_cover.png");
    dialCover->setPosition(dial->getPosition());
    dialCover->setRotation(0);
    addChild(dialCover, 11);

    Ptr<Sprite> decoSprite = Sprite::create("scene06/deco_1.png");
    decoSprite->setAnchorPoint({0.5f, 0});
    decoSprite->setPosition(VisibleRect::bottom() + Vec2(0, 346));
    addChild(decoSprite, 0);
    deco = decoSprite;

    buildLightBoxAndNote();
    buildBacklightsAndBell();
    buildAnimations();
    buildRail();

    Ptr<Sprite> notes = Sprite::create("scene06/playing_note1.png");
    notes->setAnchorPoint({0, 0});
    notes->setPosition(583, 448);
    notes->setOpacity(0);
    addChild(notes, 0);
    playingNote = notes;
    playingNoteAnimation = keptAnimation(this, numberedFiles("scene06/playing_note%d.png", 1, 8), false);

    buildGears();
    buildTopLights();

    currentToy = -1;
    // Starts with toy 5 in the middle: at a spacing of 412 the rail stands at -2060. The first
    // selection then slides the whole band past until toy 0 arrives.
    rail->setPosition(-(kToyCount - 1) * railSpacing(), 0);
    // If the dial is tapped within this second, toy 0 is already on its way and touch is off, so
    // the intro's own selectToy(0) returns at once and nothing moves twice.
    scheduleOnce([this](float) { showIntroAnimation(); }, 1.0f, "showIntroAnimation");
    AudioEngine::instance().stopBackgroundMusic();
    return true;
}

void Scene06::buildLightBoxAndNote() {
    Ptr<Sprite> box = Sprite::create("scene06/lightbox.png");
    box->setAnchorPoint({0, 0});
    box->setPosition(VisibleRect::bottom() + Vec2(116, 310));
    addChild(box, 0);
    lightBox = box;
    Ptr<Sprite> display = Sprite::create("scene06/lightbox_0_1.png");
    display->setPosition(80, 85);
    // A child of the box, so it pulses along with it in guideLightBox; touchesEnded has to convert
    // the point into the box's space to hit it.
    lightBox->addChild(display, 0);
    lightBoxDisplay = display;
    setLightBoxFace();

    Ptr<Sprite> cable = Sprite::create("scene06/lightbox_line.png");
    cable->setAnchorPoint({0, 0});
    cable->setPosition(VisibleRect::bottom() + Vec2(268, 334));
    addChild(cable, 0);

    Ptr<Sprite> noteSprite = Sprite::create("scene06/note1.png");
    noteSprite->setAnchorPoint({1, 0});
    noteSprite->setPosition(VisibleRect::bottom() + Vec2(-106, 310));
    addChild(noteSprite, 0);
    note = noteSprite;
    noteAnimation = keptAnimation(this, numberedFiles("scene06/note%d.png", 1, 8), true);
}

void Scene06::buildBacklightsAndBell() {
    for (Vec2 position : kBacklightPositions) {
        Ptr<Sprite> backlight = Sprite::create("scene06/backlight_off.png");
        backlight->setPosition(position);
        Ptr<Sprite> lit = Sprite::create("scene06/backlight_on.png");
        lit->setPosition(GlobalManager::sharedInstance()->getNodeCenterInNode(backlight));
        lit->setOpacity(0);
        // The lit picture lies over the unlit one at opacity 0, so fadeLitBacklights only has to
        // fade this child.
        backlight->addChild(lit, 0, kBacklightOnTag);
        addChild(backlight, 0);
        backlights->push_back(backlight);
    }

    Ptr<Sprite> bellSprite = Sprite::create("scene06/bell1.png");
    bellSprite->setAnchorPoint({0.5f, 1});
    bellSprite->setPosition(VisibleRect::top() + Vec2(-236, 0));
    addChild(bellSprite, 0);
    bell = bellSprite;
    bellAnimation = keptAnimation(this, numberedFiles("scene06/bell%d.png", 1, 9), true);
}

void Scene06::buildAnimations() {
    facePlayingAnimation = keptAnimation(this, {"scene06/toy_face_on.png", "scene06/toy_face_up.png"}, false);
    faceSelectedAnimation =
        keptAnimation(this, {"scene06/toy_face_on.png", "scene06/toy_face_off.png"}, false);
    decoAnimation = keptAnimation(this, {"scene06/deco_1.png", "scene06/deco_2.png"}, false);
}

// Needs `rail` to be set, since the rail takes the body and keeps it alive after the local Ptr
// ends. The top, neck and later pieces are children of the body and move with it, which is why
// selectToy has to move some of them back.
Sprite* Scene06::addToyBody(const std::string& bodyFile, int pictureNumber, float x) {
    Ptr<Sprite> body = Sprite::create(bodyFile);
    body->setAnchorPoint({0.5f, 0});
    body->setPosition(x, kFigureY);
    rail->addChild(body, 0);
    const float w = body->getContentSize().width;

    Ptr<Sprite> top = Sprite::create(formatText("scene06/toy_%d_top.png", pictureNumber));
    top->setPosition(w / 2, 0);
    body->addChild(top, -1, kTopTag);
    Ptr<Sprite> neck = Sprite::create(formatText("scene06/toy_%d_expand.png", pictureNumber));
    neck->setAnchorPoint({0.5f, 0});
    neck->setPosition(w / 2, -kNeckStart);
    // The scale is used as the height in points: 40 on the rail, 158 when raised. The neck's foot
    // lies 40 below the body's feet, so its upper end just meets them.
    neck->setScaleY(kNeckStart);
    body->addChild(neck, -2, kNeckTag);
    return body;
}

void Scene06::addFace(Sprite* body) {
    Ptr<Sprite> face = Sprite::create("scene06/toy_face_off.png");
    face->setAnchorPoint({0.5f, 0});
    face->setPosition(body->getContentSize().width / 2, 172);
    body->addChild(face, -1, kFaceTag);
}

// Toy i stands at middle + i * spacing, so a rail offset of -i * spacing brings it to the middle.
// The two end figures stand one place beyond toys 0 and 5, which gives those two a neighbour on
// either side. They are not in `toys` and so cannot be selected.
void Scene06::buildRail() {
    Ptr<Layer> railLayer = Layer::create();
    // The local Ptr holds the layer until addChild at the end; the member alone would not keep it
    // alive.
    rail = railLayer;
    const float middle = VisibleRect::center().x;
    auto addLowerPiece = [](Sprite* body, int pictureNumber) {
        Ptr<Sprite> lower = Sprite::create(formatText("scene06/toy_%d_lower.png", pictureNumber));
        lower->setAnchorPoint({0.5f, 1});
        // Hangs from the neck's foot, 40 points below the body's feet.
        lower->setPosition(body->getContentSize().width / 2, -kNeckStart);
        body->addChild(lower, -1, kLowerTag);
    };

    Sprite* left = addToyBody("scene06/toy_0_body.png", kEndFigurePicture, middle - railSpacing());
    addLowerPiece(left, kEndFigurePicture);
    addFace(left);
    leftEndFigure = left;

    for (int i = 0; i < kToyCount; ++i) {
        const int k = i + 1;
        Sprite* body = addToyBody(formatText("scene06/toy_%d_body.png", k), k,
                                  middle + static_cast<float>(i) * railSpacing());
        const float w = body->getContentSize().width;
        Ptr<Label> label = Label::create(kInstruments[i].name, "Arial Rounded MT Bold", 50);
        // Below the feet, where the raised toy leaves room beside its neck. It stays invisible
        // until selectToy fades it in.
        label->setPosition(w / 2, -96);
        label->setOpacity(0);
        body->addChild(label, 0, kLabelTag);
        addLowerPiece(body, k);
        addFace(body);
        toys->push_back(Ptr<Sprite>(body));
    }

    Sprite* right =
        addToyBody("scene06/toy_7_body.png", kEndFigurePicture, middle + kToyCount * railSpacing());
    // This figure gets no face, so code that looks up kFaceTag must leave it out.
    addLowerPiece(right, kEndFigurePicture);

    addChild(rail, 0);
}

void Scene06::buildGears() {
    for (int j = 0; j < kGearCount; ++j) {
        const bool even = j % 2 == 0;
        Ptr<Sprite> gear = Sprite::create(even ? "scene06/gear_l.png" : "scene06/gear_r.png");
        const float h = gear->getContentSize().height;
        // Nine gears, 120 points apart, run from 60 to 1020 past the left edge. Taking off half
        // the height puts the upper edge of the odd gears at 48 and of the even ones at 32.
        gear->setPosition(VisibleRect::left().x + 60 + 120 * static_cast<float>(j),
                          48 - h / 2 - (even ? 16 : 0));
        addChild(gear, 0);
        gears->push_back(gear);
    }
    Ptr<Sprite> gearShadow = Sprite::create("scene06/gear_shadow.png");
    stretchToVisibleWidth(gearShadow);
    gearShadow->setAnchorPoint({0, 1});
    gearShadow->setPosition(0, 56);
    addChild(gearShadow, 0);
}

// The lamp and the beam start at opacity 0 and are found by tag in setTopLight and setTopLightOff.
// The files count from 1, the list from 0.
void Scene06::buildTopLights() {
    for (int j = 0; j < 4; ++j) {
        const int k = j + 1;
        Ptr<Sprite> housing = Sprite::create("scene06/top_light0.png");
        housing->setAnchorPoint({0.5f, 1});
        housing->setPosition(VisibleRect::top() + Vec2(kTopLightOffsets[j], 0));
        const Size size = housing->getContentSize();
        Ptr<Sprite> lamp = Sprite::create(formatText("scene06/top_light%d.png", k));
        lamp->setPosition(GlobalManager::sharedInstance()->getNodeCenterInNode(housing));
        lamp->setOpacity(0);
        housing->addChild(lamp, 0, kLampTag);
        Ptr<Sprite> beam = Sprite::create(formatText("scene06/top_light%d_beam.png", k));
        beam->setAnchorPoint({0.5f, 1});
        beam->setPosition(size.width / 2, size.height);
        beam->setOpacity(0);
        housing->addChild(beam, 0, kBeamTag);
        addChild(housing, 0);
        topLights->push_back(housing);
    }
}

// Does no range check: callers must pass 0 to 5, so not the -1 that currentToy holds before the
// first selection.
Sprite* Scene06::toy(int index) const { return (*toys)[static_cast<size_t>(index)]; }

// --- the toy rail ---------------------------------------------------------------------------

void Scene06::showIntroAnimation() {
    selectToy(0);
    // The delay runs on the shadow and outlasts the 3.8 s selection, so the guide speaks after the
    // toy has arrived.
    lightShadow->runAction(
        Sequence::create({DelayTime::create(5.2f), CallFunc::create(this, &Scene06::guideToy),
                          SoundAction::create("sounds/scene06/voice_guide.mp3", false)}));
}

// Slides the rail and raises the body while the neck and the lower piece move down inside the body
// by the same 118 points, so on screen they stay on the rail. Feet at 163 put the neck's foot at
// 123; raised, the feet are at 281 and the neck's foot at 281 - 158 = 123 again. It does nothing
// while touch is off.
void Scene06::selectToy(int index) {
    if (!isTouchEnabled()) return;
    if (index < 0 || index >= kToyCount) {
        log("selectToy: no toy %d", index);
        return;
    }
    // MoveBy adds to wherever a node is, so a move cut short would leave the toy off its place for
    // good. Touch stays off until the longest one has ended.
    disableTouchForSeconds(kSelectSeconds);
    // Toy 0 is reached by the long slide back over five places, at the start and after toy 5, so
    // the gears make a full turn instead of a sixth.
    const float gearTurn = index == 0 ? 360 : 60;
    // Must come before currentToy changes, as the old toy is the one to lower.
    if (currentToy >= 0) unselectToy(currentToy);
    AudioEngine::instance().playEffect("sounds/scene06/rail_move.mp3", false);
    currentToy = index;

    rail->runAction(MoveTo::create(kSelectSeconds, {-static_cast<float>(index) * railSpacing(), 0}));
    Sprite* body = toy(index);
    Node* neck = body->getChildByTag(kNeckTag);
    neck->runAction(ScaleTo::create(kSelectSeconds, 1, kNeckRaised));
    neck->runAction(MoveBy::create(kSelectSeconds, {0, -kRise}));
    body->getChildByTag(kLowerTag)->runAction(MoveBy::create(kSelectSeconds, {0, -kRise}));
    body->runAction(MoveBy::create(kSelectSeconds, {0, kRise}));
    // The voice and the name wait for the toy to arrive.
    body->getChildByTag(kLabelTag)->runAction(
        Sequence::create({DelayTime::create(kSelectSeconds),
                          SoundAction::create(kInstruments[index].voice, false), FadeIn::create(0.2f)}));
    body->getChildByTag(kFaceTag)->runAction(RepeatForever::create(Animate::create(faceSelectedAnimation)));
    // Neighbouring gears turn in opposite directions, as meshing gears do.
    for (size_t j = 0; j < gears->size(); ++j) {
        (*gears)[j]->runAction(RotateBy::create(kSelectSeconds, j % 2 == 0 ? gearTurn : -gearTurn));
    }
    lightShadow->runAction(FadeIn::create(kSelectSeconds));
}

// Undoes selectToy's moves in 1 s instead of 3.8 s, so the old toy is down well before the next
// one has risen.
void Scene06::unselectToy(int index) {
    if (index < 0 || index >= kToyCount) return;
    Sprite* body = toy(index);
    Node* neck = body->getChildByTag(kNeckTag);
    neck->runAction(ScaleTo::create(kUnselectSeconds, 1, kNeckStart));
    neck->runAction(MoveBy::create(kUnselectSeconds, {0, kRise}));
    body->getChildByTag(kLowerTag)->runAction(MoveBy::create(kUnselectSeconds, {0, kRise}));
    body->runAction(MoveBy::create(kUnselectSeconds, {0, -kRise}));
    body->getChildByTag(kLabelTag)->runAction(FadeOut::create(0.2f));
    body->getChildByTag(kFaceTag)->stopAllActions();
    // Only the opacity: the shadow also carries the opening's guide voice.
    lightShadow->setOpacity(0);
}

// Also works before the first selection: (-1 + 1) % 6 is 0, and (5 + 1) % 6 is 0 again.
void Scene06::selectNextToy() { selectToy((currentToy + 1) % kToyCount); }

// The tune has to stop first. haltShow stops the actions on the bodies and faces, which would cut
// off the moves of a selection already begun, and it resets the picture of the toy that is still
// current.
void Scene06::nextToy() {
    // selectToy checks this too, but without the check here the tune would stop even when no
    // selection follows.
    if (!isTouchEnabled()) return;
    stopPlaying();
    selectNextToy();
}

// --- small effects --------------------------------------------------------------------------

void Scene06::onBellTapped() {
    // A tap while the bell still rings is ignored, so neither the sound nor the animation overlaps
    // itself.
    if (bell->getActionByTag(kBellRingTag)) return;
    AudioEngine::instance().playEffect("sounds/scene06/bell.mp3", false);
    Ptr<Animate> ring = Animate::create(bellAnimation);
    ring->setTag(kBellRingTag);
    bell->runAction(ring);
}

void Scene06::onNoteTapped() {
    restNote();
    note->runAction(Animate::create(noteAnimation));
}

void Scene06::restNote() {
    // A dance that starts while another runs would remember a mid-dance picture to end on.
    note->setTexture("scene06/note1.png");
}

// --- touches --------------------------------------------------------------------------------

void Scene06::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    const Vec2 point = touches.front().location;

    const Vec2 onRail = rail->convertToNodeSpace(point);
    for (int i = 0; i < kToyCount; ++i) {
        if (i != currentToy || !toy(i)->boundingBox().containsPoint(onRail)) continue;
        if (playStatus == kPlaying) {
            pausePlaying();
            // The wiggling dial hints that the child may go on to the next toy.
            guideStepRotate();
        } else {
            startPlaying();
        }
        return;
    }
    if (dial->boundingBox().containsPoint(point)) {
        dial->runAction(RotateBy::create(kSelectSeconds, 360));
        nextToy();
    }
    if (note->boundingBox().containsPoint(point)) {
        onNoteTapped();
        return;
    }
    if (bell->boundingBox().containsPoint(point)) {
        onBellTapped();
        return;
    }
    if (lightBoxDisplay->boundingBox().containsPoint(lightBox->convertToNodeSpace(point))) setTopLight();
}
