#pragma once

#include <cstdint>
#include <span>

#include "casement/error.hpp"
#include "compression.hpp"

namespace tessle::asset_table {

struct DecodedImage {
  ByteVector rgba;  // rows from the top, straight alpha
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The bytes of the 256 x 256 image of an .ico file, which icon files store
// as a PNG.
casement::Result<ByteVector> ico_large_image(std::span<const std::uint8_t> ico);

// A PNG unpacked to 8-bit RGBA.
casement::Result<DecodedImage> decode_png(std::span<const std::uint8_t> png);

}  // namespace tessle::asset_table
