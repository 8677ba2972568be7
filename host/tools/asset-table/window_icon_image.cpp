#include "window_icon_image.hpp"

#include <png.h>

#include <cstring>

namespace tessle::asset_table {

namespace {

std::uint32_t le(std::span<const std::uint8_t> b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= std::uint32_t{b[at + i]} << (8 * i);
  return v;
}

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

}  // namespace

casement::Result<ByteVector> ico_large_image(std::span<const std::uint8_t> ico) {
  if (ico.size() < 6 || le(ico, 0, 2) != 0 || le(ico, 2, 2) != 1) return casement::fail("not an icon file");
  std::size_t count = le(ico, 4, 2);
  if (ico.size() < 6 + 16 * count) return casement::fail("icon directory cut short");
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = 6 + 16 * i;
    // A width and height byte of 0 mean 256.
    if (ico[at] != 0 || ico[at + 1] != 0) continue;
    std::size_t size = le(ico, at + 8, 4), offset = le(ico, at + 12, 4);
    if (offset > ico.size() || size > ico.size() - offset) return casement::fail("icon image outside the file");
    auto image = ico.subspan(offset, size);
    if (size < 8 || std::memcmp(image.data(), kPngSignature, 8) != 0)
      return casement::fail("the 256 x 256 icon image is not a PNG");
    return ByteVector(image.begin(), image.end());
  }
  return casement::fail("no 256 x 256 image in the icon file");
}

casement::Result<DecodedImage> decode_png(std::span<const std::uint8_t> png) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
    return casement::fail(std::string("cannot read the PNG: ") + image.message);
  image.format = PNG_FORMAT_RGBA;
  DecodedImage out;
  out.width = image.width;
  out.height = image.height;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    std::string message = image.message;
    png_image_free(&image);
    return casement::fail("cannot decode the PNG: " + message);
  }
  return out;
}

}  // namespace tessle::asset_table
