#include <shobjidl.h>

#include <cstdint>
#include <string>

#include "casement/platform/win32/com_ptr.hpp"
#include "main/windows/windows_badge.hpp"

namespace tessle::host::windows_desktop {

namespace {

// An HRESULT as a signed number: failures read negative.
std::string with_code(std::string_view text, HRESULT hr) {
  return std::string(text) + std::to_string(static_cast<std::int32_t>(hr));
}

}  // namespace

casement::Result<void> set_overlay_icon(BadgeSystem& system, HWND window, HICON icon) {
  ComInitialization com(system, COINIT_APARTMENTTHREADED);
  if (!com) return casement::fail(std::string(kComFailedText));
  // Declared after the initialisation: released before it is undone.
  casement::win32::ComPtr<ITaskbarList3> taskbar;
  HRESULT hr = system.co_create_instance(kClsidTaskbarList, nullptr, CLSCTX_INPROC_SERVER, kIidTaskbarList3,
                                         taskbar.put_void());
  if (FAILED(hr) || !taskbar) return casement::fail(with_code(kTaskbarListFailedText, hr));
  if (hr = taskbar->HrInit(); FAILED(hr)) return casement::fail(with_code(kHrInitFailedText, hr));
  if (hr = taskbar->SetOverlayIcon(window, icon, nullptr); FAILED(hr))
    return casement::fail(with_code(kSetOverlayFailedText, hr));
  return {};
}

}  // namespace tessle::host::windows_desktop
