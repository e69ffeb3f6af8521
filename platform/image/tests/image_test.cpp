/*
 * Checks opening, saving, drawing and format detection of images against fixture files and
 * pictures built in memory. Most fixtures show the same six coloured blocks, so one helper
 * compares the block centres, exactly for lossless files and within a tolerance for JPEG. Saving
 * tests write into a scratch folder, open the result again and compare pixels, file contents and
 * the number of files left. Damaged inputs are made by patching or cutting fixture bytes in
 * memory, and each must leave the image empty and draw nothing.
 */
#include "image/image.h"
#include "test_support/scratch_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The fixtures' picture (see make_fixtures.py): 48 x 32, two rows of three
// 16 x 16 blocks, red green blue over white black yellow.
constexpr int WIDTH = 48;
constexpr int HEIGHT = 32;
// Indexed by row, then column, as 0xAARRGGBB; the alpha byte takes part in the comparisons, so a
// decoder that leaves it zero fails.
constexpr std::uint32_t BLOCKS[2][3] = {{0xffff0000, 0xff00ff00, 0xff0000ff}, {0xffffffff, 0xff000000, 0xffffff00}};

std::string Fixture(const char* name) { return std::string(GEOATT_IMAGE_FIXTURES) + "/" + name; }

Bytes ReadBytes(const fs::path& path) {
  // A file that cannot be opened gives an empty vector, because the stream iterator is at its end
  // from the start.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  // The stream closes when the function returns, so the bytes can be read by the Open that
  // follows.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The mask and the cast to int let two channels be subtracted without wrapping: 0x00 against 0xff
// gives -255, not a huge unsigned value.
int Channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xff); }

// The largest difference of one channel (alpha included) between two pixels.
int Distance(std::uint32_t a, std::uint32_t b) {
  // For 0xff000000 and 0x80000010 alpha differs by 127 and blue by 16, so the result is 127.
  int most = 0;
  for (int shift : {0, 8, 16, 24}) most = std::max(most, std::abs(Channel(a, shift) - Channel(b, shift)));
  return most;
}

std::uint32_t PixelAt(const CImageFile& image, int x, int y) {
  // Rows run from the top without padding: in a 48-wide image (40, 24) is element 24 * 48 + 40 =
  // 1192. Nothing checks the range, so the image must be open and large enough.
  return image.Pixels().pixels[static_cast<size_t>(y) * image.Pixels().width + x];
}

// The colour at the middle of each block, within `tolerance` of the picture's.
void ExpectBlocks(const CImageFile& image, int tolerance, const char* name) {
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 3; ++column) {
      // The centres are (8, 8) to (40, 24), away from the block edges where JPEG compression blurs
      // neighbouring colours together.
      std::uint32_t got = PixelAt(image, column * 16 + 8, row * 16 + 8);
      EXPECT_LE(Distance(got, BLOCKS[row][column]), tolerance)
          << name << " block " << row << "," << column << " is " << std::hex << got;
    }
  }
}

// Only the last dot of the file name counts, so a dot in a folder's name gives no format, and
// "jpeg" is not accepted as another spelling of "jpg".
TEST(ImageFormatOfPath, TakesTheTextAfterTheLastDotWithoutRegardToCase) {
  struct Case {
    const char* path;
    ImageFormat format;
  } cases[] = {
      {"a.bmp", IMAGE_FORMAT_BMP},           {"/x/A.JPG", IMAGE_FORMAT_JPG},
      {"b.c.Png", IMAGE_FORMAT_PNG},         {"d.gif", IMAGE_FORMAT_GIF},
      {"e.xpm", IMAGE_FORMAT_XPM},           {"f.jpeg", IMAGE_FORMAT_UNKNOWN},
      {"noextension", IMAGE_FORMAT_UNKNOWN}, {"dir.jpg/file", IMAGE_FORMAT_UNKNOWN},
      {"g.", IMAGE_FORMAT_UNKNOWN},
  };
  for (const Case& c : cases) EXPECT_EQ(ImageFormatOfPath(c.path), c.format) << c.path;
  EXPECT_EQ(ImageFormatOfPath(nullptr), IMAGE_FORMAT_UNKNOWN);
}

