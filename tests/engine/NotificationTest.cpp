/*
 * Checks how posts on the shared notification centre are delivered by name, and what happens when
 * a running callback removes observers, itself included.
 */
#include <gtest/gtest.h>

#include "engine/core/NotificationCenter.h"

using namespace engine;

TEST(NotificationCenterTest, PostReachesSubscribersOfThatNameOnly) {
    auto& center = NotificationCenter::instance();
    int a = 0, b = 0;
    int ownerA = 0, ownerB = 0;
    center.addObserver(&ownerA, "event_come_to_foreground", [&](Ref* obj) { a += obj == nullptr; });
    center.addObserver(&ownerB, "other", [&](Ref*) { ++b; });
    center.postNotification("event_come_to_foreground");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    center.removeObserver(&ownerA, "event_come_to_foreground");
    center.postNotification("event_come_to_foreground");
    EXPECT_EQ(a, 1);
    // The centre outlives this test while the lambda refers to its locals, so a leftover observer
    // would write to dead stack variables.
    center.removeAllObservers(&ownerB);
}

TEST(NotificationCenterTest, ObserverMayUnsubscribeOthersWhileANotificationRuns) {
    auto& center = NotificationCenter::instance();
    int first = 0, second = 0;
    int ownerA = 0, ownerB = 0;
    center.addObserver(&ownerA, "n", [&](Ref*) {
        ++first;
        center.removeAllObservers(&ownerA);
        center.removeAllObservers(&ownerB);
    });
    center.addObserver(&ownerB, "n", [&](Ref*) { ++second; });
    center.postNotification("n");
    center.postNotification("n");
    EXPECT_EQ(first, 1);
    // B was registered before the first post, so zero means its removal already counted during
    // that post.
    EXPECT_EQ(second, 0);
}
