// The bath: layout and world, music, the duck's hint, background bubbles, the foam and leaving.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Scene03Fixture.h"
#include "engine/nodes/Menu.h"
#include "scenes/DoorTable.h"
#include "shell/GlobalManager.h"
#include "shell/ScreenRegistry.h"

using namespace engine;
using namespace scene03_test;

namespace {

// Both sounds are counted before and after a step, which shows whether the duck wiggled or the
// foam rocked during it.
const std::string kDuckMove = "sounds/scene03/duck_move.mp3";
const std::string kBathtub = "sounds/scene03/bathtub.mp3";

/// 4 for a plain bubble, else the face number in "scene03/bubble_face%d.png".
int kindOf(const PhysicsSprite* bubble) {
    const std::string& file = bubble->fileName();
    // The digit stands just before ".png", five characters from the end. In
    // "scene03/bubble_face2.png", 24 characters long, that is index 19, the 2. This works for
    // one-digit numbers only.
    return file == "scene03/bg_bubble.png" ? 4 : file[file.size() - 5] - '0';
}

/// The sides of the screen the world's static edges run along ("bottom", "top", ...).
std::set<std::string> walledSides(b2World* world) {
    std::set<std::string> sides;
    // Box2D keeps bodies and fixtures in linked lists, which end with a null pointer.
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        // Bubbles are moving bodies and are skipped; only the fixed walls count.
        if (body->GetType() != b2_staticBody) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            // The cast is unchecked: a static body with a shape other than an edge would be
            // misread here.
            const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
            const b2Vec2 a = edge->m_vertex1, b = edge->m_vertex2;
            // The world is measured in metres, 32 by 24 for a screen of 1024 by 768 points, so one
            // metre is 32 points. Only the line an edge lies on is checked, not how far it runs.
            if (a.y == 0 && b.y == 0) sides.insert("bottom");
            if (a.y == 24 && b.y == 24) sides.insert("top");
            if (a.x == 0 && b.x == 0) sides.insert("left");
            if (a.x == 32 && b.x == 32) sides.insert("right");
        }
    }
    return sides;
}

}  // namespace

TEST_F(Scene03Test, BuildsTheBathInAWorldWalledAtTheTopAndSidesOnly) {
    startRoom();
    struct Placed {
        const char* file;
        Vec2 position;
        Vec2 anchor;
    };
    for (const Placed& p : {Placed{"scene03/bg.png", {512, 384}, {0.5f, 0.5f}},
                            Placed{"scene03/duck.png", {740, 155}, {0.5f, 0.5f}},
                            Placed{"scene03/bg_bubbleb2.png", {512, -162}, {0.5f, 0}},
                            Placed{"scene03/bg_bubbleb1.png", {512, -162}, {0.5f, 0}},
                            Placed{"scene03/dolphin.png", {60, 60}, {0.5f, 0.5f}},
                            Placed{"common/back_to_home.png", {60, 708}, {0.5f, 0.5f}}}) {
        Sprite* s = sprite(p.file);
        ASSERT_NE(s, nullptr) << p.file;
        EXPECT_EQ(s->getPosition(), p.position) << p.file;
        EXPECT_EQ(s->getAnchorPoint(), p.anchor) << p.file;
    }
    // The front foam lies over the back one, and the back button is a picture, not a menu.
    const auto& children = room->getChildren();
    // This gives a position in the list of children, so comparing two results compares their order
    // there. A picture that is not a child would give the end of the list.
    auto indexOf = [&](const char* file) {
        return std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == sprite(file); });
    };
    EXPECT_LT(indexOf("scene03/bg_bubbleb2.png"), indexOf("scene03/bg_bubbleb1.png"));
    for (const auto& child : children) EXPECT_EQ(dynamic_cast<Menu*>(child.get()), nullptr);

    // The world is reached through the shared manager rather than through the room.
    b2World* world = GlobalManager::sharedInstance()->getWorld();
    ASSERT_NE(world, nullptr);
    // Gravity pulls downwards at 20, so a bubble rises only because its body has a negative
    // gravity scale.
    EXPECT_EQ(world->GetGravity().y, -20);
    EXPECT_EQ(world->GetGravity().x, 0);
    // The set is compared as a whole, so a wall along the bottom would fail the test just as a
    // missing one would.
    EXPECT_EQ(walledSides(world), (std::set<std::string>{"top", "left", "right"}));
}

