/*
 * Drives the Scene07 room for its tests and answers questions about what it shows and plays. SetUp
 * registers the pictures and records audio events with their time; startRoom or enterSeason then
 * builds the room, and the searches need that room to exist. Sprite searches read the room's
 * direct children afresh on each call, while the sound queries read the recorded list, which runs
 * from oldest to newest. Time comes from the Director's clock and advances by whole frames.
 */
#include "Scene07Fixture.h"

#include <algorithm>

using namespace engine;

namespace scene07_test {

std::vector<TestPicture> roomPictures() {
    return {
        {"common/back_to_home.png", 96, 96},
        {"scene07/globe_1.png", 1024, 260},
        {"scene07/globe_2.png", 1024, 190},
        {"scene07/globe_3.png", 1024, 120},
        {"scene07/step_rotate.png", 110, 110},
        {"scene07/step_cover.png", 110, 110},
        {"scene07/1_sprout.png", 70, 170},
        {"scene07/1_flower.png", 220, 440},
        {"scene07/1_cloud1.png", 180, 140},
        {"scene07/1_cloud2.png", 180, 140},
        {"scene07/1_frog1.png", 170, 420},
        {"scene07/1_frog2.png", 170, 420},
        {"scene07/1_frog3.png", 170, 420},
        {"scene07/2_sea_1.png", 1024, 300},
        {"scene07/2_sea_2.png", 1024, 300},
        {"scene07/2_sea_3.png", 1024, 300},
        {"scene07/2_gull.png", 110, 60},
        {"scene07/2_tree.png", 260, 440},
        {"scene07/2_palm.png", 44, 44},
        {"scene07/2_sandc.png", 170, 110},
        {"scene07/2_shovel1.png", 60, 120},
        {"scene07/2_shovel2.png", 60, 120},
        {"scene07/2_clams1.png", 70, 55},
        {"scene07/2_clams2.png", 70, 55},
        {"scene07/2_clams3.png", 70, 55},
        {"scene07/2_sora.png", 110, 90},
        {"scene07/2_sora_crab1.png", 110, 90},
        {"scene07/2_sora_crab2.png", 100, 70},
        {"scene07/2_sun.png", 130, 130},
        {"scene07/2_sun_rotate.png", 230, 230},
        {"scene07/2_boy.png", 90, 150},
        {"scene07/3_mountain1.png", 460, 330},
        {"scene07/3_mountain2.png", 480, 370},
        {"scene07/3_tree_green.png", 300, 440},
        {"scene07/3_tree_red.png", 300, 440},
        {"scene07/3_squirrel1.png", 110, 110},
        {"scene07/3_squirrel2.png", 110, 110},
        {"scene07/3_squirrel3.png", 110, 110},
        {"scene07/3_pumpkin_big.png", 160, 130},
        {"scene07/3_pumpkin_small.png", 70, 60},
        {"scene07/3_pumpkin_change.png", 160, 130},
        {"scene07/3_pumpkin_change_onoff.png", 60, 60},
        {"scene07/3_red1.png", 44, 40},
        {"scene07/3_red2.png", 44, 40},
        {"scene07/4_1_deco.png", 1024, 150},
        {"scene07/4_2_deco.png", 1024, 170},
        {"scene07/4_3_deco.png", 1024, 230},
        {"scene07/4_snow1.png", 32, 32},
        {"scene07/4_snow2.png", 32, 32},
        {"scene07/4_snowman.png", 280, 420},
        {"scene07/4_snowman_l.png", 110, 80},
        {"scene07/4_snowman_r.png", 110, 80},
        {"scene07/4_tree1_light1.png", 220, 320},
        {"scene07/4_tree1_light2.png", 220, 320},
        {"scene07/4_tree1_light3.png", 220, 320},
        {"scene07/4_tree2_light1.png", 170, 250},
        {"scene07/4_tree2_light2.png", 170, 250},
        {"scene07/4_tree2_light3.png", 170, 250},
        {"scene07/4_tree3_light1.png", 200, 300},
        {"scene07/4_tree3_light2.png", 200, 300},
        {"scene07/4_tree3_light3.png", 200, 300},
        {"scene07/4_santa.png", 300, 160},
    };
}

}  // namespace scene07_test

// The base SetUp runs first because content must exist before pictures are added, and the pictures
// must be there before a room is started.
void Scene07Test::SetUp() {
    ScreenTest::SetUp();
    for (const TestPicture& p : scene07_test::roomPictures()) content->addPicture(p);
    // Each event goes into two lists: audioEvents without a time and heard with the moment it
    // arrived. The timed queries below use heard.
    AudioEngine::instance().setListener([this](const AudioEvent& e) {
        audioEvents.push_back(e);
        heard.push_back({now(), e});
    });
}

void Scene07Test::startRoom() {
    room = dynamic_cast<Scene07*>(start("Scene07"));
    // ASSERT returns from the enclosing function, so helpers using it must return void, and a
    // failure here ends this helper but not the calling test by itself.
    ASSERT_NE(room, nullptr);
}

