// The Counting Birds room's falling leaves and shower of coloured paper, and the per-frame step
// that lets them flutter down.
#include <array>

#include "engine/nodes/PhysicsSprite.h"
#include "rooms/Scene01/Scene01.h"
#include "rooms/common/FallingPieces.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/RoomRandom.h"
#include "shell/GlobalManager.h"
#include "shell/VisibleRect.h"

using namespace engine;

namespace {

constexpr int kFallingZOrder = 9999;
constexpr int kPaperPieces = 120;
constexpr float kGoneBelowY = -10;  // a piece whose box reaches below this has left the screen

constexpr std::array<Color3B, 6> kPaperColours = {{
    {236, 72, 53},
    {184, 224, 65},
    {238, 183, 83},
    {253, 158, 185},
    {100, 186, 248},
    {79, 93, 163},
}};

}  // namespace

void Scene01::generateFallingLeaves() {
    // randomBelow(2) gives 0 or 1, so the picture is leaves1 or leaves2.
    Ptr<PhysicsSprite> leaf = PhysicsSprite::create(formatText("scene01/leaves%d.png", randomBelow(2) + 1));
    // The leaf starts within 200 points either side of the middle and 100 to 200 points above the
    // top edge, so it falls into view.
    const float dx = 400 * randomFraction() - 200;
    const float dy = 100 * randomFraction() + 100;
    dropPiece(leaf, VisibleRect::top() + Vec2(dx, dy), leaves);
}

void Scene01::showColorPapers() {
    for (int i = 0; i < kPaperPieces; ++i) {
        Ptr<PhysicsSprite> paper = PhysicsSprite::create("scene01/color_paper.png");
        const float dx = VisibleRect::getVisibleRect().size.width * randomFraction();
        // Starting heights spread from 10 to 3000 points above the top edge, so 120 pieces made in
        // one call arrive as a lasting shower.
        const float dy = 2990 * randomFraction() + 10;
        // Dividing 0..17 by 3 gives 0..5, each equally often: a draw of 16 picks entry 5. A change
        // in the number of colours must change the 18 too.
        paper->setColor(kPaperColours[static_cast<size_t>(randomBelow(18) / 3)]);
        dropPiece(paper, VisibleRect::leftTop() + Vec2(dx, dy), paperPieces);
    }
}

// The push into the list matters as much as the binding: update() flutters and removes only the
// pieces it finds there.
void Scene01::dropPiece(PhysicsSprite* piece, Vec2 position, std::vector<Ptr<PhysicsSprite>>* into) {
    addChild(piece, kFallingZOrder);
    bindDynamicCircle(piece, position, {.radius = piece->getContentSize().width / 2});
    piece->setRotation(360 * randomFraction());
    into->push_back(piece);
}

void Scene01::update(float dt) {
    GlobalManager::sharedInstance()->updatePhysics(dt);
    // Removal follows the physics step, so it sees this frame's positions, and precedes the
    // flutter, so departed leaves get no push.
    removePiecesBelow(*leaves, kGoneBelowY);
    flutterPieces(*leaves, {30, 10}, 10);
    removePiecesBelow(*paperPieces, kGoneBelowY);
    flutterPieces(*paperPieces, {3, 1}, 1);
}
