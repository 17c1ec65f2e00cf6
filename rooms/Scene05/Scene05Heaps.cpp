// Level 0, the heap garden: four heaps between fences, a flower out of each tapped one, and
// the earthworm that clears them once all four carry a flower.
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene05/Scene05.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/FrameAnimation.h"
#include "shell/VisibleRect.h"

using namespace engine;

namespace {

constexpr const char* kWormFrames = "scene05/earthworm%d.png";

}  // namespace

void Scene05::buildHeapGarden() {
    // Recording each piece in levelDecorations is what lets setLevel clear it away with the level.
    auto addDecoration = [this](const char* file, Vec2 position, Vec2 anchor, bool mirrored) {
        Ptr<Sprite> decoration = Sprite::create(file);
        decoration->setAnchorPoint(anchor);
        decoration->setPosition(position);
        decoration->setFlipX(mirrored);
        addChild(decoration, 0);
        levelDecorations->push_back(decoration);
    };
    addDecoration("scene05/level1_fence_back.png", {0, 290}, {0, 0}, false);
    // The mirrored piece is anchored at its right edge, so it ends flush with the screen's edge
    // whatever the picture's width.
    addDecoration("scene05/level1_fence_back.png", {VisibleRect::right().x, 290}, {1, 0}, true);
    addDecoration("scene05/field.png", VisibleRect::bottom(), {0.5f, 0}, false);
    addDecoration("scene05/level1_fence.png", VisibleRect::leftBottom(), {0, 0}, false);
    addDecoration("scene05/level1_fence.png", VisibleRect::rightBottom(), {1, 0}, true);

    const float centreX = VisibleRect::center().x;
    const Vec2 heapPlaces[4] = {
        {centreX - 318, 210}, {centreX - 148, 40}, {centreX + 148, 40}, {centreX + 318, 210}};
    for (const Vec2& place : heapPlaces) {
        Ptr<Sprite> heap = Sprite::create("scene05/level1_heap.png");
        heap->setAnchorPoint({0.5f, 0});
        heap->setPosition(place);
        addChild(heap, 20);
        flowerItems->push_back(heap);

        const Size size = heap->getContentSize();
        Ptr<Sprite> flower = Sprite::create("scene05/flower_level1_1_1.png");
        flower->setAnchorPoint({0.5f, 0});
        // The foot sits 20 below the heap's top edge, so the flower seems to grow out of the
        // earth.
        flower->setPosition(size.width / 2, size.height - 20);
        // Hidden until the heap is tapped. The picture loaded here is only a start; onTouchHeap
        // plays the frames of the colour drawn.
        flower->setVisible(false);
        heap->addChild(flower, 0, kFlowerTag);
        shakeSprite(heap);
    }
}

// The tag is set first, which takes the heap out of flowerItemAt until the worm clears it.
// Stopping the heap's actions ends its shaking.
void Scene05::onTouchHeap(Sprite* heap) {
    heap->setTag(kGrownHeapTag);
    const int colour = getRandomColor();
    heap->stopAllActions();

    if (auto* flower = static_cast<Sprite*>(heap->getChildByTag(kFlowerTag))) {
        // A heap tapped again while its flower still fades away must not end with it invisible.
        flower->stopAllActions();
        flower->setVisible(true);
        std::vector<std::string> growth;
        for (int step = 1; step <= 6; ++step)
            growth.push_back(formatText("scene05/flower_level1_%d_%d.png", colour, step));
        // The short fade-in restores full opacity, since earthwormGoesDown leaves the flower of an
        // earlier round at 0.
        flower->runAction(Sequence::create({FadeIn::create(0.01f), animateOnce(std::move(growth), 0.2f)}));
    }

    // A label sequence lasts 3.4 s. One left over from the previous heap would fade out the new
    // name too early.
    colourLabel->stopAllActions();
    colourLabel->setPosition(VisibleRect::top() - Vec2(0, 30));
    colourLabel->setString(colourName(colour));
    colourLabel->runAction(
        Sequence::create({FadeIn::create(0.2f), DelayTime::create(3), FadeOut::create(0.2f)}));

    answeredColours.push_back(colour);
    // Four different colours are recorded for four heaps, so the sizes meet at the fourth tap. The
    // bag of eight therefore lasts two rounds, and its refill falls on the first tap of the third.
    if (answeredColours.size() == flowerItems->size()) showEarthworm();
    playColourVoice(colour);
}

void Scene05::showEarthworm() {
    if (!earthworm) {
        Ptr<Sprite> worm = Sprite::create("scene05/earthworm1.png");
        worm->setAnchorPoint({1, 0});
        worm->setPosition(VisibleRect::bottom() + Vec2(46, 180));
        addChild(worm, 100);
        earthworm = worm;
    }
    // Without this the next round would count on from 4 to 5 and never match the four heaps again.
    answeredColours.clear();
    // Removes the going-down mark, so that a worm used before can be tapped again.
    earthworm->setTag(0);
    // A going-down still under way would hide the worm that has just come up again.
    earthworm->stopAllActions();
    // Show is needed because the last way down ended in Hide. The worm waits 0.8 s on its first
    // picture before it rises.
    earthworm->runAction(Sequence::create(
        {Show::create(), DelayTime::create(0.8f), animateOnce(numberedFiles(kWormFrames, 1, 5), 0.1f)}));
}

void Scene05::earthwormGoesDown() {
    // Set before the animation starts, so a second tap on the sinking worm does not restart it.
    earthworm->setTag(kWormGoingDownTag);
    // Tapped while still rising: the rise must not go on under the way down.
    earthworm->stopAllActions();
    earthworm->runAction(
        Sequence::create({animateOnce(numberedFiles(kWormFrames, 5, 1), 0.1f), Hide::create()}));

    // All heaps open again at once, without waiting for the worm to vanish. Their shaking has to
    // be started anew because the tap that grew each flower stopped it.
    for (const Ptr<Sprite>& heap : *flowerItems) {
        heap->setTag(0);
        if (Node* flower = heap->getChildByTag(kFlowerTag)) flower->runAction(FadeOut::create(0.2f));
        shakeSprite(heap);
    }
}
