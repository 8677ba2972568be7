// The GTK runtime's task queue needs no display: tasks wait in GLib's
// default main context until the loop runs them.

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "casement/runtime/gtk.hpp"

namespace {

TEST(GtkRuntime, TasksPostedFromAnyThreadBeforeInitialiseRunInOrderOnTheMainThread) {
  auto runtime = casement::runtime::gtk::factory()();
  ASSERT_TRUE(runtime->is_main_thread());
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> ran{0};
  std::atomic<bool> all_on_main{true};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      EXPECT_FALSE(runtime->is_main_thread());
      for (int i = 0; i < kEach; ++i)
        runtime->post([&, t, i] {
          all_on_main = all_on_main && runtime->is_main_thread();
          seen[t].push_back(i);
          ++ran;
        });
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(ran, 0);  // nothing runs before the loop does
  while (ran < kThreads * kEach) g_main_context_iteration(nullptr, TRUE);
  EXPECT_TRUE(all_on_main);
  for (const auto& s : seen) {
    ASSERT_EQ(s.size(), static_cast<std::size_t>(kEach));
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(s[i], i);
  }
}

TEST(GtkRuntime, ATaskThatThrowsDoesNotStopTheOthers) {
  auto runtime = casement::runtime::gtk::factory()();
  int after = 0;
  runtime->post([] { throw std::runtime_error("boom"); });
  runtime->post([&] { ++after; });
  while (after == 0) g_main_context_iteration(nullptr, TRUE);
  EXPECT_EQ(after, 1);
}

}  // namespace
