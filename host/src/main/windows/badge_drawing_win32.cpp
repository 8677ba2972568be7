#include <span>

#include "casement/platform/win32/wide.hpp"
#include "main/badge_pixels.hpp"
#include "main/windows/windows_badge.hpp"

namespace tessle::host::windows_desktop {

casement::Result<OwnedIcon> draw_badge_icon(BadgeSystem& system, std::uint32_t count) {
  OwnedDc dc(system, system.create_compatible_dc(nullptr));
  if (!dc) return casement::fail(std::string(kCompatibleDcFailedText));

  // 32 bits per pixel, bottom-up (positive height), no colour table.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = BadgePixels::kSize;
  info.bmiHeader.biHeight = BadgePixels::kSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  OwnedBitmap bitmap(system, system.create_dib_section(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return casement::fail(std::string(kDibSectionFailedText));

  // Made last, from the finished picture; it outlives the selections so that
  // it goes after the bitmap is selected out and before the bitmap itself.
  OwnedBitmap mask(system);
  HICON icon = nullptr;
  {
    Selection bitmap_selected(system, dc.get(), bitmap.get());
    {
      // The outline is the context's default pen: black, so transparent.
      OwnedBrush brush(system, system.create_solid_brush(kDiscColour));
      Selection brush_selected(system, dc.get(), brush.get());
      system.ellipse(dc.get(), kDiscLeft, kDiscTop, kDiscRight, kDiscBottom);
    }
    // No face name: the system's default face.
    OwnedFont font(system, system.create_font(-kTextHeight, 0, 0, 0, kTextWeight, FALSE, FALSE, FALSE, 0, 0, 0, 0,
                                              0, nullptr));
    Selection font_selected(system, dc.get(), font.get());
    system.set_bk_mode(dc.get(), TRANSPARENT);
    system.set_text_color(dc.get(), kTextColour);
    std::wstring text = casement::win32::to_wide(badge_text(count));
    RECT box{kTextLeft, kTextTop, kTextRight, kTextBottom};
    system.draw_text(dc.get(), text.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    // GDI may batch drawing calls: the bits are only complete once flushed.
    system.gdi_flush();
    apply_alpha_rule(std::span(static_cast<std::uint8_t*>(bits), BadgePixels::kSize * BadgePixels::kSize * 4));

    mask.reset(system.create_bitmap(BadgePixels::kSize, BadgePixels::kSize, 1, 1, nullptr));
    ICONINFO icon_info{TRUE, 0, 0, mask.get(), bitmap.get()};
    icon = system.create_icon_indirect(&icon_info);
  }
  // The icon holds its own copies of both bitmaps.
  mask.reset();
  bitmap.reset();
  dc.reset();
  if (!icon) return casement::fail(std::string(kIconFailedText));
  return OwnedIcon(system, icon);
}

}  // namespace tessle::host::windows_desktop
