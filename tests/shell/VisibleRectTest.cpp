/*
 * Checks VisibleRect in a design space of 1024 by 768 with its origin at the bottom left: the
 * named points, the random edge points and the test for the left half. The random points draw from
 * lrand48, so seeding with srand48 makes them repeatable.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/VisibleRect.h"

using engine::Vec2;

TEST(VisibleRectTest, NamedPointsOfTheDesignSpace) {
    struct Case {
        const char* name;
        Vec2 (*point)();
        Vec2 expected;
    };
    const Case cases[] = {
        {"left", VisibleRect::left, {0, 384}},          {"right", VisibleRect::right, {1024, 384}},
        {"top", VisibleRect::top, {512, 768}},          {"bottom", VisibleRect::bottom, {512, 0}},
        {"center", VisibleRect::center, {512, 384}},    {"leftTop", VisibleRect::leftTop, {0, 768}},
        {"rightTop", VisibleRect::rightTop, {1024, 768}}, {"leftBottom", VisibleRect::leftBottom, {0, 0}},
        {"rightBottom", VisibleRect::rightBottom, {1024, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.point(), c.expected) << c.name;
}

TEST(VisibleRectTest, RandomEdgePointsStayOnTheirEdgeWithinTheHeight) {
    srand48(7);
    for (int i = 0; i < 2000; ++i) {
        Vec2 l = VisibleRect::randomPointLeftHalf();
        Vec2 r = VisibleRect::randomPointRightHalf();
        ASSERT_EQ(l.x, 0);
        ASSERT_EQ(r.x, 1024);
        ASSERT_GE(l.y, 0);
        // A value modulo 768 ends at 767, so the top edge itself is not reached.
        ASSERT_LE(l.y, 767);
        ASSERT_LE(r.y, 767);
        ASSERT_EQ(l.y, std::floor(l.y));
    }
    // The y is the next generator value modulo the height.
    srand48(11);
    const long r = lrand48();
    // The same seed again hands the function the draw that was just read.
    srand48(11);
    EXPECT_EQ(VisibleRect::randomPointLeftHalf().y, static_cast<float>(r % 768));
}

TEST(VisibleRectTest, LeftHalfIncludesItsBorder) {
    // Both ends count, x from 0 to 512, but a point left of the screen does not.
    EXPECT_TRUE(VisibleRect::isLeftHalf({512, 100}));
    EXPECT_FALSE(VisibleRect::isLeftHalf({513, 100}));
    EXPECT_TRUE(VisibleRect::isLeftHalf({0, 0}));
    EXPECT_TRUE(VisibleRect::isLeftHalf({0, 768}));
    EXPECT_FALSE(VisibleRect::isLeftHalf({-1, 100}));
}
