#pragma once

// Stand-ins for the platform's side of the host commands: they record what
// the portable flows ask of them.

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "main/host_platform.hpp"

namespace test_support {

class FakeBadge final : public tessle::host::BadgePlatform {
 public:
  class Icon final : public tessle::host::BadgeIcon {
   public:
    Icon(FakeBadge& owner, std::uint32_t count) : owner_(owner), count(count) {}
    ~Icon() override { owner_.note("destroy " + std::to_string(count)); }
    FakeBadge& owner_;
    std::uint32_t count;
  };

  std::string draw_error;     // non-empty: drawing fails with it
  std::string overlay_error;  // non-empty: the overlay fails with it

  casement::Result<std::unique_ptr<tessle::host::BadgeIcon>> draw_badge_icon(std::uint32_t count) override {
    note("draw " + std::to_string(count));
    if (!draw_error.empty()) return casement::fail(draw_error);
    return std::make_unique<Icon>(*this, count);
  }
  casement::Result<void> set_overlay_icon(const casement::AppHandle&, casement::NativeHandle,
                                          const tessle::host::BadgeIcon* icon) override {
    const auto* mine = dynamic_cast<const Icon*>(icon);
    note(mine ? "overlay " + std::to_string(mine->count) : std::string("overlay none"));
    if (!overlay_error.empty()) return casement::fail(overlay_error);
    return {};
  }
  void flash(casement::NativeHandle) override { note("flash"); }

  std::vector<std::string> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }

 private:
  void note(std::string what) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(what));
  }
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

// Shows nothing; keeps the callbacks as a notifier would, and can hold a
// show until released.
class FakeNotifier final : public casement::plugins::notification::Notifier {
 public:
  struct Shown {
    casement::plugins::notification::Notification notification;
    casement::plugins::notification::Callbacks callbacks;
  };

  std::string error;  // non-empty: every show fails with it
  bool hold = false;  // shows wait for release()

  casement::Result<void> show(const casement::plugins::notification::Notification& notification,
                              casement::plugins::notification::Callbacks callbacks) override {
    std::unique_lock lock(mutex_);
    ++started_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !hold; });
    if (!error.empty()) return casement::fail(error);
    shown_.push_back({notification, std::move(callbacks)});
    changed_.notify_all();
    return {};
  }

  void release() {
    std::lock_guard lock(mutex_);
    hold = false;
    changed_.notify_all();
  }
  // Waits until `n` shows have begun.
  bool wait_started(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return started_ >= n; });
  }
  std::vector<Shown> wait_shown(std::size_t n) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return shown_.size() >= n; });
    return shown_;
  }
  // Drops the callbacks, as a notifier does when its notifications are gone.
  void forget() {
    std::lock_guard lock(mutex_);
    shown_.clear();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int started_ = 0;
  std::vector<Shown> shown_;
};

}  // namespace test_support
