/*
 * Draws the test card and turns pixel images into other pixel images, keeping no state between
 * calls. Pixels lie row after row, so a position is y * width + x. The framing works backwards:
 * for each output pixel it computes a fractional source position and mixes the four source pixels
 * around it. The adjustment changes its picture in place through a 256-entry table. Every pixel
 * produced has alpha 0xFF, whatever alpha the source had.
 */
#include "picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace capture {

namespace {

constexpr std::uint32_t OPAQUE = 0xFF000000u;
constexpr double MID_GREY = 128.0;
constexpr double NEUTRAL_LEVEL = 50.0;

// White, yellow, cyan, green, magenta, red, blue, black.
constexpr std::array<std::uint32_t, 8> TEST_CARD_BARS = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                                                         0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

std::uint32_t Grey(int level) {
  auto value = static_cast<std::uint32_t>(level);
  return OPAQUE | value << 16 | value << 8 | value;
}

// Clamping after rounding keeps overshoot from wrapping: 355 becomes 255, where a bare cast to
// eight bits would give 99.
std::uint8_t ClampToChannel(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// The picture's colour at a fractional pixel position, each channel mixed
// from the four pixels around it.
std::uint32_t SampleBilinear(const PixelImage& source, double x, double y) {
  // Positions up to half a pixel outside the picture take the edge colour. The source needs at
  // least one pixel each way, or the upper bound falls below the lower.
  x = std::clamp(x, 0.0, source.width - 1.0);
  y = std::clamp(y, 0.0, source.height - 1.0);
  int left = static_cast<int>(x), top = static_cast<int>(y);
  int right = std::min(left + 1, source.width - 1), bottom = std::min(top + 1, source.height - 1);
  double fx = x - left, fy = y - top;
  auto at = [&](int px, int py) { return source.pixels[static_cast<size_t>(py) * source.width + px]; };
  std::uint32_t result = OPAQUE;
  for (int shift : {16, 8, 0}) {
    double upper = Channel(at(left, top), shift) * (1 - fx) + Channel(at(right, top), shift) * fx;
    double lower = Channel(at(left, bottom), shift) * (1 - fx) + Channel(at(right, bottom), shift) * fx;
    result |= static_cast<std::uint32_t>(ClampToChannel(upper * (1 - fy) + lower * fy)) << shift;
  }
  return result;
}

}  // namespace

PixelImage MakeTestCard(int width, int height) {
  PixelImage card{width, height, std::vector<std::uint32_t>(static_cast<size_t>(width) * height)};
  int barsHeight = height * 3 / 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // For a width of 160, x = 80 gives bar 80 * 8 / 160 = 4, magenta. A single column has no
      // ramp, and width - 1 would divide by zero, hence the fixed 128.
      card.pixels[static_cast<size_t>(y) * width + x] =
          y < barsHeight ? TEST_CARD_BARS[static_cast<size_t>(x) * TEST_CARD_BARS.size() / width]
                         : Grey(width > 1 ? x * 255 / (width - 1) : 128);
    }
  }
  return card;
}

PixelImage FramePicture(const PixelImage& source, double zoomX, double zoomY, int width, int height) {
  PixelImage framed{width, height, std::vector<std::uint32_t>(static_cast<size_t>(width) * height)};
  // A width of 40 at zoom 2 crops 20 pixels from 10 on; framed to 40 pixels, the step is 0.5.
  double cropWidth = source.width / zoomX, cropHeight = source.height / zoomY;
  double left = (source.width - cropWidth) / 2, top = (source.height - cropHeight) / 2;
  double stepX = cropWidth / width, stepY = cropHeight / height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixel centres map to pixel centres.
      framed.pixels[static_cast<size_t>(y) * width + x] =
          SampleBilinear(source, left + (x + 0.5) * stepX - 0.5, top + (y + 0.5) * stepY - 0.5);
    }
  }
  return framed;
}

void AdjustBrightnessAndContrast(PixelImage& picture, double brightness, double contrast) {
  double gain = contrast / NEUTRAL_LEVEL;
  double offset = (brightness - NEUTRAL_LEVEL) / NEUTRAL_LEVEL * 255.0;
  std::array<std::uint8_t, 256> levels;
  for (int level = 0; level < 256; ++level)
    levels[level] = ClampToChannel((level - MID_GREY) * gain + MID_GREY + offset);
  for (std::uint32_t& pixel : picture.pixels) {
    std::uint32_t adjusted = OPAQUE;
    for (int shift : {16, 8, 0}) adjusted |= static_cast<std::uint32_t>(levels[Channel(pixel, shift)]) << shift;
    pixel = adjusted;
  }
}

}  // namespace capture
