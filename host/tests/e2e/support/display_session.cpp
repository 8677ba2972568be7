#include "support/display_session.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// fork + exec with the given environment; `fds` maps a descriptor of the
// child to one of ours.
pid_t spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>* env,
            const std::vector<std::pair<int, int>>& fds, int log_fd) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env_text;
  std::vector<char*> envp;
  if (env) {
    for (const auto& [k, v] : *env) env_text.push_back(k + "=" + v);
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
  }
  pid_t pid = fork();
  if (pid != 0) return pid;
  // Child: its own process group, so that the whole tree can be ended.
  setpgid(0, 0);
  int null_fd = open("/dev/null", O_RDWR);
  dup2(null_fd, 0);
  int out = log_fd >= 0 ? log_fd : null_fd;
  dup2(out, 1);
  dup2(out, 2);
  for (auto [child, ours] : fds) dup2(ours, child);
  for (int fd = 3; fd < 1024; ++fd) {
    bool kept = false;
    for (auto [child, ours] : fds) kept = kept || child == fd;
    if (!kept) close(fd);
  }
  if (env)
    execvpe(args[0], args.data(), envp.data());
  else
    execvp(args[0], args.data());
  _exit(127);
}

// Asks the whole group to end, so that servers remove their sockets and
// locks; what still runs after a grace period is killed.
void end_group(pid_t pid) {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  auto until = Clock::now() + 2s;
  while (Clock::now() < until && waitpid(pid, nullptr, WNOHANG) == 0) std::this_thread::sleep_for(5ms);
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr open_display(const std::string& name) { return DisplayPtr(XOpenDisplay(name.c_str())); }

// A window property as a list of longs (atoms, windows, cardinals).
std::vector<unsigned long> long_property(Display* d, Window w, const char* name, Atom type) {
  std::vector<unsigned long> out;
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1 << 20, False, type, &actual, &format, &count, &after,
                         &data) == Success &&
      data) {
    if (format == 32) {
      auto* values = reinterpret_cast<unsigned long*>(data);
      out.assign(values, values + count);
    }
    XFree(data);
  }
  return out;
}

std::string window_title(Display* d, Window w) {
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(d, "UTF8_STRING", False), &actual, &format, &count, &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

bool wait_for_window_manager(const std::string& display, std::chrono::milliseconds timeout) {
  auto until = Clock::now() + timeout;
  while (Clock::now() < until) {
    if (auto d = open_display(display)) {
      if (!long_property(d.get(), DefaultRootWindow(d.get()), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty())
        return true;
    }
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

}  // namespace

// ---- DisplaySession ----

std::optional<DisplaySession> DisplaySession::start(Options options, std::string* error) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    *error = std::string("pipe: ") + std::strerror(errno);
    return std::nullopt;
  }
  DisplaySession session;
  const std::string screen = std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
  session.xvfb_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, nullptr,
                        {{3, pipe_fds[1]}}, -1);
  close(pipe_fds[1]);
  std::string number;
  pollfd p{pipe_fds[0], POLLIN, 0};
  auto until = Clock::now() + 10s;
  while (Clock::now() < until) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char c;
    if (read(pipe_fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(pipe_fds[0]);
  if (number.empty()) {
    *error = "Xvfb did not start (is it installed?)";
    return std::nullopt;
  }
  session.display_ = ":" + number;
  if (options.window_manager) {
    // The window manager keeps its settings and log in a folder of the session's own.
    std::string tmpl = (fs::temp_directory_path() / "tessle-wm-XXXXXX").string();
    if (mkdtemp(tmpl.data())) session.home_ = tmpl;
    std::map<std::string, std::string> env = {{"DISPLAY", session.display_},
                                              {"PATH", getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"},
                                              {"HOME", session.home_.string()}};
    session.wm_ = spawn({"openbox", "--sm-disable"}, &env, {}, -1);
    if (!wait_for_window_manager(session.display_, 10s)) {
      *error = "the window manager (openbox) did not start";
      return std::nullopt;
    }
  }
  return session;
}

DisplaySession::DisplaySession(DisplaySession&& other) noexcept
    : display_(std::move(other.display_)),
      home_(std::exchange(other.home_, {})),
      xvfb_(std::exchange(other.xvfb_, -1)),
      wm_(std::exchange(other.wm_, -1)) {}

DisplaySession::~DisplaySession() {
  end_group(wm_);
  end_group(xvfb_);
  if (!home_.empty()) {
    std::error_code ec;
    fs::remove_all(home_, ec);
  }
}

// ---- ChildProcess ----

std::optional<ChildProcess> ChildProcess::start(const std::vector<std::string>& argv,
                                                const std::map<std::string, std::string>& env, const fs::path& log,
                                                std::string* error) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    *error = std::string("pipe: ") + std::strerror(errno);
    return std::nullopt;
  }
  int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ChildProcess child;
  child.pid_ = spawn(argv, &env, {{3, pipe_fds[1]}}, log_fd);
  close(pipe_fds[1]);
  if (log_fd >= 0) close(log_fd);
  child.report_fd_ = pipe_fds[0];
  return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      report_fd_(std::exchange(other.report_fd_, -1)),
      buffer_(std::move(other.buffer_)),
      exited_(other.exited_) {}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !exited_) end_group(pid_);
  if (report_fd_ >= 0) close(report_fd_);
}

