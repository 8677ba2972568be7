#pragma once

// What the real-window tests and benchmarks need around a process of the
// host: a virtual X server of their own (Xvfb, display number chosen by the
// server, so that parallel runs never collide), optionally a window manager
// (maximizing is the window manager's work), the child process with a report
// pipe, and a few X11 look-ups (geometry, state, close, screenshot).

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

class DisplaySession {
 public:
  struct Options {
    bool window_manager = true;
    int width = 1280;
    int height = 800;
  };
  // Starts Xvfb (and the window manager, waiting until it manages the
  // screen); nothing on failure, with the reason in `error`.
  static std::optional<DisplaySession> start(Options options, std::string* error);

  DisplaySession(DisplaySession&& other) noexcept;
  DisplaySession& operator=(DisplaySession&&) = delete;
  ~DisplaySession();

  const std::string& display() const { return display_; }  // ":7"

 private:
  DisplaySession() = default;
  std::string display_;
  std::filesystem::path home_;
  pid_t xvfb_ = -1;
  pid_t wm_ = -1;
};

// A child process: standard output and error to `log`, a pipe on descriptor 3
// for its report lines.
class ChildProcess {
 public:
  static std::optional<ChildProcess> start(const std::vector<std::string>& argv,
                                           const std::map<std::string, std::string>& env,
                                           const std::filesystem::path& log, std::string* error);
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ~ChildProcess();  // kills the process group if it still runs

  // The next report line, or nothing when none came in time (or the pipe closed).
  std::optional<std::string> read_line(std::chrono::milliseconds timeout);
  // The exit status, or nothing when it did not end in time; -signal when killed.
  std::optional<int> wait(std::chrono::milliseconds timeout);
  pid_t pid() const { return pid_; }

 private:
  ChildProcess() = default;
  pid_t pid_ = -1;
  int report_fd_ = -1;
  std::string buffer_;
  bool exited_ = false;
};

// The environment of a host run: the display, every per-user folder inside
// `home`, no accessibility bus, and WebKit's sandbox off only where this
// machine cannot give it its namespaces (containers run as root).
std::map<std::string, std::string> host_environment(const std::string& display, const std::filesystem::path& home);

// ---- X11 look-ups on the session's display ----

struct ClientWindow {
  unsigned long id = 0;
  int width = 0, height = 0;
  bool maximized_vert = false, maximized_horz = false;
  int icon_width = 0;  // of the largest icon image it offers, 0 for none
};
// The managed top-level window titled `title`, waiting up to `timeout`.
std::optional<ClientWindow> find_window(const std::string& display, const std::string& title,
                                        std::chrono::milliseconds timeout);
// Asks the window manager to restore a maximized window, as its button does.
bool request_unmaximize(const std::string& display, unsigned long window);
// Asks the window manager to close the window, as its close button does.
bool request_close(const std::string& display, unsigned long window);
// A press and release of the primary button at (x, y) of the window, as the
// pointer gives it (the X test extension).
bool click(const std::string& display, unsigned long window, int x, int y);
// Waits until the keyboard's focus is in `window` (or one inside it).
bool wait_for_focus(const std::string& display, unsigned long window, std::chrono::milliseconds timeout);
// Keys pressed and released in turn, as the keyboard gives them (the X test
// extension), to whichever window has the focus: each a keysym name ("a",
// "Return", "Escape", "period"); a name with "+" ("ctrl+a") holds the first.
bool press_keys(const std::string& display, const std::vector<std::string>& keys);
// Text typed key by key (letters, digits and "._-/").
bool type_text(const std::string& display, const std::string& text);
// A drag with the primary button from (fx, fy) of one window to (tx, ty) of
// another, in small steps as a hand moves.
bool drag(const std::string& display, unsigned long from, int fx, int fy, unsigned long to, int tx, int ty);

struct Screenshot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // rows from the top
  bool contains(unsigned char r, unsigned char g, unsigned char b) const;
};
// The whole screen.
std::optional<Screenshot> take_screenshot(const std::string& display, std::string* error);
bool save_png(const Screenshot& shot, const std::filesystem::path& png, std::string* error);

}  // namespace e2e
