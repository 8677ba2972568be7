#pragma once

// Every system call the Windows badge makes, behind one small interface: the
// defaults call the system, and a test overrides the calls it watches or
// makes fail.

#include <windows.h>
#include <objbase.h>

namespace tessle::host::windows_desktop {

class BadgeSystem {
 public:
  virtual ~BadgeSystem() = default;

  // GDI and the text and icon calls of USER.
  virtual HDC create_compatible_dc(HDC dc) { return CreateCompatibleDC(dc); }
  virtual BOOL delete_dc(HDC dc) { return DeleteDC(dc); }
  virtual HBITMAP create_dib_section(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                     DWORD offset) {
    return CreateDIBSection(dc, info, usage, bits, section, offset);
  }
  virtual HBITMAP create_bitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
    return CreateBitmap(width, height, planes, bits_per_pixel, bits);
  }
  virtual HBRUSH create_solid_brush(COLORREF colour) { return CreateSolidBrush(colour); }
  virtual HFONT create_font(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                            DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision,
                            DWORD clip_precision, DWORD quality, DWORD pitch_and_family, LPCWSTR face) {
    return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strike_out, charset,
                       out_precision, clip_precision, quality, pitch_and_family, face);
  }
  virtual HGDIOBJ select_object(HDC dc, HGDIOBJ object) { return SelectObject(dc, object); }
  virtual BOOL delete_object(HGDIOBJ object) { return DeleteObject(object); }
  virtual BOOL ellipse(HDC dc, int left, int top, int right, int bottom) {
    return Ellipse(dc, left, top, right, bottom);
  }
  virtual int set_bk_mode(HDC dc, int mode) { return SetBkMode(dc, mode); }
  virtual COLORREF set_text_color(HDC dc, COLORREF colour) { return SetTextColor(dc, colour); }
  virtual int draw_text(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format) {
    return DrawTextW(dc, text, length, rect, format);
  }
  virtual BOOL gdi_flush() { return GdiFlush(); }
  virtual HICON create_icon_indirect(ICONINFO* info) { return CreateIconIndirect(info); }
  virtual BOOL destroy_icon(HICON icon) { return DestroyIcon(icon); }

  // COM.
  virtual HRESULT co_initialize_ex(void* reserved, DWORD flags) { return CoInitializeEx(reserved, flags); }
  virtual void co_uninitialize() { CoUninitialize(); }
  virtual HRESULT co_create_instance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out) {
    return CoCreateInstance(clsid, outer, context, iid, out);
  }

  // The window.
  virtual BOOL set_window_text(HWND window, LPCWSTR text) { return SetWindowTextW(window, text); }
  virtual BOOL flash_window_ex(FLASHWINFO* info) { return FlashWindowEx(info); }
};

}  // namespace tessle::host::windows_desktop