// A tolerance of 0 demands exact colours; only the JPEG fixtures get 8. The flag tells whether the
// file's palette must be available after opening.
TEST(ImageFile, ReadsEveryFixtureWithItsSizeColoursAndPalette) {
  struct Case {
    const char* name;
    int tolerance;
    bool palette;
  } cases[] = {
      {"picture.bmp", 0, false}, {"top_down.bmp", 0, false},    {"bits32.bmp", 0, false},  {"bits16_565.bmp", 0, false},
      {"palette.bmp", 0, true},  {"bits4.bmp", 0, true},        {"rle8.bmp", 0, true},     {"rle4.bmp", 0, true},
      {"picture.jpg", 8, false}, {"progressive.jpg", 8, false}, {"picture.png", 0, false}, {"palette.png", 0, true},
      {"palette.gif", 0, true},
  };
  for (const Case& c : cases) {
    CImageFile image;
    ASSERT_TRUE(image.Open(Fixture(c.name).c_str())) << c.name;
    EXPECT_EQ(image.GetWidth(), WIDTH) << c.name;
    EXPECT_EQ(image.GetHeight(), HEIGHT) << c.name;
    ExpectBlocks(image, c.tolerance, c.name);
    // An ASSERT, since the lines below dereference the palette and a null one would crash the test
    // instead of failing it.
    ASSERT_EQ(image.GetPalette() != nullptr, c.palette) << c.name;
    if (c.palette) {
      // At least six, as a file may carry a longer table than the picture uses. Entries 0 and 5
      // are the first and last block in reading order, red and yellow.
      EXPECT_GE(image.GetPalette()->GetEntryCount(), 6) << c.name;
      EXPECT_EQ(image.GetPalette()->entries[0], RGB(255, 0, 0)) << c.name;
      EXPECT_EQ(image.GetPalette()->entries[5], RGB(255, 255, 0)) << c.name;
    }
  }
}

TEST(ImageFile, ReadsAOneBitCheckerboard) {
  CImageFile image;
  ASSERT_TRUE(image.Open(Fixture("bits1.bmp").c_str()));
  EXPECT_EQ(image.GetWidth(), WIDTH);
  // The squares are 16 pixels wide, so white at (0, 0) turns black at (16, 0) and white again at
  // (16, 31). The last point lies in the bottom row and catches rows read upside down.
  EXPECT_EQ(PixelAt(image, 0, 0), 0xffffffffu);
  EXPECT_EQ(PixelAt(image, 16, 0), 0xff000000u);
  EXPECT_EQ(PixelAt(image, 16, 31), 0xffffffffu);
  EXPECT_EQ(image.GetPalette()->GetEntryCount(), 2);
}

TEST(ImageFile, ReadsAGrayJpegAsGrayPixels) {
  CImageFile image;
  ASSERT_TRUE(image.Open(Fixture("gray.jpg").c_str()));  // the picture's red channel
  EXPECT_EQ(image.GetWidth(), WIDTH);
  // Red, green and yellow blocks have red channels of 255, 0 and 255, hence white, black and white
  // here.
  EXPECT_LE(Distance(PixelAt(image, 8, 8), 0xffffffff), 8);
  EXPECT_LE(Distance(PixelAt(image, 24, 8), 0xff000000), 8);
  EXPECT_LE(Distance(PixelAt(image, 40, 24), 0xffffffff), 8);
}

TEST(ImageFile, ReadsAnInterlacedGifWithItsTransparentIndexClear) {
  CImageFile image;
  ASSERT_TRUE(image.Open(Fixture("interlaced.gif").c_str()));
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 3; ++column) {
      const bool clear = row == 1 && column == 1;  // the black block
      // The offset column - 1 samples rows 7, 8 and 9, then 23, 24 and 25. Rows 8 and 24 arrive in
      // the first interlace pass and the others in the last, so a misplaced pass shows up. The
      // transparent block must be 0, not opaque black.
      EXPECT_EQ(PixelAt(image, column * 16 + 8, row * 16 + 8 + (column - 1)), clear ? 0u : BLOCKS[row][column]);
    }
  }
  EXPECT_EQ(PixelAt(image, 0, 15), BLOCKS[0][0]);  // rows of every pass in their places
  EXPECT_EQ(PixelAt(image, 0, 16), BLOCKS[1][0]);
}