TEST_F(Scene03Test, TheFirstDoorOpensTheBath) {
    Ptr<Scene> scene = createRoomScene(0);
    ASSERT_TRUE(scene);
    ASSERT_FALSE(scene->getChildren().empty());
    EXPECT_NE(dynamic_cast<Scene03*>(scene->getChildren().front().get()), nullptr);
}

TEST_F(Scene03Test, MusicStartsWhenTheRoomEntersTheStageNotWhenItIsBuilt) {
    // The scene is only built here. Nothing may play until runWithScene puts it on the stage,
    // which is why the silence is checked between the two calls.
    Ptr<Scene> scene = ScreenRegistry::create("Scene03");
    EXPECT_TRUE(audio(AudioEvent::Kind::MusicPlay).empty());
    Director::instance().runWithScene(scene);
    const auto plays = audio(AudioEvent::Kind::MusicPlay);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "sounds/scene03/bgm.mp3");
    EXPECT_TRUE(plays[0].loop);
}

TEST_F(Scene03Test, DuckWigglesOnTheFirstFrameThenEvery3SecondsUntilTapped) {
    startRoom();
    std::vector<int> wiggleFrames;
    for (int frame = 1; frame <= 60 * 10; ++frame) {
        // Counting on both sides of a single frame ties each wiggle to the exact frame in which it
        // sounded.
        const size_t before = count(kDuckMove);
        frames(1);
        if (count(kDuckMove) > before) wiggleFrames.push_back(frame);
        if (frame == 60) {
            EXPECT_EQ(sprite("scene03/duck.png")->getPosition(), Vec2(740, 155)) << "wiggled back";
        }
    }
    // With wiggles 180 frames apart from frame 1 on, 600 frames hold those at 1, 181, 361 and 541;
    // the next would come at 721.
    ASSERT_EQ(wiggleFrames.size(), 4u);
    EXPECT_EQ(wiggleFrames[0], 1);
    for (size_t i = 1; i < wiggleFrames.size(); ++i) EXPECT_NEAR(wiggleFrames[i] - wiggleFrames[i - 1], 180, 1);

    blowFourBubbles();
    const size_t wiggles = count(kDuckMove);
    // Ten seconds would hold three hints, so an unchanged count means that the hint has stopped.
    seconds(10);
    EXPECT_EQ(count(kDuckMove), wiggles) << "a busy duck gives no hint";
}

TEST_F(Scene03Test, EveryThirdBackgroundBubbleHasAFaceAndPopsWithItsSound) {
    startRoom();
    frames(1);
    // The points lie 150 apart, so that a tap on one bubble does not hit its neighbour.
    const std::vector<Vec2> points = {{150, 450}, {300, 450}, {450, 450}, {600, 450}, {750, 450}, {900, 450}};
    for (Vec2 p : points) room->createBGBubble(p);
    std::vector<PhysicsSprite*> bubbles = backgroundBubbles();
    // The count must match before the order is used: a bubble the room had made itself would shift
    // which ones are every third.
    ASSERT_EQ(bubbles.size(), points.size());
    for (size_t i = 0; i < bubbles.size(); ++i) {
        const int kind = kindOf(bubbles[i]);
        // The index starts at 0, so i + 1 is the bubble's number: 3 and 6 have faces, while 1, 2,
        // 4 and 5 are plain.
        EXPECT_EQ(kind == 4, (i + 1) % 3 != 0) << "bubble " << i + 1 << " shows " << bubbles[i]->fileName();
        // The tag carries the kind in its absolute value, so the sign is dropped before comparing.
        EXPECT_EQ(std::abs(bubbles[i]->getTag()), kind);
    }
    for (PhysicsSprite* bubble : bubbles) {
        const int kind = kindOf(bubble);
        // The position is read right before the tap, because the bubbles keep moving while the
        // others are popped.
        tap(bubble->getPosition());
        const std::string expected = kind == 4 ? "sounds/scene03/bubble_pop.mp3"
                                               : "sounds/scene03/bubble_face_" + std::to_string(kind) + ".mp3";
        EXPECT_EQ(effectFiles().back(), expected);
    }
}

