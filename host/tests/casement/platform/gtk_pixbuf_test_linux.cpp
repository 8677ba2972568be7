#include <gtest/gtest.h>

#include <vector>

#include "casement/platform/linux/pixbuf.hpp"

namespace {

using casement::RgbaImage;
using casement::platform::Pixels;
using casement::platform::pixbuf_of;

TEST(Pixbuf, RefersToStaticDataOrKeepsACopy) {
  std::vector<std::uint8_t> rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const RgbaImage image{rgba, 3, 1};

  auto referred = pixbuf_of(image, Pixels::Referred);
  ASSERT_TRUE(referred);
  EXPECT_EQ(gdk_pixbuf_read_pixels(referred.get()), rgba.data());

  auto copied = pixbuf_of(image, Pixels::Copied);
  ASSERT_TRUE(copied);
  const guint8* copy = gdk_pixbuf_read_pixels(copied.get());
  EXPECT_NE(copy, rgba.data());
  rgba.assign(rgba.size(), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(copy, copy + 12), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

  for (auto* pixbuf : {referred.get(), copied.get()}) {
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), 3);
    EXPECT_EQ(gdk_pixbuf_get_height(pixbuf), 1);
    EXPECT_EQ(gdk_pixbuf_get_n_channels(pixbuf), 4);
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(pixbuf));
    EXPECT_EQ(gdk_pixbuf_get_rowstride(pixbuf), 12);
  }
}

TEST(Pixbuf, NoneForAnEmptyOrShortImage) {
  const std::vector<std::uint8_t> rgba(15);
  for (const RgbaImage& image : {RgbaImage{rgba, 0, 1}, RgbaImage{rgba, 1, 0}, RgbaImage{rgba, 2, 2}}) {
    EXPECT_FALSE(pixbuf_of(image, Pixels::Referred)) << image.width << "x" << image.height;
    EXPECT_FALSE(pixbuf_of(image, Pixels::Copied)) << image.width << "x" << image.height;
  }
}

}  // namespace
