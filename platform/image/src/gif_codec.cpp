// GIF through giflib: the first frame, placed on the logical screen, with its
// colour table as the palette and its transparent index as clear pixels.
// Written as one frame: the image's own colours when they are few enough,
// else giflib's median-cut choice of them; pixels mostly clear stay clear.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "codecs.h"

namespace image_codecs {
namespace {

// Stands in for a colour index that the table does not have.
constexpr std::uint32_t OPAQUE_BLACK = 0xff000000u;
constexpr std::uint32_t CLEAR = 0;

// The cursor giflib reads through; the bytes are borrowed, and at never exceeds size, so the
// subtraction in ReadInput cannot wrap.
struct MemoryInput {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
};

// Called by giflib whenever it wants bytes. Near the end it hands over what is left, and giflib
// takes the short count as a read error, which is how a truncated file is noticed.
int ReadInput(GifFileType* gif, GifByteType* buffer, int wanted) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(wanted, 0)), in->size - in->at);
  std::memcpy(buffer, in->data + in->at, count);
  in->at += count;
  return static_cast<int>(count);
}

// Lets ReadGif return from any point without leaking the decoder; unique_ptr does not call it for
// a null handle.
struct CloseGif {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, CloseGif>;

// Skips an extension; a graphic control block gives the transparent index.
bool ReadExtension(GifFileType* gif, int& transparentIndex) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  // The first byte of a block is its length, so the content starts at block + 1.
  if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
    GraphicsControlBlock control;
    if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparentIndex = control.TransparentColor;
  }
  // The remaining blocks must be read through to the terminator, where giflib sets block to null;
  // otherwise the next record would be looked for in the middle of this one.
  while (block) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

// The frame's colour indices, rows from the top (interlaced files store
// every eighth row first, then the rows between in three more passes).
bool ReadIndices(GifFileType* gif, int width, int height, std::vector<GifPixelType>& indices) {
  indices.assign(static_cast<std::size_t>(width) * height, 0);
  auto readRow = [&](int y) { return DGifGetLine(gif, indices.data() + static_cast<std::size_t>(y) * width, width); };
  if (!gif->Image.Interlace) {
    for (int y = 0; y < height; ++y) {
      if (readRow(y) == GIF_ERROR) return false;
    }
    return true;
  }
  // For a height of 10 the passes fill rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
  // The lines come from one continuous stream, so they must be read in exactly this order.
  static constexpr int start[] = {0, 4, 2, 1};
  static constexpr int step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = start[pass]; y < height; y += step[pass]) {
      if (readRow(y) == GIF_ERROR) return false;
    }
  }
  return true;
}

std::optional<Decoded> ReadFirstFrame(GifFileType* gif, int transparentIndex) {
  // Fills gif->Image, so it has to come before anything that looks at the frame.
  if (DGifGetImageDesc(gif) == GIF_ERROR) return std::nullopt;
  const GifImageDesc& frame = gif->Image;
  // The frame's own table wins over the one shared by the whole file; with neither, the frame
  // cannot be coloured.
  const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!colours || frame.Left < 0 || frame.Top < 0 || !SizeAllowed(frame.Width, frame.Height)) return std::nullopt;
  // The logical screen, unless the frame does not fit on it.
  const long long right = static_cast<long long>(frame.Left) + frame.Width;
  const long long bottom = static_cast<long long>(frame.Top) + frame.Height;
  // A frame 8 wide at left 4 on a screen 10 wide ends at 12, so the image becomes 12 wide. Width
  // and height grow independently.
  const long long width = gif->SWidth >= right ? gif->SWidth : right;
  const long long height = gif->SHeight >= bottom ? gif->SHeight : bottom;
  // Needed besides the check of the frame: a small frame may sit on a screen of 65535 x 65535, far
  // beyond MAX_PIXELS.
  if (!SizeAllowed(width, height)) return std::nullopt;
  std::vector<GifPixelType> indices;
  if (!ReadIndices(gif, frame.Width, frame.Height, indices)) return std::nullopt;

  Decoded decoded;
  for (int i = 0; i < colours->ColorCount; ++i) {
    const GifColorType& c = colours->Colors[i];
    decoded.palette.push_back(RGB(c.Red, c.Green, c.Blue));
  }
  // Whatever the frame does not cover stays clear.
  decoded.pixels = BlankImage(static_cast<int>(width), static_cast<int>(height), CLEAR);
  for (int y = 0; y < frame.Height; ++y) {
    for (int x = 0; x < frame.Width; ++x) {
      const int index = indices[static_cast<std::size_t>(y) * frame.Width + x];
      std::uint32_t pixel = OPAQUE_BLACK;
      // Tested before the range, so a transparent index beyond the table is clear too, not black.
      // Without transparency the value is NO_TRANSPARENT_COLOR, which no index equals.
      if (index == transparentIndex) pixel = CLEAR;
      else if (index < colours->ColorCount)
        pixel = Argb(0xff, colours->Colors[index].Red, colours->Colors[index].Green, colours->Colors[index].Blue);
      decoded.pixels.pixels[static_cast<std::size_t>(frame.Top + y) * width + frame.Left + x] = pixel;
    }
  }
  return decoded;
}