TEST_F(Scene03Test, BackgroundBubblePopsOnceAndIsGoneWithItsBodyAfterTheBurst) {
    startRoom();
    frames(1);
    room->createBGBubble({300, 450});
    // The Ptr keeps the sprite alive after the room removes it, so its parent and body can still
    // be asked for at the end.
    Ptr<PhysicsSprite> bubble = backgroundBubbles().front();
    seconds(0.5);
    const Vec2 where = bubble->getPosition();
    tap(where);
    ASSERT_EQ(count("sounds/scene03/bubble_pop.mp3"), 1u);
    EXPECT_EQ(bubble->getBody()->GetGravityScale(), 0) << "it stops rising while it bursts";
    // The second tap goes to where the bubble is now, so a miss cannot be the reason for the
    // unchanged count.
    tap(bubble->getPosition());
    EXPECT_EQ(count("sounds/scene03/bubble_pop.mp3"), 1u) << "a bursting bubble is not popped again";
    seconds(0.4);
    EXPECT_EQ(bubble->getParent(), nullptr);
    // The sprite must give up its body as well as its place in the room; a body left behind would
    // stay in the world.
    EXPECT_EQ(bubble->getBody(), nullptr);
}

TEST_F(Scene03Test, BackgroundBubblesWobbleUpThroughWallsAndEachOtherAndLeaveAtTheTop) {
    startRoom();
    frames(1);
    // One hard against the left wall, two on top of each other.
    for (Vec2 p : {Vec2{10, 300}, Vec2{500, 300}, Vec2{500, 300}}) room->createBGBubble(p);
    std::vector<Ptr<PhysicsSprite>> bubbles;
    for (PhysicsSprite* b : backgroundBubbles()) bubbles.emplace_back(b);
    for (const auto& b : bubbles) {
        const b2Fixture* fixture = b->getBody()->GetFixtureList();
        // A Box2D sensor reports contacts but does not push back, which lets bubbles pass through
        // walls and one another.
        EXPECT_TRUE(fixture->IsSensor());
        // A scale of -0.1 turns the gravity of -20 into an upward pull of 2.
        EXPECT_FLOAT_EQ(b->getBody()->GetGravityScale(), -0.1f);
    }

    bool swayedLeft = false, swayedRight = false;
    float highest = 0;
    // The loop ends when the first bubble leaves the room, or after 8 s if it does not.
    for (int frame = 0; frame < 60 * 8 && bubbles[0]->getParent(); ++frame) {
        frames(1);
        // The body can go during the frame just run, so it is checked again before its velocity is
        // read.
        if (!bubbles[0]->getBody()) break;
        const float vx = bubbles[0]->getBody()->GetLinearVelocity().x;
        // Both flags must be set at some point. The threshold of 1 to either side keeps a bubble
        // that merely drifts from passing as one that wobbles.
        swayedLeft |= vx < -1;
        swayedRight |= vx > 1;
        highest = std::max(highest, bubbles[0]->getPositionY());
    }
    EXPECT_TRUE(swayedLeft && swayedRight) << "it wobbles from side to side";
    // The screen is 768 points high, so the centre has to pass the top edge; a bubble held at the
    // top wall would stay below it.
    EXPECT_GT(highest, 768) << "it rose out at the top";
    seconds(1);
    for (const auto& b : bubbles) {
        EXPECT_EQ(b->getParent(), nullptr);
        EXPECT_EQ(b->getBody(), nullptr);
    }
}