TEST(ImageFile, StretchRecordsTheWholeImageScaledIntoTheRect) {
  CImageFile image;
  ASSERT_TRUE(image.Open(Fixture("picture.png").c_str()));
  WindowModel frame;
  CDC dc(&frame);
  // The arguments are a corner and a size, while the recorded rect holds edges: 1 + 156 = 157 and
  // 1 + 104 = 105.
  EXPECT_TRUE(image.Stretch(&dc, 1, 1, 156, 104));
  ASSERT_EQ(frame.painted.size(), 1u);
  // A reference into the vector, valid to the end of the test only while nothing more is painted;
  // the Stretch after Close must therefore add no record.
  const PaintRecord& drawn = frame.painted[0];
  EXPECT_EQ(drawn.operation, "StretchImage");
  EXPECT_EQ(drawn.rect, CRect(1, 1, 157, 105));
  EXPECT_EQ(drawn.source, CRect(0, 0, WIDTH, HEIGHT));
  // The record points at the very image the file object holds, not at a copy, which is why the
  // check after Close matters.
  EXPECT_EQ(drawn.image.get(), &image.Pixels());

  image.Close();
  EXPECT_EQ(image.GetWidth(), 0);
  EXPECT_FALSE(image.Stretch(&dc, 1, 1, 156, 104));
  EXPECT_EQ(frame.painted.size(), 1u);
  EXPECT_NE(drawn.image, nullptr);  // what was drawn keeps its pixels
}

TEST(ImageFile, BitmapSavedAsJpegReopensAsJpegOfTheSameSize) {
  test_support::ScratchFolder folder;
  CImageFile bitmap;
  ASSERT_TRUE(bitmap.Open(Fixture("picture.bmp").c_str()));
  const fs::path target = folder / "capture.jpg";
  ASSERT_TRUE(bitmap.SaveAs(target.c_str()));
  Bytes written = ReadBytes(target);
  ASSERT_GE(written.size(), 2u);
  // These two bytes open every JPEG file, so they show that the target's extension chose the
  // format and not the bitmap the image came from.
  EXPECT_EQ(written[0], 0xff);
  EXPECT_EQ(written[1], 0xd8);

  CImageFile jpeg;
  ASSERT_TRUE(jpeg.Open(target.c_str()));
  EXPECT_EQ(jpeg.GetWidth(), WIDTH);
  EXPECT_EQ(jpeg.GetHeight(), HEIGHT);
  ExpectBlocks(jpeg, 12, "saved jpeg");
  EXPECT_EQ(folder.Files().size(), 1u);  // no temporary file left behind
}

TEST(ImageFile, PngAndBitmapRoundTripsAreExact) {
  test_support::ScratchFolder folder;
  PixelImage pixels;
  pixels.width = 5;
  pixels.height = 3;
  // The largest product, 14 * 0x0b1d2f, still fits in 24 bits, so the alpha byte stays 0xff and
  // all 15 colours differ.
  for (std::uint32_t i = 0; i < 15; ++i) pixels.pixels.push_back(0xff000000u | (i * 0x0b1d2f));
  PixelImage translucent = pixels;
  // One half-transparent pixel, one wholly zero and one transparent pixel with a colour. The last
  // must come back as 0x00abcdef, so saving may not discard colour under zero alpha.
  translucent.pixels[4] = 0x80123456u;
  translucent.pixels[7] = 0x00000000u;
  translucent.pixels[9] = 0x00abcdefu;

  PixelImage withClear = pixels;
  withClear.pixels[2] = 0;  // a clear pixel reads back as clear black

  struct Case {
    const char* name;
    // Each format gets only what it can hold exactly: PNG any alpha, the bitmap opaque pixels, the
    // GIF few colours and full transparency. Pixel 0 is opaque black and pixel 2 clear, so the GIF
    // must keep those two apart.
    const PixelImage* pixels;
  } cases[] = {{"opaque.png", &pixels},
               {"translucent.png", &translucent},
               {"opaque.bmp", &pixels},
               {"few colours.gif", &withClear}};
  for (const Case& c : cases) {
    CImageFile image;
    image.SetPixels(*c.pixels);
    ASSERT_TRUE(image.SaveAs((folder / c.name).c_str())) << c.name;
    CImageFile reread;
    ASSERT_TRUE(reread.Open((folder / c.name).c_str())) << c.name;
    EXPECT_EQ(reread.Pixels().width, 5) << c.name;
    EXPECT_EQ(reread.Pixels().height, 3) << c.name;
    EXPECT_EQ(reread.Pixels().pixels, c.pixels->pixels) << c.name;
  }
}