// ---- writing ---------------------------------------------------------------------------------

constexpr int MAX_COLOURS = 256;
// GIF has no partial transparency, so alpha 127 becomes clear and 128 becomes opaque.
constexpr unsigned CLEAR_BELOW_ALPHA = 128;

// Holds one index per pixel, rows from the top. The table has its final size only when
// IndexColours returns.
struct IndexedImage {
  std::vector<GifColorType> colours;  // a power of two of them, at least 2
  std::vector<GifPixelType> indices;
  int transparentIndex = NO_TRANSPARENT_COLOR;
};

bool IsClear(std::uint32_t pixel) { return AlphaOf(pixel) < CLEAR_BELOW_ALPHA; }

GifColorType ColourOf(std::uint32_t pixel) {
  return GifColorType{static_cast<GifByteType>(RedOf(pixel)), static_cast<GifByteType>(GreenOf(pixel)),
                      static_cast<GifByteType>(BlueOf(pixel))};
}

// The image's own colours; false when there are more than `room`.
bool IndexExactly(const PixelImage& image, int room, IndexedImage& indexed) {
  std::unordered_map<std::uint32_t, GifPixelType> indexOf;
  indexed.indices.resize(image.pixels.size());
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    // Clear pixels take no room in the table; they keep index 0 until IndexColours gives them
    // their own entry.
    if (IsClear(image.pixels[i])) continue;
    const std::uint32_t rgb = image.pixels[i] & 0xffffffu;
    auto found = indexOf.find(rgb);
    if (found == indexOf.end()) {
      if (static_cast<int>(indexOf.size()) == room) return false;
      // The map's size before the insertion is the position the colour gets in colours, so the two
      // stay in step.
      found = indexOf.emplace(rgb, static_cast<GifPixelType>(indexOf.size())).first;
      indexed.colours.push_back(ColourOf(rgb));
    }
    indexed.indices[i] = found->second;
  }
  return true;
}

// Clear pixels go through the quantizer with their hidden colours as well; IndexColours overwrites
// their indices afterwards. The call replaces count with the number of colours it settled on, and
// the table is cut to that.
bool Quantize(const PixelImage& image, int room, IndexedImage& indexed) {
  std::vector<GifByteType> red, green, blue;
  for (std::uint32_t pixel : image.pixels) {
    red.push_back(static_cast<GifByteType>(RedOf(pixel)));
    green.push_back(static_cast<GifByteType>(GreenOf(pixel)));
    blue.push_back(static_cast<GifByteType>(BlueOf(pixel)));
  }
  int count = room;
  indexed.colours.assign(static_cast<std::size_t>(room), GifColorType{0, 0, 0});
  indexed.indices.assign(image.pixels.size(), 0);
  if (GifQuantizeBuffer(static_cast<unsigned>(image.width), static_cast<unsigned>(image.height), &count, red.data(),
                        green.data(), blue.data(), indexed.indices.data(), indexed.colours.data()) == GIF_ERROR) {
    return false;
  }
  indexed.colours.resize(static_cast<std::size_t>(count));
  return true;
}

