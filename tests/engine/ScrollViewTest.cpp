/*
 * Drives a paged horizontal ScrollView with touches, frame by frame, and checks its offset and the
 * reports its delegate gets. Tests start from a carousel layer holding a view over wider content;
 * touch() queues one event and runs one frame, dragBy() and flick() build gestures from it, and
 * waitForRest() gives the view time to glide and settle. The offset is 0 at the first page and
 * -3500 at the last, so a finger moving left makes it more negative.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ScrollView.h"

using namespace engine;

namespace {

constexpr float kPage = 500;
// Seven pages of 500 points to the left, which is also the view's width less the content's: 1024 -
// 4524.
constexpr float kLastPage = -3500;
constexpr float kOverscroll = 0.2f * 1024;

// The layer under the scroll view, as the door carousel uses it: it hears the view's reports
// and gets touches of its own.
class Carousel : public Layer, public ScrollViewDelegate {
public:
    static Ptr<Carousel> create() {
        Ptr<Carousel> c(new Carousel);
        c->init();
        return c;
    }
    void touchesBegan(const TouchSet&) override { touches += 'b'; }
    // 'M' when the view already counts the touch as a drag, as the carousel asks.
    void touchesMoved(const TouchSet&) override {
        touches += view && view->isDragging() && view->isTouchMoved() ? 'M' : 'm';
    }
    void touchesEnded(const TouchSet&) override { touches += 'e'; }
    void scrollViewDidScroll(ScrollView* scrolled) override {
        reports.push_back(scrolled->getContentOffset().x);
        if (onReport) onReport();
    }

    // A raw pointer, since the view is also this layer's child and an owning one would make a
    // cycle.
    ScrollView* view = nullptr;
    std::string touches;
    std::vector<float> reports;
    std::function<void()> onReport;
};

class LogCapture {
public:
    LogCapture() {
        // The sink captures this object, so the destructor clears it before `lines` goes away.
        setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { setLogSink({}); }
    std::vector<std::string> lines;
};

}  // namespace

class ScrollViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        build();
    }
    void TearDown() override {
        view = nullptr;
        carousel = nullptr;
        EngineTest::TearDown();
    }

    // A fresh director and scene holding the door carousel: 8 pages of 500 points.
    void rebuild() {
        // The old nodes are let go before the base SetUp runs again, so a loop over cases starts
        // each one at offset 0 with no reports.
        view = nullptr;
        carousel = nullptr;
        EngineTest::SetUp();
        build();
    }

    void build() {
        carousel = Carousel::create();
        Ptr<Layer> doors = Layer::create();
        // Half a view, 512 points, pads each end. The total is 4524 and the view shows 1024, which
        // leaves 3500 to scroll: seven steps of 500, so eight pages.
        doors->setContentSize({512 + 3500 + 512, 768});
        view = ScrollView::create(Size(1024, 768), nullptr);
        view->setContentSize(doors->getContentSize());
        view->setDirection(ScrollView::Direction::Horizontal);
        view->setContainer(doors);
        view->setPosition(0, 0);
        view->setTouchEnabled(true);
        view->setDelegate(carousel.get());
        view->setPageSize(Size(kPage, 768));
        view->setPagingEnabled(true);
        carousel->view = view.get();
        carousel->addChild(view);
        scene->addChild(carousel);
        carousel->setTouchEnabled(true);
    }

    // Each event gets a frame of its own, so the length of a move is also the finger's speed per
    // frame.
    static void touch(TouchPhase phase, Vec2 p, int id = 0) {
        Director::instance().queueTouchInDesign(phase, id, p);
        frames(1);
    }

    // Puts a finger down at `from` and moves it by `dx` in moves of `step` points, one a frame;
    // the finger stays down. Returns where it is.
    static Vec2 dragBy(Vec2 from, float dx, float step, int id = 0) {
        touch(TouchPhase::Began, from, id);
        Vec2 at = from;
        const float sign = dx < 0 ? -1.0f : 1.0f;
        // The last move is cut so that the total is exact: dx -25 with step 10 gives moves of 10,
        // 10 and 5. `step` must be positive or the loop never ends; the direction comes from dx
        // alone.
        for (float moved = 0; moved < std::abs(dx);) {
            const float move = std::min(step, std::abs(dx) - moved);
            moved += move;
            at.x += sign * move;
            touch(TouchPhase::Moved, at, id);
        }
        return at;
    }

    // A quick swipe of three moves of `step` points, released at once.
    static void flick(float step) {
        const Vec2 end = dragBy({600, 400}, 3 * step, std::abs(step));
        touch(TouchPhase::Ended, end);
    }

    float offsetX() const { return view->getContentOffset().x; }
    // A fixed 240 frames, four seconds at 60 a second; it does not check that the view has
    // stopped.
    static void waitForRest() { frames(240); }

    Ptr<Carousel> carousel;
    Ptr<ScrollView> view;
};

TEST_F(ScrollViewTest, TapThatMovesLessThanTheThresholdNeverScrolls) {
    touch(TouchPhase::Began, {500, 400});
    EXPECT_TRUE(view->isDragging());
    // Moves 4 and 3 points on the two axes, 5 in all, under the threshold of 7.
    touch(TouchPhase::Moved, {504, 403});
    EXPECT_FALSE(view->isTouchMoved());
    touch(TouchPhase::Ended, {504, 403});
    EXPECT_FALSE(view->isDragging());
    waitForRest();
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    EXPECT_TRUE(carousel->reports.empty());
}

TEST_F(ScrollViewTest, DragThresholdIsSevenHundredSixtiethsOfAnInchOnAnyScreen) {
    struct Case {
        Size frame;
        float dpi;
        float thresholdPoints;
        size_t logLines;
    };
    // The threshold is 7 pixels at 160 dpi and grows with the dpi, then is turned into points. A
    // 2048-pixel frame has 2 pixels a point: at 320 dpi 14 pixels make 7 points, at 160 dpi 7
    // pixels make 3.5.
    const Case cases[] = {
        {{1024, 768}, 160, 7, 0},
        {{2048, 1536}, 320, 7, 0},
        {{2048, 1536}, 160, 3.5f, 0},
        {{1024, 768}, 0, 7, 1},  // unknown dpi: taken as 160
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height << " dpi " << c.dpi);
        rebuild();
        Director::instance().getOpenGLView()->setFrameSize(c.frame.width, c.frame.height);
        Director::instance().getOpenGLView()->setDpi(c.dpi);
        // Begins after setDpi, so the single line expected for dpi 0 comes from handling the
        // touches, and later moves must not repeat it.
        LogCapture log;
        touch(TouchPhase::Began, {500, 400});
        // Stops 0.1 short of the threshold, then goes 0.1 beyond. The second move is 0.2 long and
        // only that reaches the content; the distance before it is not made up.
        touch(TouchPhase::Moved, {500 - (c.thresholdPoints - 0.1f), 400});
        EXPECT_FALSE(view->isTouchMoved());
        EXPECT_EQ(offsetX(), 0);
        touch(TouchPhase::Moved, {500 - (c.thresholdPoints + 0.1f), 400});
        EXPECT_TRUE(view->isTouchMoved());
        EXPECT_NEAR(offsetX(), -0.2f, 1e-3) << "the move that passes the threshold moves the content";
        touch(TouchPhase::Ended, {500 - (c.thresholdPoints + 0.1f), 400});
        waitForRest();
        EXPECT_EQ(offsetX(), 0);
        EXPECT_EQ(log.lines.size(), c.logLines);
    }
}

TEST_F(ScrollViewTest, SlowDragSettlesOnTheNearestPageWithAnExactFinalReport) {
    struct Case {
        int startPage;
        float dragPoints;
        float settlesOn;
    };
    // The halfway mark is 250 points, and the content follows six points less than the finger.
    // From page 0, -270 leaves -264, nearer to -500, while -230 leaves -224 and returns to 0. From
    // page 3, at -1500, a drag of 270 leaves -1236, nearer to -1000.
    const Case cases[] = {
        {0, -270, -500},       // a little more than half a page
        {0, -230, 0},          // a little less springs back
        {3, -230, -1500},      // back from a middle page
        {3, 270, -1000},       // on to the next page
        {0, 150, 0},           // pulled past the first page
        {7, -150, kLastPage},  // pulled past the last page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.startPage << " drag " << c.dragPoints);
        rebuild();
        const float start = -kPage * static_cast<float>(c.startPage);
        view->setContentOffset({start, 0});
        carousel->reports.clear();

        const Vec2 end = dragBy({600, 400}, c.dragPoints, 1);
        // One-point moves: the first six fall short of the 7-point threshold and are lost.
        const float followed = c.dragPoints - std::copysign(6.0f, c.dragPoints);
        EXPECT_NEAR(offsetX(), start + followed, 1e-3);
        EXPECT_TRUE(view->isDragging() && view->isTouchMoved());
        ASSERT_FALSE(carousel->reports.empty());
        EXPECT_EQ(carousel->reports.back(), offsetX()) << "the delegate follows the drag";

        touch(TouchPhase::Ended, end);
        waitForRest();
        EXPECT_EQ(offsetX(), c.settlesOn);
        ASSERT_FALSE(carousel->reports.empty());
        EXPECT_EQ(carousel->reports.back(), c.settlesOn);
        const size_t reported = carousel->reports.size();
        frames(30);
        EXPECT_EQ(carousel->reports.size(), reported) << "a settled view stays quiet";
    }
}

TEST_F(ScrollViewTest, FlickGlidesButNeverPastAFifthOfTheViewBeyondAnEnd) {
    struct Case {
        int startPage;
        float step;
        float extreme;  // the farthest offset reached
        float settlesOn;
    };
    // The first glide would stop near -1360, so it is stretched to the nearest page, -1500. Page 6
    // starts at -3000, where the same flick would reach about -4360; it is stopped at -3704.8 and
    // then returns to -3500. The last case mirrors this at the first page, with 204.8 and 0.
    const Case cases[] = {
        // Released at -180 moving 60 a frame, 5% slower each frame: about 1180 further.
        {0, -60, -1500, -1500},
        {6, -60, kLastPage - kOverscroll, kLastPage},
        {0, 60, kOverscroll, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.startPage << " step " << c.step);
        rebuild();
        view->setContentOffset({-kPage * static_cast<float>(c.startPage), 0});
        carousel->reports.clear();
        flick(c.step);
        waitForRest();

        const auto [lowest, highest] =
            std::minmax_element(carousel->reports.begin(), carousel->reports.end());
        EXPECT_NEAR(c.step < 0 ? *lowest : *highest, c.extreme, 1e-3);
        // Exactly one report at the extreme means the glide neither presses against its limit for
        // several frames nor, in the first case, repeats the page it ends on.
        EXPECT_EQ(std::count_if(carousel->reports.begin(), carousel->reports.end(),
                                [&](float x) { return std::abs(x - c.extreme) < 1e-3; }),
                  1)
            << "the glide ends where it reaches its limit";
        EXPECT_GE(*lowest, kLastPage - kOverscroll - 1e-3);
        EXPECT_LE(*highest, kOverscroll + 1e-3);
        EXPECT_EQ(offsetX(), c.settlesOn);
        EXPECT_EQ(carousel->reports.back(), c.settlesOn);
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesExactlyInAboutNineFramesReportingEachOne) {
    view->setContentOffset({-1500, 0}, true);
    EXPECT_EQ(offsetX(), 0);
    int framesTaken = 0;
    // The cap of 60 ends the loop if the exact offset is never reached.
    while (offsetX() != -1500 && framesTaken < 60) {
        frames(1);
        ++framesTaken;
    }
    EXPECT_NEAR(framesTaken, 9, 1);
    ASSERT_EQ(carousel->reports.size(), static_cast<size_t>(framesTaken));
    // Strictly falling offsets rule out both an overshoot and a frame that repeats the last value.
    for (size_t i = 1; i < carousel->reports.size(); ++i) {
        EXPECT_LT(carousel->reports[i], carousel->reports[i - 1]);
    }
    EXPECT_EQ(carousel->reports.back(), -1500);
    frames(30);
    EXPECT_EQ(carousel->reports.size(), static_cast<size_t>(framesTaken));
    EXPECT_EQ(offsetX(), -1500);
}

TEST_F(ScrollViewTest, OffsetSetAtOnceIsReportedOnceAndNotClamped) {
    view->setContentOffset({-500, 0});
    EXPECT_EQ(offsetX(), -500);
    EXPECT_EQ(carousel->reports, std::vector<float>{-500});
    // 300 lies beyond the first page and even beyond the 204.8 points a glide may overrun, yet it
    // stays: an offset set at once is neither limited nor settled afterwards.
    view->setContentOffset({300, 0});
    waitForRest();
    EXPECT_EQ(offsetX(), 300);
    EXPECT_EQ(carousel->reports, (std::vector<float>{-500, 300}));
}

TEST_F(ScrollViewTest, TouchesBeginningOutsideTheViewAreIgnored) {
    view->setPosition(200, 0);  // the view now covers x from 200 to 1224 of the screen
    // The finger crosses into the view, from 100 to 400, but where it came down decides, so
    // nothing scrolls.
    Vec2 end = dragBy({100, 400}, 300, 10);
    EXPECT_FALSE(view->isDragging());
    touch(TouchPhase::Ended, end);
    waitForRest();
    EXPECT_EQ(offsetX(), 0);
    EXPECT_TRUE(carousel->reports.empty());

    end = dragBy({300, 400}, -300, 10);
    EXPECT_TRUE(view->isDragging());
    EXPECT_LT(offsetX(), -200);
    touch(TouchPhase::Ended, end);
}

TEST_F(ScrollViewTest, LayerUnderTheViewGetsEveryTouchOfADragAndSeesItAsADrag) {
    touch(TouchPhase::Began, {600, 400});
    Vec2 at{600, 400};
    for (int i = 0; i < 20; ++i) {
        // Each move is about 5.8 points long. The second brings the distance from the start to
        // about 11.7, over the threshold, so 19 of the 20 moves scroll by 5: -95.
        at += Vec2(-5, 3);  // the first move stays under the threshold
        touch(TouchPhase::Moved, at);
    }
    EXPECT_NEAR(offsetX(), -95, 1e-3);
    EXPECT_EQ(view->getContentOffset().y, 0) << "a horizontal view never moves vertically";
    touch(TouchPhase::Ended, at);
    // The second move is already an 'M', so the view must handle a touch before the layer under it
    // does.
    EXPECT_EQ(carousel->touches, "bm" + std::string(19, 'M') + "e");
}

TEST_F(ScrollViewTest, TouchBeginningOnAMenuItemNeverDragsTheView) {
    int presses = 0;
    Ptr<MenuItemImage> item = MenuItemImage::create("none.png", "", [&presses](Ref*) { ++presses; });
    item->setContentSize({100, 100});
    item->setPosition({600, 400});
    carousel->addChild(Menu::create(item), 1);

    const Vec2 end = dragBy({600, 400}, -270, 10);
    EXPECT_FALSE(view->isDragging());
    touch(TouchPhase::Ended, end);
    waitForRest();
    EXPECT_EQ(offsetX(), 0);
    EXPECT_TRUE(carousel->reports.empty());
    EXPECT_EQ(carousel->touches, "") << "the menu keeps its touch from the layer too";
}

TEST_F(ScrollViewTest, TouchDuringAGlideStopsItAndStartsANewDrag) {
    flick(-60);
    frames(5);
    EXPECT_FALSE(view->isDragging());
    touch(TouchPhase::Began, {600, 400});
    const float held = offsetX();
    EXPECT_LT(held, -180) << "still gliding when the finger came down";
    // A held finger keeps the view from both gliding on and settling, even between two pages.
    frames(20);
    EXPECT_TRUE(view->isDragging());
    EXPECT_EQ(offsetX(), held);

    touch(TouchPhase::Ended, {600, 400});
    waitForRest();
    // The release has no speed left, so the nearest page wins: an offset of -420 would give
    // round(-0.84) = -1, hence -500.
    const float nearestPage = std::round(held / kPage) * kPage;
    EXPECT_EQ(offsetX(), nearestPage);
    EXPECT_EQ(carousel->reports.back(), nearestPage);
}

TEST_F(ScrollViewTest, OnlyTheFirstTouchDrivesTheView) {
    touch(TouchPhase::Began, {600, 400}, 0);
    const Vec2 second = dragBy({300, 400}, 200, 10, 1);
    EXPECT_EQ(offsetX(), 0);
    // One move of 100 passes the threshold by itself and counts in full, hence exactly -100.
    touch(TouchPhase::Moved, {500, 400}, 0);
    EXPECT_EQ(offsetX(), -100);
    touch(TouchPhase::Ended, second, 1);
    EXPECT_TRUE(view->isDragging());
    touch(TouchPhase::Ended, {500, 400}, 0);
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, RemovingTheViewMidMotionIsSafe) {
    // Twelve combinations run, each in a rebuilt scene: four moments by three ways to take the
    // view away.
    enum class Moment { MidDrag, MidGlide, MidAnimation, FromItsDelegate };
    enum class How { RemoveFromParent, RemoveKeepingActions, ReplaceScene };
    const Moment moments[] = {Moment::MidDrag, Moment::MidGlide, Moment::MidAnimation,
                              Moment::FromItsDelegate};
    for (How how : {How::RemoveFromParent, How::RemoveKeepingActions, How::ReplaceScene}) {
        for (Moment moment : moments) {
            SCOPED_TRACE(testing::Message()
                         << "moment " << static_cast<int>(moment) << " how " << static_cast<int>(how));
            rebuild();
            // Raw, so that the lambda adds no reference and the count checked below stays exact.
            // The fixture's `view` keeps the object alive until it is cleared.
            ScrollView* raw = view.get();
            auto removeView = [how, raw] {
                switch (how) {
                    case How::RemoveFromParent:
                        raw->removeFromParent();
                        break;
                    case How::RemoveKeepingActions:
                        raw->removeFromParent(false);
                        break;
                    case How::ReplaceScene:
                        Director::instance().replaceScene(Scene::create());
                        break;
                }
            };
            switch (moment) {
                case Moment::MidDrag:
                    dragBy({600, 400}, -100, 10);
                    removeView();
                    break;
                case Moment::MidGlide:
                    flick(-60);
                    frames(3);
                    removeView();
                    break;
                case Moment::MidAnimation:
                    view->setContentOffset({-1500, 0}, true);
                    frames(3);
                    removeView();
                    break;
                case Moment::FromItsDelegate:
                    dragBy({600, 400}, -100, 10);
                    carousel->onReport = [&] {
                        carousel->onReport = nullptr;
                        removeView();
                    };
                    touch(TouchPhase::Ended, {500, 400});
                    break;
            }
            frames(1);
            EXPECT_FALSE(view->isDragging());
            // A replaced scene is still held by the fixture, and through the carousel it holds the
            // view, so the count is checked just for the other two ways.
            if (how != How::ReplaceScene) {
                EXPECT_EQ(view->referenceCount(), 1) << "nothing in the engine keeps a removed view";
            }
            // Carousel::touchesMoved reads this pointer, so it is cleared before the view can be
            // freed and more touches arrive.
            carousel->view = nullptr;
            view = nullptr;  // freed now, or with the old scene
            scene = nullptr;
            // For the drag moment these events finish a touch whose view is gone; for the others
            // no finger is down.
            touch(TouchPhase::Moved, {300, 400});
            touch(TouchPhase::Ended, {300, 400});
            frames(2);
            const size_t reported = carousel->reports.size();
            waitForRest();
            EXPECT_EQ(carousel->reports.size(), reported) << "a removed view stays still";
        }
    }
}

TEST_F(ScrollViewTest, BadInputLogsOneLineAndKeepsAWorkingView) {
    struct Case {
        const char* name;
        std::function<void(ScrollView&)> act;
        std::function<void(ScrollView&)> check;
    };
    // Each act is refused or corrected, and its check shows what remains: the old container, 4524
    // wide, the old offset, or a width of -5 raised to 0.
    const Case cases[] = {
        {"null container", [](ScrollView& v) { v.setContainer(nullptr); },
         [](ScrollView& v) { EXPECT_EQ(v.getContainer()->getContentSize().width, 4524); }},
        {"container of another parent",
         [](ScrollView& v) {
             Ptr<Node> taken = Node::create();
             Director::instance().getRunningScene()->addChild(taken);
             v.setContainer(taken);
         },
         [](ScrollView& v) { EXPECT_EQ(v.getContainer()->getContentSize().width, 4524); }},
        {"offset not a number",
         [](ScrollView& v) {
             v.setContentOffset({std::numeric_limits<float>::quiet_NaN(), 0}, true);
         },
         [](ScrollView& v) { EXPECT_EQ(v.getContentOffset(), Vec2(0, 0)); }},
        {"negative view size",
         [](ScrollView& v) {
             v.setViewSize({-5, 768});
         },
         [](ScrollView& v) { EXPECT_EQ(v.getViewSize(), Size(0, 768)); }},
        {"empty page width",
         [](ScrollView& v) {
             v.setPageSize({0, 768});
         },
         [](ScrollView& v) {
             // Settles by the ends alone: a drag anywhere between them stays where it was let go.
             touch(TouchPhase::Ended, dragBy({600, 400}, -270, 1));
             waitForRest();
             // Of 270 one-point moves the first six are lost to the threshold, leaving -264, where
             // page stops would have given -500.
             EXPECT_NEAR(v.getContentOffset().x, -264, 1e-3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild();
        LogCapture log;
        c.act(*view);
        EXPECT_EQ(log.lines.size(), 1u);
        c.check(*view);
    }
}