TEST_F(Scene03Test, PairsOfBubblesRiseFromTheBottomEvery1To6Seconds) {
    startRoom();
    // Holding each bubble by Ptr keeps its memory in use, so a new bubble cannot get the address
    // of an old one and be taken for it.
    std::vector<Ptr<PhysicsSprite>> seen;
    std::vector<double> pairTimes;
    for (int frame = 1; frame <= 60 * 30; ++frame) {
        frames(1);
        int fresh = 0;
        for (PhysicsSprite* b : backgroundBubbles()) {
            if (std::none_of(seen.begin(), seen.end(), [b](const auto& s) { return s.get() == b; })) {
                seen.emplace_back(b);
                ++fresh;
                // The distance is measured in the frame in which the bubble is first seen, before
                // it has had time to drift away.
                EXPECT_LE(b->getPosition().distance({512, 0}), 50) << "risen from the bottom";
            }
        }
        if (fresh) {
            EXPECT_EQ(fresh, 2);
            pairTimes.push_back(frame / 60.0);
        }
    }
    // 30 s at the longest wait of 6 s still gives five pairs, at 6, 12, 18, 24 and 30 s.
    ASSERT_GE(pairTimes.size(), 5u);
    EXPECT_LE(pairTimes[0], 6 + 1.0 / 60);
    for (size_t i = 1; i < pairTimes.size(); ++i) {
        // The allowance of 1/60 s is one frame, the smallest step in which times are seen here.
        EXPECT_GE(pairTimes[i] - pairTimes[i - 1], 1 - 1.0 / 60);
        EXPECT_LE(pairTimes[i] - pairTimes[i - 1], 6 + 1.0 / 60);
    }
}

TEST_F(Scene03Test, FoamRocksOnceAtATimeAndLetsOutThreeOrFourBubbles) {
    startRoom();
    frames(1);
    Sprite* front = sprite("scene03/bg_bubbleb1.png");
    Sprite* back = sprite("scene03/bg_bubbleb2.png");
    const size_t bubblesBefore = backgroundBubbles().size();
    // Only the beginning of the touch is sent, so the foam must answer without waiting for the
    // finger to lift.
    touch(TouchPhase::Began, kFoamPoint);
    EXPECT_EQ(count(kBathtub), 1u);
    const size_t made = backgroundBubbles().size() - bubblesBefore;
    EXPECT_TRUE(made == 3 || made == 4) << made;
    for (PhysicsSprite* b : backgroundBubbles()) EXPECT_LE(b->getPosition().distance(kFoamPoint), 50);
    // The action with tag 77 marks a rock under way. It is there right after the touch and must be
    // gone before the foam answers again.
    ASSERT_NE(front->getActionByTag(77), nullptr);
    float frontMost = 0, backMost = 0;
    // 24 frames are 0.4 s, one full rock. The two extremes are collected because they fall inside
    // it and are over by its end.
    for (int frame = 0; frame < 24; ++frame) {
        frames(1);
        frontMost = std::max(frontMost, front->getRotation());
        backMost = std::min(backMost, back->getRotation());
    }
    EXPECT_FLOAT_EQ(frontMost, 3) << "the front foam tips 3° clockwise first";
    EXPECT_FLOAT_EQ(backMost, -3) << "the back foam the other way";

    // Still rocking: ignored.
    tap(kFoamPoint + Vec2(100, 0));
    EXPECT_EQ(count(kBathtub), 1u);
    // The sound alone would not be enough: an ignored touch must not let out more bubbles either.
    EXPECT_EQ(backgroundBubbles().size() - bubblesBefore, made);

    seconds(2.0);  // three rocks of 0.4 s are over
    EXPECT_EQ(front->getActionByTag(77), nullptr);
    EXPECT_NEAR(front->getRotation(), 0, 1e-3);
    EXPECT_NEAR(back->getRotation(), 0, 1e-3);
    // The tap lands 100 points to the side, because new bubbles appear within 50 of the foam point
    // and could catch a tap there.
    tap(kFoamPoint + Vec2(100, 0));
    EXPECT_EQ(count(kBathtub), 2u);
}

