// PNG through libpng's simplified interface, which handles the library's
// errors itself and answers with a failure.
#include <png.h>

#include <cstring>

#include "codecs.h"

namespace image_codecs {
namespace {

// Bytes in one pixel and in one colour-map entry, since both formats requested below store blue,
// green, red, alpha in that order.
constexpr std::size_t BGRA = 4;

class PngReader {
 public:
  PngReader() { image_.version = PNG_IMAGE_VERSION; }
  // Runs on early returns too, so a picture refused for its size still gives back what the library
  // took while reading the header.
  ~PngReader() { png_image_free(&image_); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  std::optional<Decoded> Read(const std::uint8_t* data, std::size_t size) {
    // Only the header is read here, which lets the size be judged before a buffer is allocated
    // from it.
    if (!png_image_begin_read_from_memory(&image_, data, size)) return std::nullopt;
    if (!SizeAllowed(image_.width, image_.height)) return std::nullopt;
    // The file's own format has to be tested now, because both branches overwrite it with the
    // format they want.
    return (image_.format & PNG_FORMAT_FLAG_COLORMAP) ? ReadIndexed() : ReadDirect();
  }

 private:
  std::optional<Decoded> ReadDirect() {
    // Must come before PNG_IMAGE_SIZE, which works out the buffer from this field: 48 x 32 pixels
    // need 6144 bytes.
    image_.format = PNG_FORMAT_BGRA;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image_));
    if (!png_image_finish_read(&image_, nullptr, bytes.data(), 0, nullptr)) return std::nullopt;
    Decoded decoded;
    decoded.pixels = BlankImage(static_cast<int>(image_.width), static_cast<int>(image_.height), 0);
    for (std::size_t i = 0; i < decoded.pixels.pixels.size(); ++i) {
      const std::uint8_t* p = bytes.data() + BGRA * i;
      decoded.pixels.pixels[i] = Argb(p[3], p[2], p[1], p[0]);
    }
    return decoded;
  }

  // A palette image: indices into a colour map of at most 256 entries.
  std::optional<Decoded> ReadIndexed() {
    image_.format = PNG_FORMAT_BGRA_COLORMAP;
    std::vector<std::uint8_t> indices(PNG_IMAGE_SIZE(image_));
    std::vector<std::uint8_t> colormap(PNG_IMAGE_COLORMAP_SIZE(image_));
    if (!png_image_finish_read(&image_, nullptr, indices.data(), 0, colormap.data())) return std::nullopt;
    Decoded decoded;
    std::vector<std::uint32_t> colours;
    for (png_uint_32 i = 0; i < image_.colormap_entries; ++i) {
      const std::uint8_t* p = colormap.data() + BGRA * i;
      colours.push_back(Argb(p[3], p[2], p[1], p[0]));
      // The palette has no room for alpha; a translucent entry keeps it only in the pixels,
      // through colours.
      decoded.palette.push_back(RGB(p[2], p[1], p[0]));
    }
    decoded.pixels = BlankImage(static_cast<int>(image_.width), static_cast<int>(image_.height), 0);
    for (std::size_t i = 0; i < indices.size(); ++i) {
      // An index beyond the map becomes opaque black instead of reading past the end of colours.
      decoded.pixels.pixels[i] = indices[i] < colours.size() ? colours[indices[i]] : 0xff000000u;
    }
    return decoded;
  }

  png_image image_{};
};

bool Opaque(const PixelImage& image) {
  for (std::uint32_t pixel : image.pixels) {
    if (AlphaOf(pixel) != 0xff) return false;
  }
  return true;
}

}  // namespace

std::optional<Decoded> ReadPng(const std::uint8_t* data, std::size_t size) {
  // The length test comes first because the comparison reads eight bytes.
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return std::nullopt;
  return PngReader().Read(data, size);
}

bool WritePng(const PixelImage& image, Bytes& out) {
  // One pixel that is not fully opaque makes the whole file four-channel: 15 pixels take 45 bytes
  // without alpha and 60 with it.
  const bool opaque = Opaque(image);
  const std::size_t channels = opaque ? 3 : 4;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(image.pixels.size() * channels);
  for (std::uint32_t pixel : image.pixels) {
    bytes.push_back(static_cast<std::uint8_t>(RedOf(pixel)));
    bytes.push_back(static_cast<std::uint8_t>(GreenOf(pixel)));
    bytes.push_back(static_cast<std::uint8_t>(BlueOf(pixel)));
    if (!opaque) bytes.push_back(static_cast<std::uint8_t>(AlphaOf(pixel)));
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // Without a destination the library only reports the size needed, which the second call then
  // receives as its limit.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, bytes.data(), 0, nullptr)) return false;
  out.resize(size);
  const bool written = png_image_write_to_memory(&png, out.data(), &size, 0, bytes.data(), 0, nullptr) != 0;
  // The second call stores the length it really wrote in size, so out is cut to that.
  out.resize(size);
  png_image_free(&png);
  return written;
}

}  // namespace image_codecs
