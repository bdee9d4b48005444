/*
 * Checks the order in which listeners run, their removal by id, and what happens when a listener
 * changes the list while the event is being invoked.
 */
#include "platform/ui/UiEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tb {
namespace {

TEST(UiEventTest, ListenersRunInTheOrderAddedAndCanBeRemoved) {
    UiEvent<int> event;
    std::vector<std::string> calls;
    const int a = event.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
    event.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
    EXPECT_EQ(event.AddListener(nullptr), 0);  // an empty listener is not added
    event.Invoke(1);
    event.RemoveListener(a);
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_EQ(event.listenerCount(), 1);
    event.RemoveAllListeners();
    event.Invoke(3);
    EXPECT_EQ(calls.size(), 3u);
}

TEST(UiEventTest, ChangesMadeByAListenerCountFromTheNextCall) {
    UiEvent<> event;
    int added = 0, second = 0;
    // Captured by reference, because the first listener needs this id before the second listener
    // exists to supply it.
    int secondId = 0;
    event.AddListener([&] {
        // Adds a listener (not run now) and removes the next one (still run now).
        event.AddListener([&] { ++added; });
        event.RemoveListener(secondId);
    });
    secondId = event.AddListener([&] { ++second; });
    event.Invoke();
    EXPECT_EQ(added, 0);
    EXPECT_EQ(second, 1);
    event.Invoke();
    // The first listener runs again and adds another counter, but only the one added during the
    // first call runs now, so the count is 1 and not 2.
    EXPECT_EQ(added, 1);
    EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace tb
