// The runtime's top-level windows: the class, the settings that have a
// meaning on Windows, the window procedure that turns messages into the
// shell's window events, and the backend the core drives.

#include <dwmapi.h>

#include <algorithm>
#include <cmath>

#include "casement/log.hpp"
#include "casement/platform/win32/wide.hpp"
#include "core/guard.hpp"
#include "runtime/win32/window_core.hpp"

namespace casement::runtime::win32 {

using casement::win32::from_wide;
using casement::win32::to_wide;

namespace {

constexpr const wchar_t* kClassName = L"casement-window";
// The icon group of the executable's resources that the taskbar shows.
constexpr WORD kResourceIcon = 32512;
constexpr std::string_view kWindowGoneText = "the window is gone";
// Not in MinGW's headers for every version: the attribute that asks for a
// dark title bar (Windows 10 20H1 and later).
constexpr DWORD kUseImmersiveDarkMode = 20;

using WeakCore = std::weak_ptr<WindowCore>;

std::shared_ptr<WindowCore> core_of(HWND hwnd) {
  auto* weak = reinterpret_cast<WeakCore*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return weak ? weak->lock() : nullptr;
}

double scale_of(HWND hwnd) { return GetDpiForWindow(hwnd) / 96.0; }

// The system's theme for applications (the personalisation setting).
bool system_is_dark() {
  DWORD light = 1, size = sizeof light;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS)
    return false;
  return light == 0;
}

void apply_theme(WindowCore& core) {
  const bool dark = core.settings.theme ? *core.settings.theme == Theme::Dark : system_is_dark();
  const BOOL value = dark ? TRUE : FALSE;
  DwmSetWindowAttribute(core.hwnd, kUseImmersiveDarkMode, &value, sizeof value);
  if (core.dark && *core.dark != dark) core.report(window_event::ThemeChanged{dark});
  core.dark = dark;
}

// A straight-alpha RGBA image as an icon (a top-down 32-bit colour bitmap
// with its alpha, and an empty mask, which the alpha overrides).
casement::win32::UniqueIcon icon_of(const RgbaImage& image) {
  if (image.width == 0 || image.height == 0 || image.rgba.size() < std::size_t(image.width) * image.height * 4)
    return {};
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = static_cast<LONG>(image.width);
  header.bV5Height = -static_cast<LONG>(image.height);
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour) return {};
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::size_t i = 0; i < std::size_t(image.width) * image.height; ++i) {
    out[i * 4 + 0] = image.rgba[i * 4 + 2];
    out[i * 4 + 1] = image.rgba[i * 4 + 1];
    out[i * 4 + 2] = image.rgba[i * 4 + 0];
    out[i * 4 + 3] = image.rgba[i * 4 + 3];
  }
  HBITMAP mask = CreateBitmap(static_cast<int>(image.width), static_cast<int>(image.height), 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour;
  info.hbmMask = mask;
  casement::win32::UniqueIcon icon(CreateIconIndirect(&info));
  DeleteObject(colour);
  if (mask) DeleteObject(mask);
  return icon;
}

DWORD style_of(const WindowSettings& s) {
  DWORD style = WS_CLIPCHILDREN;
  if (!s.decorations) return style | WS_POPUP | (s.resizable ? WS_THICKFRAME : 0);
  style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  if (s.resizable) style |= WS_THICKFRAME;
  if (s.minimizable) style |= WS_MINIMIZEBOX;
  if (s.maximizable) style |= WS_MAXIMIZEBOX;
  return style;
}

DWORD ex_style_of(const WindowSettings& s) {
  DWORD ex = 0;
  if (s.alwaysOnTop) ex |= WS_EX_TOPMOST;
  if (s.skipTaskbar) ex |= WS_EX_TOOLWINDOW;
  else ex |= WS_EX_APPWINDOW;
  if (!s.focusable) ex |= WS_EX_NOACTIVATE;
  return ex;
}

