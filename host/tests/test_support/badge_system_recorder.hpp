#pragma once

// The Windows badge's system calls, watched: each call is written down with
// its arguments (handles by what they are), passed on to the system or made
// to fail, and every handle obtained is tracked until it is released.
// Windows only.

#include <shobjidl.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "casement/platform/win32/wide.hpp"
#include "main/windows/badge_system.hpp"

namespace test_support {

inline std::string guid_text(REFGUID guid) {
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return casement::win32::from_wide(text);
}

inline std::string hex(unsigned long value) {
  char text[16];
  snprintf(text, sizeof text, "0x%lx", value);
  return text;
}

// A taskbar list of our own: answers as told and writes down what it was asked.
class FakeTaskbar final : public ITaskbarList3 {
 public:
  explicit FakeTaskbar(std::vector<std::string>& calls) : calls_(calls) {}
  HRESULT hr_init = S_OK;
  HRESULT set_overlay = S_OK;
  HWND window = nullptr;  // named "window" in the calls
  HICON icon = nullptr;   // named "icon" (when null: any icon is)
  LONG references = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override {
    calls_.push_back("Release");
    return --references;
  }
  HRESULT STDMETHODCALLTYPE HrInit() override {
    calls_.push_back("HrInit");
    return hr_init;
  }
  HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND hwnd, HICON hicon, LPCWSTR description) override {
    calls_.push_back(std::string("SetOverlayIcon(") + (hwnd == window ? "window" : "other") + ", " +
                     (hicon == nullptr ? "none" : !icon || hicon == icon ? "icon" : "other") + ", " +
                     (description ? "text" : "null") + ")");
    return set_overlay;
  }
  HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, WINBOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetProgressValue(HWND, ULONGLONG, ULONGLONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetProgressState(HWND, TBPFLAG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return E_NOTIMPL; }

 private:
  std::vector<std::string>& calls_;
};

// Whether the system still holds a handle the badge released.
inline bool still_exists(void* handle, const std::string& what) {
  if (what != "icon") return GetObjectType(handle) != 0;
  ICONINFO info{};
  if (!GetIconInfo(static_cast<HICON>(handle), &info)) return false;
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return true;
}

class BadgeSystemRecorder final : public tessle::host::windows_desktop::BadgeSystem {
  using Base = tessle::host::windows_desktop::BadgeSystem;

 public:
  std::vector<std::string> calls;
  // The call (its Windows name) that fails without reaching the system, and
  // the result it then gives where it gives an HRESULT.
  std::string fail;
  HRESULT fail_result = E_FAIL;
  // When set, CoCreateInstance hands this out instead of the system's object.
  FakeTaskbar* taskbar = nullptr;
  HWND window = nullptr;  // named "window" in the calls
  // COM initialisations that succeeded, less the uninitialisations.
  int com_depth = 0;
  // Every handle released, with what it was, for a look at the system after.
  std::vector<std::pair<void*, std::string>> released;

  // Handles obtained and not released yet, by name.
  std::map<void*, std::string> live() const { return live_; }
  void clear() {
    calls.clear();
    released.clear();
  }

