#pragma once

// Owners for what the badge obtains from the system: each releases through
// the same BadgeSystem that made it, once, on every path.

#include <utility>

#include "main/windows/badge_system.hpp"

namespace tessle::host::windows_desktop {

template <typename Handle, auto Release>
class Owned {
 public:
  explicit Owned(BadgeSystem& system, Handle handle = nullptr) noexcept : system_(&system), handle_(handle) {}
  Owned(Owned&& other) noexcept : system_(other.system_), handle_(std::exchange(other.handle_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      reset(std::exchange(other.handle_, nullptr));
      system_ = other.system_;
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { reset(); }

  Handle get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != nullptr; }
  void reset(Handle handle = nullptr) noexcept {
    if (Handle old = std::exchange(handle_, handle)) (system_->*Release)(old);
  }

 private:
  BadgeSystem* system_;
  Handle handle_;
};

using OwnedDc = Owned<HDC, &BadgeSystem::delete_dc>;
using OwnedIcon = Owned<HICON, &BadgeSystem::destroy_icon>;
// DeleteObject takes any GDI object; each owner keeps its own type.
using OwnedBitmap = Owned<HBITMAP, &BadgeSystem::delete_object>;
using OwnedBrush = Owned<HBRUSH, &BadgeSystem::delete_object>;
using OwnedFont = Owned<HFONT, &BadgeSystem::delete_object>;

// An object selected into a device context until the end of the scope, when
// the one it replaced goes back.
class Selection {
 public:
  Selection(BadgeSystem& system, HDC dc, HGDIOBJ object) noexcept
      : system_(system), dc_(dc), previous_(system.select_object(dc, object)) {}
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  ~Selection() {
    if (previous_) system_.select_object(dc_, previous_);
  }

 private:
  BadgeSystem& system_;
  HDC dc_;
  HGDIOBJ previous_;
};

// COM on this thread for the length of a scope. "Already initialised" is a
// success too and is balanced the same way; a failure is never balanced.
class ComInitialization {
 public:
  ComInitialization(BadgeSystem& system, DWORD flags) noexcept
      : system_(system), result_(system.co_initialize_ex(nullptr, flags)) {}
  ComInitialization(const ComInitialization&) = delete;
  ComInitialization& operator=(const ComInitialization&) = delete;
  ~ComInitialization() {
    if (SUCCEEDED(result_)) system_.co_uninitialize();
  }
  explicit operator bool() const noexcept { return SUCCEEDED(result_); }

 private:
  BadgeSystem& system_;
  HRESULT result_;
};

}  // namespace tessle::host::windows_desktop
