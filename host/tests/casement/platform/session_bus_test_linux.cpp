#include <gtest/gtest.h>

#include "casement/platform/linux/session_bus.hpp"

namespace {

using casement::platform::session_bus;

// Nothing here posts to the bus, so no connection is ever made.
TEST(SharedSessionBus, OneWhileAnyoneHoldsIt) {
  auto first = session_bus();
  ASSERT_TRUE(first);
  EXPECT_EQ(session_bus(), first);
  std::weak_ptr<casement::platform::SessionBus> watch = first;
  first.reset();
  EXPECT_TRUE(watch.expired());
  auto again = session_bus();
  ASSERT_TRUE(again);
  EXPECT_EQ(session_bus(), again);
}

}  // namespace