std::optional<std::string> ChildProcess::read_line(std::chrono::milliseconds timeout) {
  auto until = Clock::now() + timeout;
  for (;;) {
    if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0 || report_fd_ < 0) return std::nullopt;
    pollfd p{report_fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return std::nullopt;
    char chunk[65536];
    ssize_t n = read(report_fd_, chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
  auto until = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      exited_ = true;
      // Whatever the process left behind in its group goes too.
      kill(-pid_, SIGKILL);
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      if (WIFSIGNALED(status)) return -WTERMSIG(status);
      return std::nullopt;
    }
    if (Clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(10ms);
  }
}

// ---- environment ----

namespace {

// WebKit puts each web process into a bubblewrap sandbox; inside a container
// without user namespaces that fails, and only there is it turned off.
bool sandbox_available() {
  static const bool available = [] {
    pid_t pid = spawn({"bwrap", "--ro-bind", "/", "/", "--unshare-all", "--", "true"}, nullptr, {}, -1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  return available;
}

}  // namespace

std::map<std::string, std::string> host_environment(const std::string& display, const fs::path& home) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    auto eq = kv.find('=');
    if (eq == std::string::npos) continue;
    std::string key = kv.substr(0, eq);
    // The outer session's display, bus and folders stay outside.
    if (key == "DISPLAY" || key == "WAYLAND_DISPLAY" || key == "DBUS_SESSION_BUS_ADDRESS" || key.starts_with("XDG_"))
      continue;
    env[key] = kv.substr(eq + 1);
  }
  fs::create_directories(home / "run");
  fs::permissions(home / "run", fs::perms::owner_all);
  env["DISPLAY"] = display;
  env["HOME"] = home.string();
  env["XDG_CONFIG_HOME"] = (home / "config").string();
  env["XDG_DATA_HOME"] = (home / "data").string();
  env["XDG_CACHE_HOME"] = (home / "cache").string();
  env["XDG_RUNTIME_DIR"] = (home / "run").string();
  env["NO_AT_BRIDGE"] = "1";
  env["GDK_BACKEND"] = "x11";
  if (!sandbox_available()) env["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = "1";
  return env;
}

// ---- X11 ----

std::optional<ClientWindow> find_window(const std::string& display, const std::string& title,
                                        std::chrono::milliseconds timeout) {
  auto d = open_display(display);
  if (!d) return std::nullopt;
  Display* x = d.get();
  Window root = DefaultRootWindow(x);
  auto until = Clock::now() + timeout;
  while (Clock::now() < until) {
    for (unsigned long w : long_property(x, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
      if (window_title(x, w) != title) continue;
      ClientWindow found;
      found.id = w;
      XWindowAttributes attrs;
      if (XGetWindowAttributes(x, w, &attrs)) found.width = attrs.width, found.height = attrs.height;
      Atom vert = XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_VERT", False);
      Atom horz = XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
      for (unsigned long a : long_property(x, w, "_NET_WM_STATE", XA_ATOM)) {
        found.maximized_vert = found.maximized_vert || a == vert;
        found.maximized_horz = found.maximized_horz || a == horz;
      }
      // _NET_WM_ICON: width, height, then the pixels, for each image.
      auto icon = long_property(x, w, "_NET_WM_ICON", XA_CARDINAL);
      for (std::size_t i = 0; i + 1 < icon.size(); i += 2 + icon[i] * icon[i + 1])
        found.icon_width = std::max(found.icon_width, static_cast<int>(icon[i]));
      return found;
    }
    std::this_thread::sleep_for(20ms);
  }
  return std::nullopt;
}

namespace {

// A client message to the root window, which the window manager acts on.
bool send_to_window_manager(const std::string& display, unsigned long window, const char* type,
                            std::initializer_list<const char*> atoms, long first, long last) {
  auto d = open_display(display);
  if (!d) return false;
  Display* x = d.get();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, type, False);
  event.xclient.format = 32;
  int i = 0;
  event.xclient.data.l[i++] = first;
  for (const char* atom : atoms) event.xclient.data.l[i++] = static_cast<long>(XInternAtom(x, atom, False));
  event.xclient.data.l[i] = last;
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(x, False);
  return true;
}

}  // namespace

// The last word of each message says that the user asked, through a pager.
bool request_unmaximize(const std::string& display, unsigned long window) {
  return send_to_window_manager(display, window, "_NET_WM_STATE",
                                {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}, 0 /* remove */, 2);
}

bool request_close(const std::string& display, unsigned long window) {
  return send_to_window_manager(display, window, "_NET_CLOSE_WINDOW", {}, CurrentTime, 2);
}

bool click(const std::string& display, unsigned long window, int x, int y) {
  auto d = open_display(display);
  int event_base, error_base, major, minor;
  if (!d || !XTestQueryExtension(d.get(), &event_base, &error_base, &major, &minor)) return false;
  Display* xd = d.get();
  int root_x = 0, root_y = 0;
  Window child;
  if (!XTranslateCoordinates(xd, window, DefaultRootWindow(xd), x, y, &root_x, &root_y, &child)) return false;
  XTestFakeMotionEvent(xd, -1, root_x, root_y, CurrentTime);
  XTestFakeButtonEvent(xd, 1, True, CurrentTime);
  XTestFakeButtonEvent(xd, 1, False, CurrentTime);
  XSync(xd, False);
  return true;
}

namespace {

bool fake_key(Display* xd, const std::string& name, bool press) {
  KeySym sym = XStringToKeysym(name.c_str());
  if (sym == NoSymbol) return false;
  KeyCode code = XKeysymToKeycode(xd, sym);
  if (code == 0) return false;
  XTestFakeKeyEvent(xd, code, press ? True : False, CurrentTime);
  return true;
}

std::string keysym_name(char c) {
  switch (c) {
    case '.': return "period";
    case '_': return "underscore";
    case '-': return "minus";
    case '/': return "slash";
    case ' ': return "space";
    default: return std::string(1, c);
  }
}

}  // namespace

bool wait_for_focus(const std::string& display, unsigned long window, std::chrono::milliseconds timeout) {
  auto d = open_display(display);
  if (!d) return false;
  const auto end = std::chrono::steady_clock::now() + timeout;
  do {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d.get(), &focus, &revert);
    // The focus may rest on a child of the client window.
    for (Window w = focus; w != 0 && w != PointerRoot;) {
      if (w == window) return true;
      Window root = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(d.get(), w, &root, &parent, &children, &count)) break;
      if (children) XFree(children);
      if (parent == root) break;
      w = parent;
    }
    std::this_thread::sleep_for(20ms);
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

bool press_keys(const std::string& display, const std::vector<std::string>& keys) {
  auto d = open_display(display);
  int event_base, error_base, major, minor;
  if (!d || !XTestQueryExtension(d.get(), &event_base, &error_base, &major, &minor)) return false;
  for (const std::string& key : keys) {
    auto plus = key.find('+');
    std::string held = plus == std::string::npos ? "" : key.substr(0, plus);
    std::string main = plus == std::string::npos ? key : key.substr(plus + 1);
    if (held == "ctrl") held = "Control_L";
    if (!held.empty() && !fake_key(d.get(), held, true)) return false;
    if (!fake_key(d.get(), main, true) || !fake_key(d.get(), main, false)) return false;
    if (!held.empty()) fake_key(d.get(), held, false);
    XSync(d.get(), False);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  return true;
}

bool type_text(const std::string& display, const std::string& text) {
  std::vector<std::string> keys;
  for (char c : text) keys.push_back(keysym_name(c));
  return press_keys(display, keys);
}

bool drag(const std::string& display, unsigned long from, int fx, int fy, unsigned long to, int tx, int ty) {
  auto d = open_display(display);
  int event_base, error_base, major, minor;
  if (!d || !XTestQueryExtension(d.get(), &event_base, &error_base, &major, &minor)) return false;
  Display* xd = d.get();
  Window child;
  int ax = 0, ay = 0, bx = 0, by = 0;
  if (!XTranslateCoordinates(xd, from, DefaultRootWindow(xd), fx, fy, &ax, &ay, &child) ||
      !XTranslateCoordinates(xd, to, DefaultRootWindow(xd), tx, ty, &bx, &by, &child))
    return false;
  auto move = [&](int x, int y) {
    XTestFakeMotionEvent(xd, -1, x, y, CurrentTime);
    XSync(xd, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  move(ax, ay);
  XTestFakeButtonEvent(xd, 1, True, CurrentTime);
  XSync(xd, False);
  constexpr int kSteps = 30;
  for (int i = 1; i <= kSteps; ++i) move(ax + (bx - ax) * i / kSteps, ay + (by - ay) * i / kSteps);
  for (int i = 0; i < 5; ++i) move(bx + (i % 2), by);  // the target sees the pointer settle
  XTestFakeButtonEvent(xd, 1, False, CurrentTime);
  XSync(xd, False);
  return true;
}

bool Screenshot::contains(unsigned char r, unsigned char g, unsigned char b) const {
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    if (rgb[i] == r && rgb[i + 1] == g && rgb[i + 2] == b) return true;
  return false;
}

std::optional<Screenshot> take_screenshot(const std::string& display, std::string* error) {
  auto d = open_display(display);
  if (!d) {
    *error = "cannot open the display";
    return std::nullopt;
  }
  Display* x = d.get();
  Window root = DefaultRootWindow(x);
  XWindowAttributes attrs;
  XGetWindowAttributes(x, root, &attrs);
  XImage* image = XGetImage(x, root, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
  if (!image) {
    *error = "cannot read the screen";
    return std::nullopt;
  }
  Screenshot shot;
  shot.width = attrs.width;
  shot.height = attrs.height;
  shot.rgb.resize(static_cast<std::size_t>(attrs.width) * attrs.height * 3);
  for (int yy = 0; yy < attrs.height; ++yy)
    for (int xx = 0; xx < attrs.width; ++xx) {
      unsigned long pixel = XGetPixel(image, xx, yy);
      unsigned char* out = &shot.rgb[(static_cast<std::size_t>(yy) * attrs.width + xx) * 3];
      out[0] = (pixel & image->red_mask) >> 16;
      out[1] = (pixel & image->green_mask) >> 8;
      out[2] = pixel & image->blue_mask;
    }
  XDestroyImage(image);
  return shot;
}

bool save_png(const Screenshot& shot, const fs::path& png, std::string* error) {
  fs::create_directories(png.parent_path());
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = static_cast<png_uint_32>(shot.width);
  out.height = static_cast<png_uint_32>(shot.height);
  out.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&out, png.c_str(), 0, shot.rgb.data(), 0, nullptr)) {
    *error = std::string("cannot write the PNG: ") + out.message;
    png_image_free(&out);
    return false;
  }
  png_image_free(&out);
  return true;
}

}  // namespace e2e