// The outer rectangle for a client area of the settings' logical size, on
// the primary monitor's scale (the window is not yet anywhere).
RECT initial_rect(const WindowSettings& s, DWORD style, DWORD ex) {
  const UINT dpi = GetDpiForSystem();
  const double scale = dpi / 96.0;
  RECT rect{0, 0, static_cast<LONG>(std::lround(s.width * scale)), static_cast<LONG>(std::lround(s.height * scale))};
  AdjustWindowRectExForDpi(&rect, style, FALSE, ex, dpi);
  const LONG w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (s.x && s.y) {
    const LONG x = static_cast<LONG>(std::lround(*s.x * scale)), y = static_cast<LONG>(std::lround(*s.y * scale));
    return {x, y, x + w, y + h};
  }
  if (s.center) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const LONG x = work.left + (work.right - work.left - w) / 2, y = work.top + (work.bottom - work.top - h) / 2;
    return {x, y, x + w, y + h};
  }
  return {CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT + w, CW_USEDEFAULT + h};
}

void report_geometry(WindowCore& core) {
  RECT outer{};
  if (!GetWindowRect(core.hwnd, &outer)) return;
  if (outer.left != core.x || outer.top != core.y) {
    core.x = outer.left;
    core.y = outer.top;
    core.report(window_event::Moved{core.x, core.y});
  }
}

void report_size(WindowCore& core, int width, int height) {
  if (width != core.width || height != core.height) {
    core.width = width;
    core.height = height;
    core.report(window_event::Resized{width, height});
  }
}

void set_focused(WindowCore& core, bool focused) {
  if (core.focused == focused) return;
  core.focused = focused;
  core.report(window_event::Focused{focused});
}

LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  if (message == WM_NCDESTROY) {
    delete reinterpret_cast<WeakCore*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  auto core = core_of(hwnd);
  if (!core || core->hwnd != hwnd) return DefWindowProcW(hwnd, message, wparam, lparam);

  switch (message) {
    case WM_ACTIVATE:
      set_focused(*core, LOWORD(wparam) != WA_INACTIVE);
      break;
    case WM_SETFOCUS:
      // The keyboard goes on to the page.
      if (core->controller) core->controller->MoveFocus(abi::kMoveFocusProgrammatic);
      return 0;
    case WM_MOVE:
      report_geometry(*core);
      if (core->controller) core->controller->NotifyParentWindowPositionChanged();
      break;
    case WM_SIZE:
      core->fit_web_view();
      if (wparam != SIZE_MINIMIZED) report_size(*core, LOWORD(lparam), HIWORD(lparam));
      break;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      core->fit_web_view();
      RECT client{};
      GetClientRect(hwnd, &client);
      core->report(window_event::ScaleFactorChanged{HIWORD(wparam) / 96.0, client.right, client.bottom});
      return 0;
    }
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      const auto& s = core->settings;
      const double scale = scale_of(hwnd);
      auto outer = [&](double w, double h) {
        RECT r{0, 0, static_cast<LONG>(std::lround(w * scale)), static_cast<LONG>(std::lround(h * scale))};
        AdjustWindowRectExForDpi(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE,
                                 static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)), GetDpiForWindow(hwnd));
        return POINT{r.right - r.left, r.bottom - r.top};
      };
      if (s.minWidth || s.minHeight) {
        auto p = outer(s.minWidth.value_or(0), s.minHeight.value_or(0));
        if (s.minWidth) info->ptMinTrackSize.x = p.x;
        if (s.minHeight) info->ptMinTrackSize.y = p.y;
      }
      if (s.maxWidth || s.maxHeight) {
        auto p = outer(s.maxWidth.value_or(0), s.maxHeight.value_or(0));
        if (s.maxWidth) info->ptMaxTrackSize.x = p.x;
        if (s.maxHeight) info->ptMaxTrackSize.y = p.y;
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGING:
      if (core->settings.alwaysOnBottom) reinterpret_cast<WINDOWPOS*>(lparam)->hwndInsertAfter = HWND_BOTTOM;
      break;
    case WM_SETTINGCHANGE:
      if (lparam && std::wstring_view(reinterpret_cast<const wchar_t*>(lparam)) == L"ImmersiveColorSet")
        apply_theme(*core);
      break;
    case WM_CLOSE:
      // The host keeps no window open: the request is reported, the window goes.
      core->report(window_event::CloseRequested{});
      if (core->hwnd) DestroyWindow(core->hwnd);
      return 0;
    case WM_DESTROY:
      if (core->controller) core->controller->Close();
      core->controller.reset();
      core->view.reset();
      core->events.reset();
      core->uploads.reset();
      core->hwnd = nullptr;
      core->report(window_event::Destroyed{});
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

class Win32WindowBackend final : public WindowBackend {
 public:
  explicit Win32WindowBackend(std::shared_ptr<WindowCore> core) : core_(std::move(core)) {}

  ~Win32WindowBackend() override {
    // The core stops reporting first: destroying the window from here must
    // not call back into a core that is letting go of this backend.
    core_->delegate.reset();
    if (HWND hwnd = core_->hwnd) DestroyWindow(hwnd);
  }

  Result<void> show() override {
    return act([this](HWND h) {
      if (std::exchange(core_->maximize_on_first_show, false)) {
        ShowWindow(h, SW_SHOWMAXIMIZED);
      } else if (!IsWindowVisible(h)) {
        ShowWindow(h, SW_SHOW);
      }
    });
  }
  Result<void> hide() override {
    return act([](HWND h) { ShowWindow(h, SW_HIDE); });
  }
  Result<void> unminimize() override {
    return act([](HWND h) {
      if (IsIconic(h)) ShowWindow(h, SW_RESTORE);
    });
  }
  Result<void> minimize() override {
    return act([](HWND h) { ShowWindow(h, SW_MINIMIZE); });
  }
  Result<void> maximize() override {
    return act([](HWND h) { ShowWindow(h, SW_MAXIMIZE); });
  }
  Result<void> set_focus() override {
    return act([this](HWND h) {
      if (!IsWindowVisible(h)) ShowWindow(h, SW_SHOW);
      SetForegroundWindow(h);
      SetFocus(h);
      if (core_->controller) core_->controller->MoveFocus(abi::kMoveFocusProgrammatic);
    });
  }
  Result<void> set_title(const std::string& title) override {
    return act([&](HWND h) { SetWindowTextW(h, to_wide(title).c_str()); });
  }
  Result<std::string> title() override {
    return read<std::string>([](HWND h) {
      std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
      text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
      return from_wide(text);
    });
  }
  Result<bool> is_visible() override {
    return read<bool>([](HWND h) { return IsWindowVisible(h) != FALSE; });
  }
  Result<bool> is_minimized() override {
    return read<bool>([](HWND h) { return IsIconic(h) != FALSE; });
  }
  Result<bool> is_maximized() override {
    return read<bool>([](HWND h) { return IsZoomed(h) != FALSE; });
  }
  Result<bool> is_focused() override {
    return read<bool>([](HWND h) { return GetForegroundWindow() == h; });
  }
  Result<NativeHandle> native_handle() override {
    if (!core_->hwnd) return fail(ErrorCode::WindowGone, std::string(kWindowGoneText));
    return static_cast<NativeHandle>(core_->hwnd);
  }
  Result<void> close() override {
    // As the frame's close button: the request comes as a message, later.
    return act([](HWND h) { PostMessageW(h, WM_CLOSE, 0, 0); });
  }
  void deliver_event(const std::string& name, const Json& payload) override { core_->deliver(name, payload); }

 private:
  template <class F>
  Result<void> act(F&& fn) {
    if (!core_->hwnd) return fail(ErrorCode::WindowGone, std::string(kWindowGoneText));
    fn(core_->hwnd);
    return {};
  }
  template <class T, class F>
  Result<T> read(F&& fn) {
    if (!core_->hwnd) return fail(ErrorCode::WindowGone, std::string(kWindowGoneText));
    return fn(core_->hwnd);
  }

  std::shared_ptr<WindowCore> core_;
};

}  // namespace