TEST(ImageFile, AGifOfManyColoursKeepsColoursNearTheImagesOwn) {
  test_support::ScratchFolder folder;
  PixelImage gradient;
  gradient.width = 64;
  gradient.height = 64;
  for (int y = 0; y < 64; ++y) {
    // Red grows with x and green with y in steps of 4 up to 252, so all 4096 pixels differ: x =
    // 10, y = 3 gives 0xff280c80.
    for (int x = 0; x < 64; ++x) gradient.pixels.push_back(0xff000000u | (x * 4) << 16 | (y * 4) << 8 | 0x80);
  }
  CImageFile image;
  image.SetPixels(gradient);
  ASSERT_TRUE(image.SaveAs((folder / "gradient.gif").c_str()));
  CImageFile reread;
  ASSERT_TRUE(reread.Open((folder / "gradient.gif").c_str()));
  // The sizes are asserted first because the loop below indexes the reread pixels by the
  // gradient's count.
  ASSERT_EQ(reread.GetWidth(), 64);
  ASSERT_EQ(reread.GetHeight(), 64);
  EXPECT_LE(reread.GetPalette()->GetEntryCount(), 256);
  int worst = 0;
  for (size_t i = 0; i < gradient.pixels.size(); ++i) {
    // Keeps the worst single channel over the whole picture, so one badly matched pixel fails the
    // test even if the average is good.
    worst = std::max(worst, Distance(reread.Pixels().pixels[i], gradient.pixels[i]));
  }
  EXPECT_LE(worst, 32);  // 4096 colours in 256
}

TEST(ImageFile, SavingReplacesTheFileWholeOrLeavesItAsItWas) {
  test_support::ScratchFolder folder;
  const fs::path target = folder / "kept.bmp";
  // Three bytes that are no bitmap: any write to the target by the failing saves below would
  // change them.
  WriteBytes(target, Bytes{'o', 'l', 'd'});
  CImageFile image;
  ASSERT_TRUE(image.Open(Fixture("picture.png").c_str()));

  // The explicit format takes precedence over the .bmp extension, which alone would have let this
  // save succeed.
  EXPECT_FALSE(image.SaveAs(target.c_str(), IMAGE_FORMAT_XPM));  // a format it cannot write
  EXPECT_FALSE(image.SaveAs((folder / "kept.tif").c_str()));
  EXPECT_FALSE(image.SaveAs((folder / "missing" / "x.bmp").c_str()));
  CImageFile empty;
  EXPECT_FALSE(empty.SaveAs(target.c_str()));
  // Checked once after all the refusals, the save of an empty image included.
  EXPECT_EQ(ReadBytes(target), (Bytes{'o', 'l', 'd'}));

  // This mode has to survive the successful save, which is compared with it afterwards.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(image.SaveAs(target.c_str()));
  CImageFile reread;
  ASSERT_TRUE(reread.Open(target.c_str()));
  EXPECT_EQ(reread.Pixels().pixels, image.Pixels().pixels);
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(folder.Files().size(), 1u);
}

TEST(ImageFile, SetPixelsTakesOnlyAConsistentImageAndDropsThePalette) {
  CImageFile image;
  // Starts from an image with a palette, so that the null palette below proves it was dropped.
  ASSERT_TRUE(image.Open(Fixture("palette.gif").c_str()));
  PixelImage broken;
  broken.width = 4;
  broken.height = 4;
  // Three pixels where 4 x 4 needs 16; the mismatch must leave the object empty rather than keep
  // the GIF.
  broken.pixels.resize(3);
  image.SetPixels(broken);
  EXPECT_EQ(image.GetWidth(), 0);
  EXPECT_EQ(image.GetPalette(), nullptr);
  EXPECT_TRUE(image.Pixels().pixels.empty());
}

// ---- files that cannot be read ------------------------------------------------------------

