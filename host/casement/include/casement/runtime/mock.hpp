#pragma once

// A runtime without pixels: windows are state, each window has one page whose
// calls and received events tests drive and read. The whole shell runs on it
// without a display.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "casement/origins.hpp"
#include "casement/runtime.hpp"

namespace casement::runtime::mock {

// The mock's pages live where an engine that keeps a custom scheme as it is
// puts them: casement://localhost.
Origins origins();

struct WindowState {
  std::string label;
  std::string title;
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool focused = false;
  bool realized = true;  // false: the native handle is not available
  double width = 0, height = 0;
  std::string url;
};

// How the user answers a file chooser of a window: the paths chosen, or
// nothing for a cancel. Without one every chooser is cancelled.
using DialogAnswerer =
    std::function<std::optional<std::vector<std::string>>(const std::string& label, const FileDialogRequest&)>;

struct ReceivedEvent {
  std::string window;
  std::string name;
  Json payload;
};

class System : public std::enable_shared_from_this<System> {
 public:
  static std::shared_ptr<System> create();

  // A factory for the builder; every runtime it makes drives this system.
  RuntimeFactory factory();

  // ---- read by tests (thread-safe) ----
  // Window operations in the order they ran: "main:show", "main:unminimize"…
  std::vector<std::string> journal() const;
  void clear_journal();
  std::optional<WindowState> window(const std::string& label) const;
  std::vector<ReceivedEvent> events() const;
  void clear_events();
  bool running() const;
  // Blocks until the loop has run its ready step (or `timeout_ms` passed).
  bool wait_until_ready(int timeout_ms = 5000) const;

  // Called for each event a page receives, on the main thread.
  void on_event(std::function<void(const ReceivedEvent&)> observer);

  // ---- driven by tests ----
  // A page call from the page of `label`; `on_answer` runs on the main thread.
  // Fails at once (on the calling thread) when there is no such window.
  // `raw_args`: the JSON arguments beside a raw body.
  void invoke(const std::string& label, std::string command, InvokeBody body, Origin origin,
              std::function<void(InvokeResponse)> on_answer, Json raw_args = Json::object());
  // The same, waiting for the answer; from a thread other than the main one.
  InvokeResponse invoke_wait(const std::string& label, std::string command, InvokeBody body,
                             Origin origin = Origin::local(), Json raw_args = Json::object());

  // What the user or the system does to a window (posted to the main thread).
  void user_focus(const std::string& label, bool gained);
  // Files dragged over the window's view and dropped (or not).
  void user_drag(const std::string& label, window_event::DragDrop drag);
  // The file choosers opened from now on are answered so.
  void answer_file_dialogs(DialogAnswerer answer);
  void user_minimize(const std::string& label);
  void user_close(const std::string& label);
  void set_realized(const std::string& label, bool realized);
  // Creating a window of `label` fails from now on, with the text of
  // refused_window_text(label).
  void refuse_window(const std::string& label);
  static std::string refused_window_text(const std::string& label);

  // Runs `fn` on the main thread and waits for it (from another thread).
  void post_and_wait(std::function<void()> fn);

  // ---- used by the runtime itself ----
  struct Impl;
  std::shared_ptr<Impl> impl() const { return impl_; }

 private:
  System();
  std::shared_ptr<Impl> impl_;
};

}  // namespace casement::runtime::mock