Result<void> register_window_class() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW klass{};
  klass.cbSize = sizeof klass;
  klass.style = CS_HREDRAW | CS_VREDRAW;
  klass.lpfnWndProc = window_procedure;
  klass.hInstance = instance;
  klass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  klass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  klass.lpszClassName = kClassName;
  // The executable's own icon for the taskbar and the task switcher; the
  // window sets its small icon itself.
  klass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kResourceIcon));
  if (!RegisterClassExW(&klass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return fail("the window class could not be registered (error " + std::to_string(GetLastError()) + ")");
  return {};
}

void WindowCore::report(const WindowEvent& event) {
  auto keep = shared_from_this();
  auto d = delegate;
  if (!d) return;
  core::guarded("a window event", [&] { d->on_window_event(event); });
}

void WindowCore::fit_web_view() {
  if (!controller || !hwnd) return;
  RECT client{};
  GetClientRect(hwnd, &client);
  controller->put_Bounds(client);
}

Result<std::unique_ptr<WindowBackend>> create_window(const std::shared_ptr<Shared>& shared,
                                                     const WindowSettings& settings,
                                                     std::shared_ptr<WindowDelegate> delegate) {
  if (!delegate) return fail("a window needs its delegate");
  std::erase_if(shared->windows, [](const auto& w) { return w.expired(); });
  for (const auto& weak : shared->windows)
    if (auto other = weak.lock(); other && other->hwnd && other->label == settings.label)
      return fail("a window labelled " + settings.label + " exists already");
  auto core = std::make_shared<WindowCore>();
  core->label = settings.label;
  core->settings = settings;
  core->delegate = delegate;
  core->shared = shared;

  const DWORD style = style_of(settings);
  const DWORD ex = ex_style_of(settings);
  const RECT rect = initial_rect(settings, style, ex);
  auto* weak = new WeakCore(core);
  HWND hwnd = CreateWindowExW(ex, kClassName, to_wide(settings.title).c_str(), style, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), weak);
  if (!hwnd) {
    delete weak;
    return fail("the window " + settings.label + " could not be created (error " + std::to_string(GetLastError()) +
                ")");
  }
  core->hwnd = hwnd;
  shared->windows.push_back(core);

  if (!settings.closable) EnableMenuItem(GetSystemMenu(hwnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  apply_theme(*core);
  if (!settings.decorations && settings.shadow) {
    // A frameless window keeps the system's shadow through a one-pixel frame.
    const MARGINS margins{1, 1, 1, 1};
    DwmExtendFrameIntoClientArea(hwnd, &margins);
  }
  if (auto image = delegate->window_icon()) {
    core->small_icon = icon_of(*image);
    if (core->small_icon) {
      SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(core->small_icon.get()));
      // Without the executable's icon group, the taskbar shows this one too.
      if (!GetClassLongPtrW(hwnd, GCLP_HICON))
        SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(core->small_icon.get()));
    }
  }

  attach_web_view(core);

  if (settings.fullscreen) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    SetWindowLongPtrW(hwnd, GWL_STYLE, (style & ~(WS_CAPTION | WS_THICKFRAME)) | WS_POPUP);
    const RECT& m = monitor.rcMonitor;
    SetWindowPos(hwnd, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top, SWP_FRAMECHANGED);
  }
  // Shown from the loop, once the shell holds the window: showing sends the
  // first focus and size events, which are the window's.
  core->maximize_on_first_show = settings.maximized;
  if (settings.visible) {
    std::weak_ptr<WindowCore> later = core;
    shared->tasks->post([later] {
      auto c = later.lock();
      if (!c || !c->hwnd || IsWindowVisible(c->hwnd)) return;
      const auto& s = c->settings;
      if (std::exchange(c->maximize_on_first_show, false))
        ShowWindow(c->hwnd, SW_SHOWMAXIMIZED);
      else
        ShowWindow(c->hwnd, s.focus && s.focusable ? SW_SHOW : SW_SHOWNOACTIVATE);
      if (s.alwaysOnBottom) SetWindowPos(c->hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    });
  }
  return std::unique_ptr<WindowBackend>(std::make_unique<Win32WindowBackend>(std::move(core)));
}

}  // namespace casement::runtime::win32
