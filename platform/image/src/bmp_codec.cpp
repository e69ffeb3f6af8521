// Windows bitmaps: the core (12-byte) and info (40-byte and longer) headers;
// 1, 4 and 8 bits with a colour table, 16 and 32 bits with or without bit
// fields, 24 bits; uncompressed or run-length encoded (8 and 4 bits);
// bottom-up or top-down. Written as 24-bit bottom-up.
#include <algorithm>
#include <bit>
#include <cstring>

#include "codecs.h"

namespace image_codecs {
namespace {

// These values come straight from the header's compression field; ValidCombination turns down
// every other one.
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::size_t FILE_HEADER_SIZE = 14;
constexpr std::size_t CORE_HEADER_SIZE = 12;
constexpr std::size_t INFO_HEADER_SIZE = 40;
constexpr std::uint32_t OPAQUE_BLACK = 0xff000000u;

// U16, U32 and At check nothing, so a caller must first have proved the range with Has. Numbers
// are put together byte by byte, which works at any alignment and on a host of either byte order.
class LittleEndian {
 public:
  LittleEndian(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // The count is compared with what is left after offset, so the sum offset + count, which could
  // wrap around, is never formed: with size 12, offset 10 and count 3, 3 <= 2 fails.
  bool Has(std::size_t offset, std::size_t count) const { return offset <= size_ && count <= size_ - offset; }
  std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(data_[at] | data_[at + 1] << 8); }
  std::uint32_t U32(std::size_t at) const {
    return static_cast<std::uint32_t>(data_[at]) | static_cast<std::uint32_t>(data_[at + 1]) << 8 |
           static_cast<std::uint32_t>(data_[at + 2]) << 16 | static_cast<std::uint32_t>(data_[at + 3]) << 24;
  }
  const std::uint8_t* At(std::size_t at) const { return data_ + at; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// ReadHeader returns it only when the size is within the limits and the compression fits the bit
// count; the palette and pixel readers rely on both without testing again.
struct BitmapHeader {
  long long width = 0;
  long long height = 0;  // rows; negative in the file for top-down
  bool topDown = false;
  unsigned bitCount = 0;
  std::uint32_t compression = BI_RGB;
  std::uint32_t colorsUsed = 0;
  std::size_t paletteOffset = 0;
  std::size_t paletteEntrySize = 4;
  std::size_t pixelOffset = 0;
  std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
};

bool ValidCombination(const BitmapHeader& h) {
  switch (h.compression) {
    case BI_RGB:
      return h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 16 || h.bitCount == 24 ||
             h.bitCount == 32;
    // Run-length data is accepted only bottom-up, which is why ReadRunLength can flip the rows
    // without looking at topDown.
    case BI_RLE8: return h.bitCount == 8 && !h.topDown;
    case BI_RLE4: return h.bitCount == 4 && !h.topDown;
    case BI_BITFIELDS: return h.bitCount == 16 || h.bitCount == 32;
    default: return false;
  }
}

// Without bit fields, 16-bit pixels are 5-5-5 and 32-bit ones 8-8-8. The alpha mask stays 0, which
// Channel turns into 0xff, so the fourth byte of such a 32-bit pixel cannot make it transparent.
void SetDefaultMasks(BitmapHeader& h) {
  if (h.compression == BI_BITFIELDS) return;
  if (h.bitCount == 16) {
    h.masks[0] = 0x7c00;
    h.masks[1] = 0x03e0;
    h.masks[2] = 0x001f;
  } else if (h.bitCount == 32) {
    h.masks[0] = 0x00ff0000;
    h.masks[1] = 0x0000ff00;
    h.masks[2] = 0x000000ff;
  }
}

std::optional<BitmapHeader> ReadHeader(const LittleEndian& in) {
  // This covers bytes 0 to 25, enough for the core header's last field at 24. The longer header
  // gets a check of its own before its fields are read.
  if (!in.Has(0, FILE_HEADER_SIZE + CORE_HEADER_SIZE) || in.At(0)[0] != 'B' || in.At(0)[1] != 'M') return std::nullopt;
  BitmapHeader h;
  h.pixelOffset = in.U32(10);
  const std::uint32_t headerSize = in.U32(14);
  long long rawHeight = 0;
  if (headerSize == CORE_HEADER_SIZE) {
    h.width = in.U16(18);
    rawHeight = in.U16(20);
    h.bitCount = in.U16(24);
    h.paletteEntrySize = 3;
  } else if (headerSize >= INFO_HEADER_SIZE && in.Has(FILE_HEADER_SIZE, headerSize)) {
    // Both sizes are signed here: a negative width is later refused by SizeAllowed, while a
    // negative height means top-down.
    h.width = static_cast<std::int32_t>(in.U32(18));
    rawHeight = static_cast<std::int32_t>(in.U32(22));
    h.bitCount = in.U16(28);
    h.compression = in.U32(30);
    h.colorsUsed = in.U32(46);
  } else {
    return std::nullopt;
  }
  h.paletteOffset = FILE_HEADER_SIZE + headerSize;
  if (h.compression == BI_BITFIELDS) {
    // The masks follow a 40-byte header and are part of the longer ones.
    if (headerSize == INFO_HEADER_SIZE) h.paletteOffset += 12;
    // Offset 54 is the end of a 40-byte header (14 + 40) and also byte 40 inside a longer one, so
    // the same read serves both layouts.
    if (!in.Has(54, 12)) return std::nullopt;
    for (int i = 0; i < 3; ++i) h.masks[i] = in.U32(54 + 4 * i);
    // The alpha mask takes bytes 66 to 69, which a header of 56 bytes just covers (14 + 56 = 70).
    if (headerSize >= 56) h.masks[3] = in.U32(66);
  }
  h.topDown = rawHeight < 0;
  // The height is held in 64 bits, so even the lowest 32-bit value can be negated.
  h.height = rawHeight < 0 ? -rawHeight : rawHeight;
  SetDefaultMasks(h);
  if (!SizeAllowed(h.width, h.height) || !ValidCombination(h)) return std::nullopt;
  return h;
}

// An empty table means the image has more than 8 bits and needs none; nullopt means the file ends
// inside the table. A count of 0 or above what the bits can address is taken as the full table: at
// 4 bits, 20 gives 16 entries, and 5 gives 5.
std::optional<std::vector<COLORREF>> ReadPalette(const LittleEndian& in, const BitmapHeader& h) {
  std::vector<COLORREF> palette;
  if (h.bitCount > 8) return palette;
  const std::uint32_t most = 1u << h.bitCount;
  const std::uint32_t count = h.colorsUsed == 0 || h.colorsUsed > most ? most : h.colorsUsed;
  if (!in.Has(h.paletteOffset, count * h.paletteEntrySize)) return std::nullopt;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = in.At(h.paletteOffset + i * h.paletteEntrySize);
    // Entries are stored blue, green, red; the fourth byte of the longer entries is passed over by
    // paletteEntrySize.
    palette.push_back(RGB(entry[2], entry[1], entry[0]));
  }
  return palette;
}

std::uint32_t ArgbOfColorRef(COLORREF color) {
  return Argb(0xff, color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
}

// A short table leaves some indices without an entry; they become opaque black instead of reading
// past its end.
std::uint32_t PaletteColor(const std::vector<COLORREF>& palette, unsigned index) {
  return index < palette.size() ? ArgbOfColorRef(palette[index]) : OPAQUE_BLACK;
}

// One channel of a bit-field pixel, scaled to 8 bits.
unsigned Channel(std::uint32_t pixel, std::uint32_t mask, unsigned missing) {
  if (mask == 0) return missing;
  const int shift = std::countr_zero(mask);
  const std::uint32_t maximum = mask >> shift;
  // Rounds to the nearest of 256 levels: mask 0x7c00 has maximum 31, so a field of 16 gives (4080
  // + 15) / 31 = 132 and 31 gives 255. The product is 64-bit because a wide mask times 255 would
  // overflow 32 bits.
  return static_cast<unsigned>((static_cast<std::uint64_t>((pixel & mask) >> shift) * 255 + maximum / 2) / maximum);
}

std::uint32_t PixelAt(const std::uint8_t* row, long long x, const BitmapHeader& h,
                      const std::vector<COLORREF>& palette) {
  switch (h.bitCount) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
    case 1: return PaletteColor(palette, (row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4: return PaletteColor(palette, (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xf);
    case 8: return PaletteColor(palette, row[x]);
    case 24: return Argb(0xff, row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    // Only 16 and 32 bits get here, since ReadHeader has refused every other count.
    default: {
      const std::uint8_t* p = row + x * (h.bitCount / 8);
      std::uint32_t value = h.bitCount == 16 ? static_cast<std::uint32_t>(p[0] | p[1] << 8)
                                             : static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) |
                                                   static_cast<std::uint32_t>(p[3]) << 24;
      return Argb(Channel(value, h.masks[3], 0xff), Channel(value, h.masks[0], 0), Channel(value, h.masks[1], 0),
                  Channel(value, h.masks[2], 0));
    }
  }
}

std::optional<PixelImage> ReadUncompressed(const LittleEndian& in, const BitmapHeader& h,
                                           const std::vector<COLORREF>& palette) {
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits make 120 bits, (120 + 31) / 32 =
  // 4 words, 16 bytes.
  const std::size_t stride = static_cast<std::size_t>((h.width * h.bitCount + 31) / 32 * 4);
  // All rows are proved present before the image is allocated, so PixelAt needs no checks and a
  // short file costs no pixel memory.
  if (!in.Has(h.pixelOffset, stride * static_cast<std::size_t>(h.height))) return std::nullopt;
  PixelImage image = BlankImage(static_cast<int>(h.width), static_cast<int>(h.height), OPAQUE_BLACK);
  for (long long fileRow = 0; fileRow < h.height; ++fileRow) {
    const std::uint8_t* row = in.At(h.pixelOffset + static_cast<std::size_t>(fileRow) * stride);
    const long long y = h.topDown ? fileRow : h.height - 1 - fileRow;
    std::uint32_t* out = image.pixels.data() + y * h.width;
    for (long long x = 0; x < h.width; ++x) out[x] = PixelAt(row, x, h, palette);
  }
  return image;
}

// Run-length encoded rows, bottom-up; pixels that the runs skip keep index 0.
class RunLengthDecoder {
 public:
  // Keeps a reference to the reader, which must outlive the decoder; the header's values are
  // copied.
  RunLengthDecoder(const LittleEndian& in, const BitmapHeader& h)
      : in_(in),
        width_(h.width),
        height_(h.height),
        fourBits_(h.compression == BI_RLE4),
        indices_(static_cast<std::size_t>(h.width * h.height), 0) {}

  // False when the data ends before the image does.
  bool Decode(std::size_t at) {
    // Every turn consumes at least two bytes, so the loop ends even on damaged data. Once the last
    // row is done, the end marker is not required.
    while (row_ < height_) {
      if (!in_.Has(at, 2)) return false;
      const unsigned count = in_.At(at)[0];
      const unsigned value = in_.At(at)[1];
      at += 2;
      if (count > 0) {
        // A 4-bit run alternates the two halves of its value, high half first: count 5 with 0x12
        // gives 1, 2, 1, 2, 1.
        for (unsigned i = 0; i < count; ++i) Put(fourBits_ ? (i % 2 ? value & 0xf : value >> 4) : value);
      } else if (value == 0) {
        column_ = 0;
        ++row_;
      } else if (value == 1) {
        return true;
      } else if (value == 2) {
        if (!in_.Has(at, 2)) return false;
        // A jump moves right and up without writing, so the pixels passed over keep index 0.
        column_ += in_.At(at)[0];
        row_ += in_.At(at)[1];
        at += 2;
      } else if (!Absolute(at, value)) {
        return false;
      }
    }
    return true;
  }

  const std::vector<std::uint8_t>& Indices() const { return indices_; }

 private:
  bool Absolute(std::size_t& at, unsigned count) {
    const std::size_t bytes = fourBits_ ? (count + 1) / 2 : count;
    // Literal pixels are padded to an even number of bytes: 5 of them at 4 bits fill 3 bytes and
    // take up 4.
    const std::size_t padded = (bytes + 1) & ~std::size_t{1};
    if (!in_.Has(at, padded)) return false;
    const std::uint8_t* p = in_.At(at);
    for (unsigned i = 0; i < count; ++i) Put(fourBits_ ? (i % 2 ? p[i / 2] & 0xf : p[i / 2] >> 4) : p[i]);
    at += padded;
    return true;
  }

  void Put(unsigned index) {
    // Pixels beyond the row or the image are dropped, but the column still advances and does not
    // wrap; only an end-of-line code brings it back to 0.
    if (column_ < width_ && row_ < height_) indices_[static_cast<std::size_t>(row_ * width_ + column_)] = index;
    ++column_;
  }

  const LittleEndian& in_;
  long long width_;
  long long height_;
  bool fourBits_;
  std::vector<std::uint8_t> indices_;
  long long column_ = 0;
  long long row_ = 0;  // from the bottom
};

std::optional<PixelImage> ReadRunLength(const LittleEndian& in, const BitmapHeader& h,
                                        const std::vector<COLORREF>& palette) {
  RunLengthDecoder decoder(in, h);
  if (!decoder.Decode(h.pixelOffset)) return std::nullopt;
  PixelImage image = BlankImage(static_cast<int>(h.width), static_cast<int>(h.height), OPAQUE_BLACK);
  const auto& indices = decoder.Indices();
  for (long long row = 0; row < h.height; ++row) {
    std::uint32_t* out = image.pixels.data() + (h.height - 1 - row) * h.width;
    for (long long x = 0; x < h.width; ++x) out[x] = PaletteColor(palette, indices[row * h.width + x]);
  }
  return image;
}

void PutU16(Bytes& out, std::uint32_t value) {
  out.push_back(value & 0xff);
  out.push_back((value >> 8) & 0xff);
}

void PutU32(Bytes& out, std::uint32_t value) {
  PutU16(out, value & 0xffff);
  PutU16(out, value >> 16);
}

}  // namespace

// Each stage relies on the checks of the one before: header, then colour table, then pixels. The
// table is moved into the result only after the pixels have been looked up in it.
std::optional<Decoded> ReadBmp(const std::uint8_t* data, std::size_t size) {
  LittleEndian in(data, size);
  auto header = ReadHeader(in);
  if (!header) return std::nullopt;
  auto palette = ReadPalette(in, *header);
  if (!palette) return std::nullopt;
  auto pixels = header->compression == BI_RLE8 || header->compression == BI_RLE4
                    ? ReadRunLength(in, *header, *palette)
                    : ReadUncompressed(in, *header, *palette);
  if (!pixels) return std::nullopt;
  return Decoded{std::move(*pixels), std::move(*palette)};
}

bool WriteBmp(const PixelImage& image, Bytes& out) {
  // Three bytes a pixel, rounded up to a multiple of 4: width 5 gives (15 + 3) & ~3 = 16.
  const std::size_t stride = (static_cast<std::size_t>(image.width) * 3 + 3) & ~std::size_t{3};
  const std::size_t pixelBytes = stride * static_cast<std::size_t>(image.height);
  const std::size_t offset = FILE_HEADER_SIZE + INFO_HEADER_SIZE;
  // The file size field has 32 bits. A refusal here comes before out is cleared, so its old
  // content stays.
  if (offset + pixelBytes > 0xffffffffu) return false;
  out.clear();
  out.reserve(offset + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  PutU32(out, static_cast<std::uint32_t>(offset + pixelBytes));
  PutU32(out, 0);
  PutU32(out, static_cast<std::uint32_t>(offset));
  PutU32(out, INFO_HEADER_SIZE);
  PutU32(out, static_cast<std::uint32_t>(image.width));
  // The positive height marks the rows as bottom-up, so the loop below must start with the last
  // one.
  PutU32(out, static_cast<std::uint32_t>(image.height));
  PutU16(out, 1);   // planes
  PutU16(out, 24);  // bits per pixel
  PutU32(out, BI_RGB);
  PutU32(out, static_cast<std::uint32_t>(pixelBytes));
  PutU32(out, 2835);  // 72 dots per inch, in dots per metre
  PutU32(out, 2835);
  PutU32(out, 0);
  PutU32(out, 0);
  for (int y = image.height - 1; y >= 0; --y) {
    const std::uint32_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
    for (int x = 0; x < image.width; ++x) {
      out.push_back(static_cast<std::uint8_t>(BlueOf(row[x])));
      out.push_back(static_cast<std::uint8_t>(GreenOf(row[x])));
      out.push_back(static_cast<std::uint8_t>(RedOf(row[x])));
    }
    // Fills the row up to the stride: one zero byte for width 5, none for width 4.
    out.insert(out.end(), stride - static_cast<std::size_t>(image.width) * 3, 0);
  }
  return true;
}

}  // namespace image_codecs
