#include <cstddef>
#include <cstdint>

#include "codecs.h"

namespace {

constexpr std::size_t ROUND_TRIP_PIXELS = 4096;  // small images only, to keep the runs fast

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// What the lossless writers write reads back as it was (BMP without alpha).
void CheckRoundTrips(PixelImage image) {
  image_codecs::Bytes bytes;
  Check(image_codecs::WritePng(image, bytes));
  auto png = image_codecs::ReadPng(bytes.data(), bytes.size());
  Check(png && png->pixels.pixels == image.pixels);
  for (std::uint32_t& pixel : image.pixels) pixel |= 0xff000000u;
  Check(image_codecs::WriteBmp(image, bytes));
  auto bmp = image_codecs::ReadBmp(bytes.data(), bytes.size());
  Check(bmp && bmp->pixels.pixels == image.pixels);
}

}  // namespace

// Every reader sees the same bytes: each must turn down what is not its own
// and survive what is damaged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (ImageFormat format : {IMAGE_FORMAT_BMP, IMAGE_FORMAT_GIF, IMAGE_FORMAT_JPG, IMAGE_FORMAT_PNG}) {
    auto decoded = image_codecs::ReadImage(format, data, size);
    if (!decoded) continue;
    const PixelImage& image = decoded->pixels;
    Check(image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    if (image.pixels.size() <= ROUND_TRIP_PIXELS) CheckRoundTrips(image);
  }
  return 0;
}
