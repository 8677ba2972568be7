#include <gtest/gtest.h>

#include <future>

#include "main/windows/windows_badge.hpp"
#include "test_support/badge_system_recorder.hpp"
#include "test_support/host_app.hpp"

// The whole badge operation, from the page's call, on a real window of the
// test's own: the display-less runtime's window `main` has no window of the
// system behind it, so the platform side is pointed at this one.

namespace {

using namespace tessle::host;
using namespace tessle::host::windows_desktop;
using casement::Json;
using test_support::BadgeSystemRecorder;
using test_support::FakeTaskbar;
using Calls = std::vector<std::string>;

template <typename F>
auto on_main(const casement::AppHandle& app, F fn) {
  std::promise<decltype(fn())> done;
  app.run_on_main_thread([&] { done.set_value(fn()); });
  return done.get_future().get();
}

// The badge of `system` on `window` whatever window handle the shell gives.
class OnWindow final : public BadgePlatform {
 public:
  explicit OnWindow(std::shared_ptr<BadgeSystem> system) : badge_(std::move(system)) {}
  HWND window = nullptr;  // set before the first call

  void set_title(const casement::Window& w, casement::NativeHandle, const std::string& title) override {
    badge_.set_title(w, window, title);
  }
  casement::Result<std::unique_ptr<BadgeIcon>> draw_badge_icon(std::uint32_t count) override {
    return badge_.draw_badge_icon(count);
  }
  casement::Result<void> set_overlay_icon(const casement::AppHandle& app, casement::NativeHandle,
                                          const BadgeIcon* icon) override {
    return badge_.set_overlay_icon(app, window, icon);
  }
  void flash(casement::NativeHandle) override { badge_.flash(window); }

 private:
  WindowsBadge badge_;
};

class WindowsBadgeOnAWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Made on the app's main thread, the thread the badge runs on: a window
    // of another thread would wait for that thread to read its messages.
    window = on_main(app.handle(), [] {
      WNDCLASSW type{};
      type.lpfnWndProc = DefWindowProcW;
      type.hInstance = GetModuleHandleW(nullptr);
      type.lpszClassName = L"TessleBadgeTestWindow";
      RegisterClassW(&type);
      return CreateWindowExW(0, type.lpszClassName, L"Tessle", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                             nullptr, type.hInstance, nullptr);
    });
    ASSERT_TRUE(window);
    system->window = platform->window = window;
    seen = app.logged().size();
  }
  void TearDown() override {
    if (window) on_main(app.handle(), [&] { return DestroyWindow(window); });
  }

  std::string title() {
    return on_main(app.handle(), [&] {
      wchar_t text[64] = {};
      GetWindowTextW(window, text, 64);
      return casement::win32::from_wide(text);
    });
  }
  bool com_initialised_on_main() {
    return on_main(app.handle(), [] {
      HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      if (SUCCEEDED(hr)) CoUninitialize();
      return hr != S_OK;
    });
  }
  // The calls that say what the operation did, in order.
  Calls steps() const {
    Calls out;
    for (const auto& c : system->calls)
      for (std::string_view step : {"SetWindowTextW", "CreateIconIndirect", "CoCreateInstance", "HrInit",
                                    "SetOverlayIcon", "DestroyIcon", "FlashWindowEx"})
        if (c.starts_with(step)) out.push_back(step == "CoCreateInstance" ? std::string(step) : c);
    return out;
  }
  casement::InvokeResponse set(Json args) { return app.call("set_taskbar_badge", std::move(args)); }
  // The log lines after the first `seen`: the log file is the user's own
  // here and may still hold an earlier app's lines.
  std::vector<test_support::LogCapture::Line> new_log_lines() const {
    auto lines = app.logged();
    return {lines.begin() + std::min(seen, lines.size()), lines.end()};
  }

  std::shared_ptr<BadgeSystemRecorder> system = std::make_shared<BadgeSystemRecorder>();
  std::shared_ptr<OnWindow> platform = std::make_shared<OnWindow>(system);
  test_support::HostApp app{{platform, nullptr}};
  HWND window = nullptr;
  std::size_t seen = 0;  // log lines before the test
};

const std::string kMakeIcon = "CreateIconIndirect(icon 0,0, mask, bitmap)";
const std::string kFlash = "FlashWindowEx(32, window, 14, 0, 0)";

TEST_F(WindowsBadgeOnAWindow, TitleOverlayAndFlash) {
  for (std::uint32_t count : {0u, 9u, 10u, 4294967295u}) {
    system->clear();
    auto r = set({{"count", count}});
    EXPECT_TRUE(r.ok) << test_support::text_of(r);
    EXPECT_EQ(std::get<Json>(r.value), Json(nullptr));
    const std::string counted = "(" + std::to_string(count) + ") Tessle Chat";
    EXPECT_EQ(title(), counted);
    EXPECT_EQ(steps(), (Calls{"SetWindowTextW(window, \"" + counted + "\")", kMakeIcon, "CoCreateInstance",
                              "DestroyIcon(icon)", kFlash}));
  }
  // Without a count, twice: the plain title, the overlay removed, no flash.
  for (int i = 0; i < 2; ++i) {
    system->clear();
    EXPECT_TRUE(set(Json::object()).ok);
    EXPECT_EQ(title(), "Tessle Chat");
    EXPECT_EQ(steps(), (Calls{"SetWindowTextW(window, \"Tessle Chat\")", "CoCreateInstance"}));
  }
  EXPECT_TRUE(new_log_lines().empty());
  EXPECT_TRUE(system->live().empty());
  EXPECT_EQ(system->com_depth, 0);
  EXPECT_FALSE(com_initialised_on_main());
}

