#pragma once

// The pieces of the hand-over on Windows: a named mutex that the first
// instance creates and owns, a hidden top-level window that it makes on the
// thread that starts the plugins, and the data-copy message through which a
// later launch hands its data to that window.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "casement/platform/win32/unique_handle.hpp"
#include "plugins/single_instance/transport.hpp"

namespace casement::plugins::single_instance::win32_transport {

using win32::UniqueHandle;

// The data kind of a hand-over's WM_COPYDATA; its word parameter is 0.
inline constexpr ULONG_PTR kDataKind = 1542;

// Creates the mutex `name`, owned by the calling thread: its handle, or
// nothing when it existed already (another process was first, or one of
// another user's, which this user may not open). It lasts as long as any
// handle to it, so it goes with its holder, however that ends.
Result<std::optional<UniqueHandle>> try_lock(const std::wstring& name);

// A hidden (never shown) top-level window: a message-only one is not found by
// FindWindowW on Windows. It belongs to the thread that opens it: whatever
// loop dispatches that thread's messages hands each hand-over to `sink`, on
// that thread. Hand-overs of another data kind, or empty, are refused.
class Receiver final : public Endpoint {
 public:
  static Result<std::unique_ptr<Receiver>> open(std::wstring window_class, std::wstring title, MessageSink sink);
  // From another thread than the window's the sink is cut off at once and
  // the window goes the next time its thread dispatches messages.
  ~Receiver() override;

  HWND window() const { return window_; }

  struct State;

 private:
  Receiver() = default;
  std::shared_ptr<State> state_;
  HWND window_ = nullptr;
  DWORD thread_ = 0;
  std::wstring class_;
};

enum class Sent { Delivered, NoAnswer };

// Finds the windows of `window_class` titled `title` and sends `message`
// (exactly its bytes) to each in turn until one takes it. NoAnswer: there is
// none, or none of this user's that took it in time.
Sent send_message(const std::wstring& window_class, const std::wstring& title, std::string_view message);

}  // namespace casement::plugins::single_instance::win32_transport