// Tries the exact colours first and quantizes only when they do not fit. With clear pixels the
// exact way has room for 255 colours, so that the clear entry still fits a one-byte index; the
// quantizer then gets 128.
std::optional<IndexedImage> IndexColours(const PixelImage& image) {
  const bool anyClear = std::any_of(image.pixels.begin(), image.pixels.end(), IsClear);
  // A clear pixel needs an entry of its own; the quantizer wants a power of two.
  IndexedImage indexed;
  if (!IndexExactly(image, anyClear ? MAX_COLOURS - 1 : MAX_COLOURS, indexed)) {
    // The failed attempt has left some colours and indices behind, which must not mix with the
    // quantizer's.
    indexed = IndexedImage{};
    if (!Quantize(image, anyClear ? MAX_COLOURS / 2 : MAX_COLOURS, indexed)) return std::nullopt;
  }
  if (anyClear) {
    indexed.transparentIndex = static_cast<int>(indexed.colours.size());
    indexed.colours.push_back(GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
      if (IsClear(image.pixels[i])) indexed.indices[i] = static_cast<GifPixelType>(indexed.transparentIndex);
    }
  }
  std::size_t tableSize = 2;
  while (tableSize < indexed.colours.size()) tableSize *= 2;
  // giflib makes colour maps only in sizes that are powers of two, so black entries fill the gap:
  // 128 quantized colours and the clear one make 129, padded to 256.
  indexed.colours.resize(tableSize, GifColorType{0, 0, 0});
  return indexed;
}

// Appends what giflib encodes to the vector given to EGifOpen; returning the full size reports
// success.
int WriteOutput(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + size);
  return size;
}

// The order is that of the file: screen with the shared table, transparency, frame, rows. The
// version is set first because the screen call writes it, and transparency needs the newer one.
bool PutFrame(GifFileType* gif, const PixelImage& image, IndexedImage& indexed) {
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(indexed.colours.size()), indexed.colours.data());
  if (!map) return false;
  EGifSetGifVersion(gif, true);
  const bool described = EGifPutScreenDesc(gif, image.width, image.height, 8, 0, map) == GIF_OK;
  GifFreeMapObject(map);  // the file keeps a copy
  if (!described) return false;
  if (indexed.transparentIndex != NO_TRANSPARENT_COLOR) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.TransparentColor = indexed.transparentIndex;
    GifByteType block[4];
    const std::size_t length = EGifGCBToExtension(&control, block);
    // A graphic control block applies to the image that follows it, so it goes before the image
    // descriptor.
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block) == GIF_ERROR) return false;
  }
  // Without a table of its own the frame uses the one of the screen.
  if (EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, nullptr) == GIF_ERROR) return false;
  for (int y = 0; y < image.height; ++y) {
    GifPixelType* row = indexed.indices.data() + static_cast<std::size_t>(y) * image.width;
    if (EGifPutLine(gif, row, image.width) == GIF_ERROR) return false;
  }
  return true;
}

}  // namespace

bool WriteGif(const PixelImage& image, Bytes& out) {
  if (image.width > MAX_SIDE || image.height > MAX_SIDE) return false;  // sizes are 16-bit
  // Colours are chosen before out is cleared, so a failure here leaves the caller's bytes alone.
  auto indexed = IndexColours(image);
  if (!indexed) return false;
  out.clear();
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteOutput, &error);
  if (!gif) return false;
  const bool written = PutFrame(gif, image, *indexed);
  // The close comes first in the condition so that it also runs after a failed frame; it writes
  // the file's end and frees the encoder.
  return EGifCloseFile(gif, &error) == GIF_OK && written;
}

std::optional<Decoded> ReadGif(const std::uint8_t* data, std::size_t size) {
  if (size < 6 || std::memcmp(data, "GIF", 3) != 0) return std::nullopt;
  // Declared before the handle, so it is still there when the handle is closed.
  MemoryInput input{data, size};
  int error = 0;
  GifHandle gif(DGifOpen(&input, ReadInput, &error));
  if (!gif) return std::nullopt;
  // Control blocks come before the image they describe; the last one read ahead of the first frame
  // decides.
  int transparentIndex = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return std::nullopt;
    switch (record) {
      case IMAGE_DESC_RECORD_TYPE: return ReadFirstFrame(gif.get(), transparentIndex);
      case EXTENSION_RECORD_TYPE:
        if (!ReadExtension(gif.get(), transparentIndex)) return std::nullopt;
        break;
      default: return std::nullopt;  // the end, or a record that is none
    }
  }
}

}  // namespace image_codecs