TEST_F(WindowsBadgeOnAWindow, AFailureAtEachStepIsOneWarning) {
  struct Case {
    std::string fail;
    HRESULT result;
    std::string warning;
    Calls steps;  // after the title
  };
  const std::string icon = "Failed to create badge icon: ";
  const std::string overlay = "Failed to set overlay icon: ";
  FakeTaskbar taskbar(system->calls);
  taskbar.window = window;
  for (const Case& c : std::vector<Case>{
           // A drawing failure leaves the overlay as it was and does not flash.
           {"CreateCompatibleDC", S_OK, icon + "Failed to create compatible DC", {}},
           {"CreateDIBSection", S_OK, icon + "Failed to create DIB section", {}},
           {"CreateIconIndirect", S_OK, icon + "Failed to create icon", {kMakeIcon}},
           // An overlay failure still flashes.
           {"CoInitializeEx", RPC_E_CHANGED_MODE, overlay + "Failed to initialize COM",
            {kMakeIcon, "DestroyIcon(icon)", kFlash}},
           {"CoCreateInstance", REGDB_E_CLASSNOTREG, overlay + "Failed to create ITaskbarList3: -2147221164",
            {kMakeIcon, "CoCreateInstance", "DestroyIcon(icon)", kFlash}},
           {"HrInit", E_FAIL, overlay + "Failed to initialize taskbar list: -2147467259",
            {kMakeIcon, "CoCreateInstance", "HrInit", "DestroyIcon(icon)", kFlash}},
           {"SetOverlayIcon", E_FAIL, overlay + "Failed to set overlay icon: -2147467259",
            {kMakeIcon, "CoCreateInstance", "HrInit", "SetOverlayIcon(window, icon, null)", "DestroyIcon(icon)",
             kFlash}},
       }) {
    seen = app.logged().size();
    system->clear();
    system->fail = c.fail;
    system->fail_result = c.result;
    const bool fake = c.fail == "HrInit" || c.fail == "SetOverlayIcon";
    system->taskbar = fake ? &taskbar : nullptr;
    taskbar.hr_init = c.fail == "HrInit" ? c.result : S_OK;
    taskbar.set_overlay = c.fail == "SetOverlayIcon" ? c.result : S_OK;

    auto r = set({{"count", 7}});
    EXPECT_TRUE(r.ok) << c.fail;
    EXPECT_EQ(std::get<Json>(r.value), Json(nullptr)) << c.fail;
    Calls expected{"SetWindowTextW(window, \"(7) Tessle Chat\")"};
    expected.insert(expected.end(), c.steps.begin(), c.steps.end());
    EXPECT_EQ(steps(), expected) << c.fail;
    auto lines = new_log_lines();
    ASSERT_EQ(lines.size(), 1u) << c.fail;
    EXPECT_EQ(lines[0].level, casement::log::Level::Warn);
    EXPECT_EQ(lines[0].target, "Tessle");
    EXPECT_EQ(lines[0].message, c.warning);
    EXPECT_TRUE(system->live().empty()) << c.fail;
    EXPECT_EQ(system->com_depth, 0) << c.fail;
    EXPECT_EQ(taskbar.references, 0) << c.fail;
  }
  EXPECT_FALSE(com_initialised_on_main());
}

// The system's object counts say it on Windows; Wine answers 0 to both, so
// every handle obtained is also looked up in the system once released.
TEST_F(WindowsBadgeOnAWindow, AThousandOperationsLeaveNothingBehind) {
  const HANDLE process = GetCurrentProcess();
  (void)set({{"count", 1}});  // whatever the first call sets up for good
  const DWORD gdi = GetGuiResources(process, GR_GDIOBJECTS), user = GetGuiResources(process, GR_USEROBJECTS);
  for (int i = 0; i < 1000; ++i) {
    system->clear();
    Json args = i % 5 == 4 ? Json::object() : Json{{"count", i % 13 == 12 ? 4294967295u : std::uint32_t(i % 13)}};
    ASSERT_TRUE(set(args).ok);
    ASSERT_TRUE(system->live().empty()) << i;
    for (auto [handle, what] : system->released) ASSERT_FALSE(test_support::still_exists(handle, what)) << i;
  }
  EXPECT_EQ(GetGuiResources(process, GR_GDIOBJECTS), gdi);
  EXPECT_EQ(GetGuiResources(process, GR_USEROBJECTS), user);
  EXPECT_EQ(system->com_depth, 0);
  EXPECT_FALSE(com_initialised_on_main());
}

}  // namespace
