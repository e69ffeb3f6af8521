// The readers and writers behind CImageFile. Readers take the file's bytes
// and give nothing for anything they cannot read whole: a wrong format, a
// truncated or damaged file, or dimensions beyond the limits below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "image/image.h"

namespace image_codecs {

// Limits that keep a hostile header from asking for unbounded memory.
constexpr long long MAX_SIDE = 65535;
constexpr long long MAX_PIXELS = 1LL << 26;  // 256 MiB of pixels
bool SizeAllowed(long long width, long long height);

constexpr std::uint32_t Argb(unsigned a, unsigned r, unsigned g, unsigned b) {
  return (a & 0xffu) << 24 | (r & 0xffu) << 16 | (g & 0xffu) << 8 | (b & 0xffu);
}
constexpr unsigned RedOf(std::uint32_t argb) { return (argb >> 16) & 0xffu; }
constexpr unsigned GreenOf(std::uint32_t argb) { return (argb >> 8) & 0xffu; }
constexpr unsigned BlueOf(std::uint32_t argb) { return argb & 0xffu; }
constexpr unsigned AlphaOf(std::uint32_t argb) { return argb >> 24; }

// An empty image of the given size, every pixel `fill`.
PixelImage BlankImage(int width, int height, std::uint32_t fill);

struct Decoded {
  PixelImage pixels;
  std::vector<COLORREF> palette;  // empty when the image has no colour table
};

using Bytes = std::vector<std::uint8_t>;

std::optional<Decoded> ReadBmp(const std::uint8_t* data, std::size_t size);
std::optional<Decoded> ReadJpeg(const std::uint8_t* data, std::size_t size);
std::optional<Decoded> ReadPng(const std::uint8_t* data, std::size_t size);
std::optional<Decoded> ReadGif(const std::uint8_t* data, std::size_t size);
std::optional<Decoded> ReadImage(ImageFormat format, const std::uint8_t* data, std::size_t size);

// Writers take a valid, non-empty image.
bool WriteBmp(const PixelImage& image, Bytes& out);  // 24-bit, bottom-up
bool WriteJpeg(const PixelImage& image, int quality, Bytes& out);
bool WritePng(const PixelImage& image, Bytes& out);
bool WriteGif(const PixelImage& image, Bytes& out);  // at most 256 colours, chosen when there are more

}  // namespace image_codecs