TEST_F(Scene03Test, BackButtonLeavesOnTouchBeginStoppingTheMusicBackKeyLeavesWithout) {
    struct Case {
        bool backKey;
        bool musicStopped;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        // The reset stands at the start of the pass, so the second way begins with a fresh room
        // instead of one fading out.
        Director::instance().reset();
        audioEvents.clear();
        startRoom();
        frames(1);
        if (c.backKey) {
            backKey();
        } else {
            // No end of the touch is sent: leaving has to start as soon as the finger comes down.
            touch(TouchPhase::Began, kBackButtonPoint);
        }
        EXPECT_TRUE(Director::instance().isInTransition()) << "back key " << c.backKey;
        const auto stops = audio(AudioEvent::Kind::MusicStop);
        // One check serves both ways: the button must stop the music, and the back key must leave
        // without a stop event.
        EXPECT_EQ(!stops.empty(), c.musicStopped) << "back key " << c.backKey;
        if (!stops.empty()) {
            EXPECT_TRUE(stops[0].release);
        }
        // The world stays in place while the room fades out.
        b2World* world = GlobalManager::sharedInstance()->getWorld();
        seconds(0.5);
        // Comparing the pointers also catches a world that was destroyed and replaced by a new
        // one.
        EXPECT_EQ(GlobalManager::sharedInstance()->getWorld(), world);
    }
}

TEST_F(Scene03Test, EmptyWaterAndTouchesOutOfOrderDoNothing) {
    startRoom();
    frames(1);
    // The duck's first wiggle sounds on the first frame, so the events are cleared after it. The
    // touches below are over long before the next one, due 3 s later.
    audioEvents.clear();
    // Fingers 3, 4 and 5 have no beginning, so an end, a move and a cancel each arrive on their
    // own.
    touch(TouchPhase::Ended, kEmptyWaterPoint, 3);
    touch(TouchPhase::Moved, kEmptyWaterPoint, 4);
    tap(kEmptyWaterPoint);
    touch(TouchPhase::Cancelled, kEmptyWaterPoint, 5);
    EXPECT_TRUE(effectFiles().empty());
    EXPECT_FALSE(Director::instance().isInTransition());
}

TEST_F(Scene03Test, TwoFingersAtOnceCountAsOneTouch) {
    startRoom();
    frames(1);
    // Both touches are queued before the frame runs and reach the room together. They aim at
    // different things, so the answer shows which finger was heard.
    Director::instance().queueTouchInDesign(TouchPhase::Began, 1, kFoamPoint);
    Director::instance().queueTouchInDesign(TouchPhase::Began, 2, kBackButtonPoint);
    frames(1);
    const bool foam = count(kBathtub) == 1;
    const bool home = Director::instance().isInTransition();
    // The check fails when both fingers are heard and also when neither is; which of the two wins
    // is left open.
    EXPECT_NE(foam, home) << "exactly one of the two fingers was heard";
}

TEST_F(Scene03Test, WithoutAnyPicturesTheRoomStillRunsAndAnswersTaps) {
    content.reset();
    content = std::make_unique<TestContent>(std::vector<TestPicture>{});
    startRoom();
    // Empty pictures have no area: only their very centre can be hit.
    for (Vec2 p : {Vec2{740, 155}, Vec2{512, -162}, Vec2{300, 300}, Vec2{512, 10}}) {
        tap(p);
        seconds(1);
    }
    seconds(10);
    // The tap on the duck's centre must still set off its four mouth sounds, although there is no
    // picture to hit.
    EXPECT_GE(count("sounds/scene03/duck_mouth.mp3"), 4u);
    for (PhysicsSprite* bubble : letterBubbles()) tap(bubble->getPosition());
    seconds(3);
    tap({1024, 384});
    seconds(10);
    // Still being in this room after the taps and waits shows that none of them opened another
    // screen.
    EXPECT_EQ(runningClass(), "Scene03");
}