  HDC create_compatible_dc(HDC dc) override {
    calls.push_back(std::string("CreateCompatibleDC(") + (dc ? "dc" : "null") + ")");
    return obtained(fail == "CreateCompatibleDC" ? nullptr : Base::create_compatible_dc(dc), "dc");
  }
  BOOL delete_dc(HDC dc) override {
    calls.push_back("DeleteDC(" + release(dc) + ")");
    return Base::delete_dc(dc);
  }
  HBITMAP create_dib_section(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                             DWORD offset) override {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    calls.push_back("CreateDIBSection(" + name(dc) + ", header " + std::to_string(h.biSize) + " " +
                    std::to_string(h.biWidth) + "x" + std::to_string(h.biHeight) + " planes " +
                    std::to_string(h.biPlanes) + " bits " + std::to_string(h.biBitCount) + " compression " +
                    std::to_string(h.biCompression) + " size " + std::to_string(h.biSizeImage) + " resolution " +
                    std::to_string(h.biXPelsPerMeter) + "," + std::to_string(h.biYPelsPerMeter) + " colours " +
                    std::to_string(h.biClrUsed) + "," + std::to_string(h.biClrImportant) + ", usage " +
                    std::to_string(usage) + ", " + (bits ? "bits" : "no bits") + ", " +
                    (section ? "section" : "no section") + ", " + std::to_string(offset) + ")");
    if (fail == "CreateDIBSection") return nullptr;
    return obtained(Base::create_dib_section(dc, info, usage, bits, section, offset), "bitmap");
  }
  HBITMAP create_bitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) override {
    calls.push_back("CreateBitmap(" + std::to_string(width) + ", " + std::to_string(height) + ", " +
                    std::to_string(planes) + ", " + std::to_string(bits_per_pixel) + ", " +
                    (bits ? "bits" : "null") + ")");
    if (fail == "CreateBitmap") return nullptr;
    return obtained(Base::create_bitmap(width, height, planes, bits_per_pixel, bits), "mask");
  }
  HBRUSH create_solid_brush(COLORREF colour) override {
    calls.push_back("CreateSolidBrush(" + hex(colour) + ")");
    if (fail == "CreateSolidBrush") return nullptr;
    return obtained(Base::create_solid_brush(colour), "brush");
  }
  HFONT create_font(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                    DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision,
                    DWORD quality, DWORD pitch_and_family, LPCWSTR face) override {
    std::string line = "CreateFontW(";
    for (long v : {long(height), long(width), long(escapement), long(orientation), long(weight), long(italic),
                   long(underline), long(strike_out), long(charset), long(out_precision), long(clip_precision),
                   long(quality), long(pitch_and_family)})
      line += std::to_string(v) + " ";
    calls.push_back(line + (face ? "face" : "null") + ")");
    if (fail == "CreateFontW") return nullptr;
    return obtained(Base::create_font(height, width, escapement, orientation, weight, italic, underline, strike_out,
                                      charset, out_precision, clip_precision, quality, pitch_and_family, face),
                    "font");
  }
  HGDIOBJ select_object(HDC dc, HGDIOBJ object) override {
    calls.push_back("SelectObject(" + name(dc) + ", " + name(object) + ")");
    return Base::select_object(dc, object);
  }
  BOOL delete_object(HGDIOBJ object) override {
    calls.push_back("DeleteObject(" + release(object) + ")");
    return Base::delete_object(object);
  }
  BOOL ellipse(HDC dc, int left, int top, int right, int bottom) override {
    calls.push_back("Ellipse(" + name(dc) + ", " + std::to_string(left) + ", " + std::to_string(top) + ", " +
                    std::to_string(right) + ", " + std::to_string(bottom) + ")");
    return Base::ellipse(dc, left, top, right, bottom);
  }
  int set_bk_mode(HDC dc, int mode) override {
    calls.push_back("SetBkMode(" + name(dc) + ", " + std::to_string(mode) + ")");
    return Base::set_bk_mode(dc, mode);
  }
  COLORREF set_text_color(HDC dc, COLORREF colour) override {
    calls.push_back("SetTextColor(" + name(dc) + ", " + hex(colour) + ")");
    return Base::set_text_color(dc, colour);
  }
  int draw_text(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format) override {
    calls.push_back("DrawTextW(" + name(dc) + ", \"" + casement::win32::from_wide(text) + "\", " +
                    std::to_string(length) + ", " + std::to_string(rect->left) + " " + std::to_string(rect->top) +
                    " " + std::to_string(rect->right) + " " + std::to_string(rect->bottom) + ", " + hex(format) + ")");
    return Base::draw_text(dc, text, length, rect, format);
  }
  BOOL gdi_flush() override {
    calls.push_back("GdiFlush()");
    return Base::gdi_flush();
  }
  HICON create_icon_indirect(ICONINFO* info) override {
    calls.push_back(std::string("CreateIconIndirect(") + (info->fIcon ? "icon" : "cursor") + " " +
                    std::to_string(info->xHotspot) + "," + std::to_string(info->yHotspot) + ", " +
                    name(info->hbmMask) + ", " + name(info->hbmColor) + ")");
    if (fail == "CreateIconIndirect") return nullptr;
    return obtained(Base::create_icon_indirect(info), "icon");
  }
  BOOL destroy_icon(HICON icon) override {
    calls.push_back("DestroyIcon(" + release(icon) + ")");
    return Base::destroy_icon(icon);
  }

  HRESULT co_initialize_ex(void* reserved, DWORD flags) override {
    calls.push_back(std::string("CoInitializeEx(") + (reserved ? "reserved" : "null") + ", " + std::to_string(flags) +
                    ")");
    HRESULT hr = fail == "CoInitializeEx" ? fail_result : Base::co_initialize_ex(reserved, flags);
    if (SUCCEEDED(hr)) ++com_depth;
    return hr;
  }
  void co_uninitialize() override {
    calls.push_back("CoUninitialize()");
    --com_depth;
    Base::co_uninitialize();
  }
  HRESULT co_create_instance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out) override {
    calls.push_back("CoCreateInstance(" + guid_text(clsid) + ", " + (outer ? "outer" : "null") + ", " +
                    std::to_string(context) + ", " + guid_text(iid) + ")");
    if (fail == "CoCreateInstance") {
      *out = nullptr;
      return fail_result;
    }
    if (!taskbar) return Base::co_create_instance(clsid, outer, context, iid, out);
    taskbar->AddRef();
    *out = static_cast<ITaskbarList3*>(taskbar);
    return S_OK;
  }

  BOOL set_window_text(HWND hwnd, LPCWSTR text) override {
    calls.push_back("SetWindowTextW(" + window_name(hwnd) + ", \"" + casement::win32::from_wide(text) + "\")");
    return Base::set_window_text(hwnd, text);
  }
  BOOL flash_window_ex(FLASHWINFO* info) override {
    calls.push_back("FlashWindowEx(" + std::to_string(info->cbSize) + ", " + window_name(info->hwnd) + ", " +
                    std::to_string(info->dwFlags) + ", " + std::to_string(info->uCount) + ", " +
                    std::to_string(info->dwTimeout) + ")");
    return Base::flash_window_ex(info);
  }

 private:
  template <typename H>
  H obtained(H handle, const std::string& what) {
    if (handle) {
      live_[handle] = what;
      names_[handle] = what;
    }
    return handle;
  }
  std::string release(void* handle) {
    live_.erase(handle);
    released.emplace_back(handle, name(handle));
    return name(handle);
  }
  // A handle of ours by what it is; one the context held before, by its kind.
  std::string name(void* handle) const {
    if (!handle) return "null";
    if (auto it = names_.find(handle); it != names_.end()) return it->second;
    switch (GetObjectType(handle)) {
      case OBJ_BITMAP: return "default bitmap";
      case OBJ_BRUSH: return "default brush";
      case OBJ_FONT: return "default font";
      default: return "unknown";
    }
  }
  std::string window_name(HWND hwnd) const { return hwnd == window ? "window" : "other"; }

  std::map<void*, std::string> live_;
  std::map<void*, std::string> names_;
};

}  // namespace test_support
