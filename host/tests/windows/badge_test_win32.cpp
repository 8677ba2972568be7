#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "main/badge_pixels.hpp"
#include "main/windows/windows_badge.hpp"
#include "test_support/badge_image.hpp"
#include "test_support/badge_system_recorder.hpp"

namespace {

using namespace tessle::host;
using namespace tessle::host::windows_desktop;
using test_support::BadgeSystemRecorder;
using test_support::FakeTaskbar;
using Calls = std::vector<std::string>;

// The icon's colour image read back from the system, as RGBA rows from the top.
BadgePixels pixels_of(HICON icon) {
  BadgePixels image;
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return image;
  BITMAPINFO wanted{};
  wanted.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::uint32_t bgra[256] = {};
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, info.hbmColor, 0, 16, bgra, &wanted, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  for (int i = 0; i < 256; ++i) {
    auto p = image.at(i % 16, i / 16);
    p[0] = (bgra[i] >> 16) & 0xff, p[1] = (bgra[i] >> 8) & 0xff, p[2] = bgra[i] & 0xff, p[3] = bgra[i] >> 24;
  }
  return image;
}

// Runs `fn` on a thread of its own, so that the test's COM state is fresh.
template <typename F>
void on_fresh_thread(F fn) {
  std::thread(fn).join();
}

// Whether COM is initialised on the calling thread (and left as it was).
bool com_initialised_here() {
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (SUCCEEDED(hr)) CoUninitialize();
  return hr != S_OK;
}

TEST(WindowsBadgeDrawing, DiscDigitsAndTransparentRing) {
  BadgeSystem system;
  std::set<decltype(BadgePixels::rgba)> distinct;
  for (std::uint32_t count : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 4294967295u}) {
    auto icon = draw_badge_icon(system, count);
    ASSERT_TRUE(icon) << icon.error().message;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon->get(), &info));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_TRUE(info.fIcon);
    BadgePixels image = pixels_of(icon->get());
    test_support::expect_badge_image(image, count);
    distinct.insert(image.rgba);
  }
  EXPECT_EQ(distinct.size(), 11u);
}

TEST(WindowsBadgeDrawing, EveryStepInOrder) {
  BadgeSystemRecorder system;
  {
    auto icon = draw_badge_icon(system, 10);
    ASSERT_TRUE(icon) << icon.error().message;
    EXPECT_EQ(system.live().size(), 1u);  // the icon, the caller's
  }
  EXPECT_EQ(system.calls, (Calls{
                              "CreateCompatibleDC(null)",
                              "CreateDIBSection(dc, header 40 16x16 planes 1 bits 32 compression 0 size 0 resolution "
                              "0,0 colours 0,0, usage 0, bits, no section, 0)",
                              "SelectObject(dc, bitmap)",
                              "CreateSolidBrush(0x4956e0)",
                              "SelectObject(dc, brush)",
                              "Ellipse(dc, 1, 1, 15, 15)",
                              "SelectObject(dc, default brush)",
                              "DeleteObject(brush)",
                              "CreateFontW(-8 0 0 0 900 0 0 0 0 0 0 0 0 null)",
                              "SelectObject(dc, font)",
                              "SetBkMode(dc, 1)",
                              "SetTextColor(dc, 0xffffff)",
                              "DrawTextW(dc, \"9+\", -1, 2 2 14 14, 0x25)",
                              "GdiFlush()",
                              "CreateBitmap(16, 16, 1, 1, null)",
                              "CreateIconIndirect(icon 0,0, mask, bitmap)",
                              "SelectObject(dc, default font)",
                              "DeleteObject(font)",
                              "SelectObject(dc, default bitmap)",
                              "DeleteObject(mask)",
                              "DeleteObject(bitmap)",
                              "DeleteDC(dc)",
                              "DestroyIcon(icon)",
                          }));
  EXPECT_TRUE(system.live().empty());
  for (auto [handle, what] : system.released) EXPECT_FALSE(test_support::still_exists(handle, what)) << what;
}

