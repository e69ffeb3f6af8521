/*
 * Holds what the codecs share: the size limit, the blank image they fill, and the switch from a
 * format to its reader.
 */
#include "codecs.h"

namespace image_codecs {

bool SizeAllowed(long long width, long long height) {
  // The sides are tested first, so the product is at most 65535 * 65535 and cannot overflow.
  return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE && width * height <= MAX_PIXELS;
}

PixelImage BlankImage(int width, int height, std::uint32_t fill) {
  PixelImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
  return image;
}

std::optional<Decoded> ReadImage(ImageFormat format, const std::uint8_t* data, std::size_t size) {
  switch (format) {
    case IMAGE_FORMAT_BMP: return ReadBmp(data, size);
    case IMAGE_FORMAT_GIF: return ReadGif(data, size);
    case IMAGE_FORMAT_JPG: return ReadJpeg(data, size);
    case IMAGE_FORMAT_PNG: return ReadPng(data, size);
    default: return std::nullopt;
  }
}

}  // namespace image_codecs