// Waits until just past the room's beginning, then taps the dial once per season: none for season
// 0, two for fall, which is season 2. It ends at time 0 of the season's chain, from which the
// tests count.
void Scene07Test::enterSeason(int season) {
    startRoom();
    runUntil(scene07_test::kBeginSeconds + 0.05);
    for (int s = 0; s < season; ++s) tapDial();
    ASSERT_EQ(room->getCurrentSeason(), season);
    runUntilChain(0);
}

// Runs whole frames, so it may stop up to a frame late, and does nothing if the time has passed.
// The small margin absorbs rounding in the summed frame times, which could otherwise cost one
// extra frame.
void Scene07Test::runUntil(double seconds) {
    while (now() + 1e-6 < seconds) frames(1);
}

double Scene07Test::now() const { return Director::instance().elapsedTime(); }

// Takes the latest music start as the start of the season, hence the search from the back. Gives
// -1 if no music has been played.
double Scene07Test::seasonStart() const {
    for (auto it = heard.rbegin(); it != heard.rend(); ++it) {
        if (it->event.kind == AudioEvent::Kind::MusicPlay) return it->time;
    }
    return -1;
}

// Returns matches in child order. The pointers don't keep the sprites alive, so they hold only
// while the room or the caller does.
std::vector<Sprite*> Scene07Test::sprites(const std::string& prefix) const {
    std::vector<Sprite*> out;
    for (const auto& child : room->getChildren()) {
        auto* s = dynamic_cast<Sprite*>(child.get());
        if (s && s->fileName().starts_with(prefix)) out.push_back(s);
    }
    return out;
}

// Uses the full name as a prefix, then insists on an exact match. The first such sprite wins, and
// the result is null if there is none.
Sprite* Scene07Test::sprite(const std::string& file) const {
    for (Sprite* s : sprites(file)) {
        if (s->fileName() == file) return s;
    }
    return nullptr;
}

std::vector<PhysicsSprite*> Scene07Test::leaves() const {
    std::vector<PhysicsSprite*> out;
    // The prefix takes in both leaf pictures, 3_red1 and 3_red2; the cast then keeps only sprites
    // that have physics.
    for (Sprite* s : sprites("scene07/3_red")) {
        if (auto* leaf = dynamic_cast<PhysicsSprite*>(s)) out.push_back(leaf);
    }
    return out;
}

std::vector<std::string> Scene07Test::effectsSince(double since) const {
    std::vector<std::string> out;
    for (const TimedAudio& a : heard) {
        // The margin lets a sound played at the very moment of since count despite rounding.
        if (a.event.kind == AudioEvent::Kind::EffectPlay && a.time + 1e-6 >= since)
            out.push_back(a.event.file);
    }
    return out;
}

// Counts from SetUp onwards, so sounds from earlier seasons passed through are included.
int Scene07Test::timesPlayed(const std::string& file) const {
    return static_cast<int>(std::count_if(heard.begin(), heard.end(), [&](const TimedAudio& a) {
        return a.event.kind == AudioEvent::Kind::EffectPlay && a.event.file == file;
    }));
}

// The list runs from oldest to newest, so the first match is the earliest one at or after since.
// Gives -1 if there is none.
double Scene07Test::firstPlayed(const std::string& file, double since) const {
    for (const TimedAudio& a : heard) {
        if (a.event.kind == AudioEvent::Kind::EffectPlay && a.event.file == file && a.time + 1e-6 >= since)
            return a.time;
    }
    return -1;
}

// Pairs of time and volume in the order they were set, so back() is the volume now in force.
std::vector<std::pair<double, float>> Scene07Test::volumes() const {
    std::vector<std::pair<double, float>> out;
    for (const TimedAudio& a : heard) {
        if (a.event.kind == AudioEvent::Kind::MusicVolume) out.emplace_back(a.time, a.event.value);
    }
    return out;
}

// Leaves the season with one dial tap and checks the fade twice, midway and just after its end.
// The parent must still have its children when this is called.
void Scene07Test::expectLeavingFadesChildrenWith(Sprite* parent) {
    ASSERT_NE(parent, nullptr);
    // Holds the parent so it can still be asked for its opacity and parent after the room has
    // removed it.
    const Ptr<Node> kept(parent);
    // A copy, not a reference: it keeps the children alive and the list whole even if the parent
    // drops them.
    const std::vector<Ptr<Node>> children = parent->getChildren();
    ASSERT_FALSE(children.empty());
    tapDial();
    seconds(1.1);  // about half of the 2.25 s fade-away
    for (const Ptr<Node>& child : children) {
        // A steady fade from 255 would be near 130 here, since 1.1 / 2.25 is 49 percent. Child and
        // parent may differ by 16, but a child left at full opacity would fail.
        EXPECT_NEAR(child->getOpacity(), parent->getOpacity(), 16) << "a child halfway through the fade";
    }
    // 1.1 + 1.2 = 2.3 s, just past the 2.25 s fade.
    seconds(1.2);
    EXPECT_EQ(parent->getParent(), nullptr) << "removed at the end of its fade";
    for (const Ptr<Node>& child : children) EXPECT_LT(child->getOpacity(), 8);
}