void PutU32(Bytes& bytes, size_t at, std::uint32_t value) {
  // Lowest byte first, as bitmap headers store numbers: 100000 is written as a0 86 01 00.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutU16BigEndian(Bytes& bytes, size_t at, unsigned value) {
  // Highest byte first, as JPEG stores them: 65500 is written as ff dc.
  bytes[at] = static_cast<std::uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<std::uint8_t>(value);
}

// Gives the length of the data when the marker is absent, so callers that write at an offset from
// the result need a fixture that contains it.
size_t Find(const Bytes& bytes, std::initializer_list<std::uint8_t> marker) {
  auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
  return static_cast<size_t>(at - bytes.begin());
}

// Patches a copy in memory; the fixture on disk stays as it is for the other tests.
Bytes Fixed(const char* name, void (*change)(Bytes&)) {
  Bytes bytes = ReadBytes(Fixture(name));
  change(bytes);
  return bytes;
}

// A PNG whose header asks for a picture of 100000 x 100000, with a valid checksum.
void HugePng(Bytes& png) {
  // Points at the chunk's type name; the width follows 4 bytes later and the height 8 bytes later,
  // each four bytes with the highest first.
  const size_t header = Find(png, {'I', 'H', 'D', 'R'});
  for (size_t at : {header + 4, header + 8}) {
    png[at] = 0;
    png[at + 1] = 0x01;
    png[at + 2] = 0x86;
    png[at + 3] = 0xa0;
  }
  // The checksum covers the 4 bytes of the type and the 13 of the header data. Without renewing it
  // the file would be refused as damaged, and the size limit would go untested.
  const uLong crc = crc32(0, png.data() + header, 17);
  for (int i = 0; i < 4; ++i) png[header + 17 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}

void HugeJpeg(Bytes& jpeg) {
  // Finds the baseline frame header: after the marker, a two-byte length and one byte of
  // precision, the height is at offset 5 and the width at 7.
  const size_t frame = Find(jpeg, {0xff, 0xc0});
  PutU16BigEndian(jpeg, frame + 5, 65500);
  PutU16BigEndian(jpeg, frame + 7, 65500);
}

// Bytes 6 to 9 hold the screen's width and height, which become 65535 each.
void HugeGif(Bytes& gif) { gif[6] = gif[7] = gif[8] = gif[9] = 0xff; }

void HugeBitmap(Bytes& bmp) {
  // Offsets 18 and 22 are the width and height in the bitmap's header; the helpers below patch the
  // same header.
  PutU32(bmp, 18, 100000);
  PutU32(bmp, 22, 100000);
}

// The start of the pixel data, so close to the 32-bit limit that adding 16 in 32 bits would wrap
// to 0.
void BitmapPixelsBeyondTheEnd(Bytes& bmp) { PutU32(bmp, 10, 0xfffffff0u); }
void BitmapOfNoHeight(Bytes& bmp) { PutU32(bmp, 22, 0); }
// As a signed number this is -2147483648, whose negation does not fit in 32 bits; a reader that
// flips the sign of top-down heights has to catch it first.
void BitmapOfLowestHeight(Bytes& bmp) { PutU32(bmp, 22, 0x80000000u); }
void BitmapOfOddDepth(Bytes& bmp) { bmp[28] = 7; }
void BitmapOfUnknownHeader(Bytes& bmp) { PutU32(bmp, 14, 20); }
// A negative height means rows stored from the top, which the bitmap format does not allow
// together with run-length compression.
void RunLengthTopDown(Bytes& bmp) { PutU32(bmp, 22, static_cast<std::uint32_t>(-HEIGHT)); }
void RunLengthWithoutEnd(Bytes& bmp) {
  bmp.resize(bmp.size() - 2);  // the end-of-bitmap code
  bmp.resize(bmp.size() - 2);  // and the last end of row
}

TEST(ImageFile, DamagedTruncatedAndForeignFilesGiveAnEmptyImageThatDrawsNothing) {
  test_support::ScratchFolder folder;
  struct Case {
    std::string label;
    const char* extension;
    Bytes bytes;
  };
  // The extension picks the reader, so intact files under a foreign name must be refused as well
  // as the patched ones.
  std::vector<Case> cases = {
      {"empty file", "bmp", {}},
      {"png named as jpeg", "jpg", ReadBytes(Fixture("picture.png"))},
      {"jpeg named as gif", "gif", ReadBytes(Fixture("picture.jpg"))},
      {"gif named as png", "png", ReadBytes(Fixture("palette.gif"))},
      {"bitmap named as pixmap", "xpm", ReadBytes(Fixture("picture.bmp"))},
      {"bitmap of unknown extension", "tif", ReadBytes(Fixture("picture.bmp"))},
      {"png of huge size", "png", Fixed("picture.png", HugePng)},
      {"jpeg of huge size", "jpg", Fixed("picture.jpg", HugeJpeg)},
      {"gif of huge screen", "gif", Fixed("palette.gif", HugeGif)},
      {"bitmap of huge size", "bmp", Fixed("picture.bmp", HugeBitmap)},
      {"bitmap pixels beyond the end", "bmp", Fixed("picture.bmp", BitmapPixelsBeyondTheEnd)},
      {"bitmap of no height", "bmp", Fixed("picture.bmp", BitmapOfNoHeight)},
      {"bitmap of lowest height", "bmp", Fixed("picture.bmp", BitmapOfLowestHeight)},
      {"bitmap of 7 bits", "bmp", Fixed("picture.bmp", BitmapOfOddDepth)},
      {"bitmap of unknown header", "bmp", Fixed("picture.bmp", BitmapOfUnknownHeader)},
      {"run-length top-down", "bmp", Fixed("rle8.bmp", RunLengthTopDown)},
      {"run-length without end", "bmp", Fixed("rle4.bmp", RunLengthWithoutEnd)},
  };
  for (const char* name : {"picture.bmp", "bits1.bmp", "palette.bmp", "rle8.bmp", "rle4.bmp", "picture.jpg",
                           "picture.png", "palette.png", "palette.gif"}) {
    const Bytes whole = ReadBytes(Fixture(name));
    // Eight bytes leave a PNG just its signature, which passes ReadPng's first test and fails at
    // the header. Thirty end inside a bitmap's headers, and the longer cuts lose picture data; for
    // JPEG it is the codec's handling of an early end that turns this into a failure.
    for (size_t length : {size_t{8}, size_t{30}, whole.size() / 2, whole.size() - 20}) {
      // The extension points into the string literal behind name, so it stays valid after the
      // loop.
      cases.push_back({std::string(name) + " cut to " + std::to_string(length), std::strrchr(name, '.') + 1,
                       Bytes(whole.begin(), whole.begin() + length)});
    }
  }
  WindowModel frame;
  CDC dc(&frame);
  int number = 0;
  for (const Case& c : cases) {
    // The counter gives every case a file of its own, so none reads what an earlier one left.
    const fs::path path = folder / ("case" + std::to_string(++number) + "." + c.extension).c_str();
    WriteBytes(path, c.bytes);
    CImageFile image;
    EXPECT_FALSE(image.Open(path.c_str())) << c.label;
    EXPECT_EQ(image.GetWidth(), 0) << c.label;
    EXPECT_EQ(image.GetHeight(), 0) << c.label;
    EXPECT_EQ(image.GetPalette(), nullptr) << c.label;
    EXPECT_FALSE(image.Stretch(&dc, 1, 1, 156, 144)) << c.label;
  }
  // All cases share this frame, so one check at the end shows that no failed image painted
  // anything.
  EXPECT_TRUE(frame.painted.empty());

  CImageFile image;
  EXPECT_FALSE(image.Open((folder / "missing.bmp").c_str()));
  EXPECT_FALSE(image.Open(GEOATT_IMAGE_FIXTURES));  // a folder
  EXPECT_FALSE(image.Open(nullptr));
}

TEST(ImageFile, OpeningAnUnreadableFileDropsTheImageBefore) {
  CImageFile image;
  ASSERT_TRUE(image.Open(Fixture("palette.png").c_str()));
  // Fails after a successful Open on the same object, so both the size and the palette of the
  // first picture must be gone.
  EXPECT_FALSE(image.Open(Fixture("picture.png.missing").c_str()));
  EXPECT_EQ(image.GetWidth(), 0);
  EXPECT_EQ(image.GetPalette(), nullptr);
}

}  // namespace