TEST(WindowsBadgeDrawing, AFailureAtEachStepReleasesWhatWasObtained) {
  struct Case {
    std::string fail;
    std::string error;  // empty: an icon is still made
  };
  for (const Case& c : std::vector<Case>{
           {"CreateCompatibleDC", "Failed to create compatible DC"},
           {"CreateDIBSection", "Failed to create DIB section"},
           {"CreateIconIndirect", "Failed to create icon"},
           // Ignored on their own: a missing mask shows up as the icon failing.
           {"CreateBitmap", "Failed to create icon"},
           {"CreateSolidBrush", ""},
           {"CreateFontW", ""},
       }) {
    BadgeSystemRecorder system;
    system.fail = c.fail;
    {
      auto icon = draw_badge_icon(system, 3);
      if (c.error.empty())
        EXPECT_TRUE(icon) << c.fail;
      else
        EXPECT_EQ(icon ? "an icon" : icon.error().message, c.error);
    }
    EXPECT_TRUE(system.live().empty()) << c.fail << ": " << system.live().begin()->second;
    // The memory context goes before the error is returned.
    if (c.fail == "CreateDIBSection") {
      EXPECT_EQ(system.calls.size(), 3u);
      EXPECT_EQ(system.calls.back(), "DeleteDC(dc)");
    }
  }
}

TEST(WindowsTaskbarOverlay, StepsAndTheirFailures) {
  struct Case {
    std::string name;
    std::string fail;      // the recorder's failing call
    HRESULT result;        // what it or the fake answers
    std::string error;     // empty: success
    Calls after_init;      // the calls after CoInitializeEx
  };
  const std::string create =
      "CoCreateInstance({56FDF344-FD6D-11D0-958A-006097C9A090}, null, 1, {EA1AFB91-9E28-4B86-90E9-9E9F8A5EEFAF})";
  for (const Case& c : std::vector<Case>{
           {"success", "", S_OK, "",
            {create, "HrInit", "SetOverlayIcon(window, icon, null)", "Release", "CoUninitialize()"}},
           {"COM refused", "CoInitializeEx", RPC_E_CHANGED_MODE, "Failed to initialize COM", {}},
           {"no taskbar list", "CoCreateInstance", REGDB_E_CLASSNOTREG,
            "Failed to create ITaskbarList3: -2147221164", {create, "CoUninitialize()"}},
           {"no interface", "CoCreateInstance", S_OK, "Failed to create ITaskbarList3: 0",
            {create, "CoUninitialize()"}},
           {"HrInit", "HrInit", E_FAIL, "Failed to initialize taskbar list: -2147467259",
            {create, "HrInit", "Release", "CoUninitialize()"}},
           {"SetOverlayIcon", "SetOverlayIcon", E_ACCESSDENIED, "Failed to set overlay icon: -2147024891",
            {create, "HrInit", "SetOverlayIcon(window, icon, null)", "Release", "CoUninitialize()"}},
       }) {
    on_fresh_thread([&] {
      BadgeSystemRecorder system;
      FakeTaskbar taskbar(system.calls);
      system.taskbar = &taskbar;
      system.fail = c.fail;
      system.fail_result = c.result;
      if (c.fail == "HrInit") taskbar.hr_init = c.result;
      if (c.fail == "SetOverlayIcon") taskbar.set_overlay = c.result;
      HWND window = reinterpret_cast<HWND>(0x1234);
      HICON icon = reinterpret_cast<HICON>(0x5678);
      system.window = taskbar.window = window;
      taskbar.icon = icon;

      auto done = set_overlay_icon(system, window, icon);
      EXPECT_EQ(done ? "" : done.error().message, c.error) << c.name;
      ASSERT_FALSE(system.calls.empty());
      EXPECT_EQ(system.calls[0], "CoInitializeEx(null, 2)") << c.name;
      EXPECT_EQ(Calls(system.calls.begin() + 1, system.calls.end()), c.after_init) << c.name;
      EXPECT_EQ(system.com_depth, 0) << c.name;
      EXPECT_EQ(taskbar.references, 0) << c.name;
      EXPECT_FALSE(com_initialised_here()) << c.name;
    });
  }
}

TEST(WindowsTaskbarOverlay, ComIsLeftAsItWasFound) {
  BadgeSystem system;
  // A thread of its own apartment: "already initialised" is a success,
  // balanced once, and the thread's own initialisation stays.
  on_fresh_thread([&] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    (void)set_overlay_icon(system, nullptr, nullptr);
    EXPECT_TRUE(com_initialised_here());
    CoUninitialize();
    EXPECT_FALSE(com_initialised_here());
  });
  // A thread in the multithreaded apartment cannot become single-threaded:
  // nothing to balance, and the thread stays as it was.
  on_fresh_thread([&] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    auto done = set_overlay_icon(system, nullptr, nullptr);
    EXPECT_EQ(done ? "" : done.error().message, "Failed to initialize COM");
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    CoUninitialize();
    CoUninitialize();
  });
}

}  // namespace
