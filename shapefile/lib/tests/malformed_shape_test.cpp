/*
 * Feeds damaged shapefile pairs to the library and checks that it refuses the pair or a single
 * record, as the damage calls for. SetUp writes one good pair and keeps its bytes; a test changes
 * those bytes or a copy, saves them as the "bad" pair through Store, and opens that. Damage to a
 * file header must make ShpOpen fail, while damage to record 0 must cost that record alone, so
 * Open also reads record 1. Lengths and offsets stored in the headers and the index count 16-bit
 * words, so a stored 50 means byte 100.
 */
#include <functional>

#include "shapefile/shape_file.h"
#include "test_support.h"

namespace {

// A valid Arc pair of two records (two parts of 2 and 3 vertices, then one of
// 2), taken apart and damaged one field at a time.
class MalformedShape : public ScratchFolder {
 protected:
  // Leaves 328 bytes in shp_: the 100-byte header, record 0 with 8 + 44 + 2*4 + 5*16 = 140 bytes
  // and record 1 with 8 + 44 + 4 + 2*16 = 88. shx_ has 100 + 2*8 = 116 bytes. The byte positions
  // and limits used by the tests follow from this layout.
  void SetUp() override {
    ScratchFolder::SetUp();
    ShpHandle* handle = ShpCreate(Path("good").c_str(), SHPT_ARC);
    const double x[5] = {0, 1, 2, 3, 4}, y[5] = {5, 6, 7, 8, 9};
    const int32_t starts[2] = {0, 2};
    for (auto [parts, vertices] : {std::pair{2, 5}, {1, 2}}) {
      ShpObject* arc = ShpCreateObject(SHPT_ARC, -1, parts, starts, nullptr, vertices, x, y, nullptr, nullptr);
      ShpWriteObject(handle, -1, arc);
      ShpDestroyObject(arc);
    }
    // The close must come before the reads, because a created pair appears under its final name
    // when it is closed.
    ShpClose(handle);
    shp_ = ReadBytes(Path("good.shp"));
    shx_ = ReadBytes(Path("good.shx"));
  }

  // Both files are written even if just one is damaged, so nothing from the previous case stays
  // behind in the pair.
  void Store(const Bytes& shp, const Bytes& shx) {
    WriteBytes(Path("bad.shp"), shp);
    WriteBytes(Path("bad.shx"), shx);
  }

  // Null when the pair does not open; else record 0 (or a marker when absent).
  enum class Outcome { Refused, RecordRefused, Read };
  // Reports failures through the return value and EXPECT, since the ASSERT macros need a function
  // returning void. A handle that opens is closed again before the return, which lets the next
  // case overwrite the files.
  Outcome Open() {
    ShpHandle* handle = ShpOpen(Path("bad").c_str(), "rb");
    if (handle == nullptr) return Outcome::Refused;
    ShpObject* object = ShpReadObject(handle, 0);
    Outcome outcome = object ? Outcome::Read : Outcome::RecordRefused;
    ShpDestroyObject(object);
    // Record 1 is undamaged in the cases that reach this point, so it must be readable even after
    // record 0 was refused.
    ShpObject* second = ShpReadObject(handle, 1);
    EXPECT_NE(second, nullptr) << "a damaged record leaves the others readable";
    ShpDestroyObject(second);
    ShpClose(handle);
    return outcome;
  }

  // The intact bytes. GoogleTest builds a new fixture for each test, so a test may also edit them
  // in place without affecting another.
  Bytes shp_, shx_;
};

constexpr size_t kRecord = 100;           // first record header in the main file
// The 8 bytes before it hold the record number and, at kRecord + 4, the content length, both
// big-endian. Within the content, which is little-endian, the type is at 0, the box at 4, the part
// count at 36, the point count at 40 and the part starts from 44, so kContent + 48 is the start of
// the second part.
constexpr size_t kContent = kRecord + 8;  // its content

TEST_F(MalformedShape, DamagedHeadersAreRefused) {
  struct Case {
    const char* what;
    std::function<void(Bytes& shp, Bytes& shx)> damage;
  };
  // Byte 24 holds the file length in words: 164 for the intact main file and 58 for the index. A
  // stored 500 claims 1000 bytes, 10 claims 20 and so less than the header itself, and 0x7FFFFFFF
  // overflows a signed 32-bit integer once doubled. An index cut to 112 bytes keeps just half of
  // its second entry.
  const Case cases[] = {
      {"zero-byte main file", [](Bytes& shp, Bytes&) { shp.clear(); }},
      {"zero-byte index", [](Bytes&, Bytes& shx) { shx.clear(); }},
      {"main header cut", [](Bytes& shp, Bytes&) { shp.resize(99); }},
      {"index header cut", [](Bytes&, Bytes& shx) { shx.resize(99); }},
      {"index code", [](Bytes&, Bytes& shx) { PutBigInt32(shx, 0, 1234); }},
      {"main code", [](Bytes& shp, Bytes&) { PutBigInt32(shp, 0, 0x0A270000); }},
      {"index longer than its file", [](Bytes&, Bytes& shx) { PutBigInt32(shx, 24, 500); }},
      {"index length below a header", [](Bytes&, Bytes& shx) { PutBigInt32(shx, 24, 10); }},
      {"negative index length", [](Bytes&, Bytes& shx) { PutBigInt32(shx, 24, -8); }},
      {"huge index length", [](Bytes&, Bytes& shx) { PutBigInt32(shx, 24, 0x7FFFFFFF); }},
      {"main longer than its file", [](Bytes& shp, Bytes&) { PutBigInt32(shp, 24, 4000); }},
      {"negative main length", [](Bytes& shp, Bytes&) { PutBigInt32(shp, 24, -1); }},
      {"index entries cut", [](Bytes&, Bytes& shx) { shx.resize(112); }},
  };
  for (const Case& c : cases) {
    // Fresh copies keep the damage of one case out of the next.
    Bytes shp = shp_, shx = shx_;
    c.damage(shp, shx);
    Store(shp, shx);
    ShpHandle* handle = ShpOpen(Path("bad").c_str(), "rb");
    EXPECT_EQ(handle, nullptr) << c.what;
    ShpClose(handle);
  }
}

TEST_F(MalformedShape, DamagedRecordsAreRefusedOneByOne) {
  struct Case {
    const char* what;
    std::function<void(Bytes& shp, Bytes& shx)> damage;
    // Whether record 0 must still come back as an object.
    bool read;
  };
  // Index bytes 100 and 104 hold the offset and length of record 0, intact 50 and 66 words. A
  // length of 30 words gives 60 bytes where two parts and five points need 132; 30 parts would
  // need 44 + 120 + 80 = 244. A part count of 0x40000000 times 4 bytes wraps to 0 in 32 bits, so a
  // size check must be wider than that. Part start 5 is one past the last vertex, 4. A Polygon
  // record has the same layout as an Arc and is therefore read.
  const Case cases[] = {
      {"untouched", [](Bytes&, Bytes&) {}, true},
      {"offset beyond the file", [](Bytes&, Bytes& shx) { PutBigInt32(shx, 100, 4000); }, false},
      {"offset inside the header", [](Bytes&, Bytes& shx) { PutBigInt32(shx, 100, 10); }, false},
      {"negative offset", [](Bytes&, Bytes& shx) { PutBigInt32(shx, 100, -50); }, false},
      {"huge offset", [](Bytes&, Bytes& shx) { PutBigInt32(shx, 100, 0x7FFFFFF0); }, false},
      {"index length beyond the file", [](Bytes&, Bytes& shx) { PutBigInt32(shx, 104, 4000); }, false},
      {"negative index length", [](Bytes&, Bytes& shx) { PutBigInt32(shx, 104, -2); }, false},
      {"index length too short", [](Bytes&, Bytes& shx) { PutBigInt32(shx, 104, 30); }, false},
      {"record length too short", [](Bytes& shp, Bytes&) { PutBigInt32(shp, kRecord + 4, 30); }, false},
      {"record length below a type", [](Bytes& shp, Bytes&) { PutBigInt32(shp, kRecord + 4, 1); }, false},
      {"negative part count", [](Bytes& shp, Bytes&) { PutLittleInt32(shp, kContent + 36, -1); }, false},
      {"negative point count", [](Bytes& shp, Bytes&) { PutLittleInt32(shp, kContent + 40, -5); }, false},
      {"huge point count", [](Bytes& shp, Bytes&) { PutLittleInt32(shp, kContent + 40, 0x7FFFFFFF); }, false},
      {"huge part count", [](Bytes& shp, Bytes&) { PutLittleInt32(shp, kContent + 36, 0x40000000); }, false},
      {"more parts than fit", [](Bytes& shp, Bytes&) { PutLittleInt32(shp, kContent + 36, 30); }, false},
      {"part start beyond the points", [](Bytes& shp, Bytes&) { PutLittleInt32(shp, kContent + 48, 5); }, false},
      {"negative part start", [](Bytes& shp, Bytes&) { PutLittleInt32(shp, kContent + 48, -1); }, false},
      {"part starts not increasing", [](Bytes& shp, Bytes&) { PutLittleInt32(shp, kContent + 48, 0); }, false},
      {"first part after vertex 0", [](Bytes& shp, Bytes&) { PutLittleInt32(shp, kContent + 44, 1); }, false},
      {"point record in an arc file", [](Bytes& shp, Bytes&) { PutLittleInt32(shp, kContent, SHPT_POINT); }, false},
      {"ArcZ record in an arc file", [](Bytes& shp, Bytes&) { PutLittleInt32(shp, kContent, SHPT_ARCZ); }, false},
      {"unknown record type", [](Bytes& shp, Bytes&) { PutLittleInt32(shp, kContent, 77); }, false},
      {"Polygon record in an arc file", [](Bytes& shp, Bytes&) { PutLittleInt32(shp, kContent, SHPT_POLYGON); }, true},
      {"null record", [](Bytes& shp, Bytes&) { PutLittleInt32(shp, kContent, SHPT_NULL); }, true},
  };
  for (const Case& c : cases) {
    Bytes shp = shp_, shx = shx_;
    c.damage(shp, shx);
    Store(shp, shx);
    EXPECT_EQ(Open(), c.read ? Outcome::Read : Outcome::RecordRefused) << c.what;
  }
}

TEST_F(MalformedShape, NullRecordReadsAsAShapeWithoutVertices) {
  PutLittleInt32(shp_, kContent, SHPT_NULL);
  Store(shp_, shx_);
  ShpHandle* handle = ShpOpen(Path("bad").c_str(), "rb");
  ShpObject* object = ShpReadObject(handle, 0);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->vertexCount, 0);
  // The object takes the type of the file, not the null type stored in its record.
  EXPECT_EQ(object->shapeType, SHPT_ARC);
  ShpDestroyObject(object);
  ShpClose(handle);
}

// The new record needs 80 content bytes and the old slot claims 132, so size alone would allow
// writing in place. At offset 0 that would overwrite the file header, hence the move to the end,
// byte 328.
TEST_F(MalformedShape, RewritingADamagedSlotMovesTheRecordToTheEnd) {
  PutBigInt32(shx_, 100, 0);  // record 0 claims to start in the header
  Store(shp_, shx_);
  ShpHandle* handle = ShpOpen(Path("bad").c_str(), "r+b");
  ASSERT_NE(handle, nullptr);
  const double x[2] = {1, 2}, y[2] = {3, 4};
  ShpObject* arc = ShpCreateObject(SHPT_ARC, -1, 0, nullptr, nullptr, 2, x, y, nullptr, nullptr);
  EXPECT_EQ(ShpWriteObject(handle, 0, arc), 0);
  ShpDestroyObject(arc);
  EXPECT_EQ(handle->recordOffsets[0], static_cast<int32_t>(shp_.size()));
  EXPECT_EQ(ShpClose(handle), 1);
  // Reopening shows that the new offset reached the index on disk, and Open checks that record 1
  // survived the rewrite.
  EXPECT_EQ(Open(), Outcome::Read);
}

// Cut at every byte: with the true header lengths the pair is refused; with
// lengths that claim only what is left, every record reads whole or not at all.
TEST_F(MalformedShape, TruncationAtEveryByte) {
  for (size_t length = 0; length < shp_.size(); ++length) {
    Bytes shp(shp_.begin(), shp_.begin() + length);
    Store(shp, shx_);
    EXPECT_EQ(ShpOpen(Path("bad").c_str(), "rb"), nullptr) << length;
    // Below 100 bytes there is no whole header left whose length field could be corrected.
    if (length < 100) continue;
    // The length field counts words, so an odd last byte stays outside the claimed length: 241
    // bytes are stored as 120 words, or 240 bytes.
    PutBigInt32(shp, 24, static_cast<int32_t>(length / 2));
    Store(shp, shx_);
    ShpHandle* handle = ShpOpen(Path("bad").c_str(), "rb");
    ASSERT_NE(handle, nullptr) << length;
    for (int32_t i = 0; i < 2; ++i) {
      ShpObject* object = ShpReadObject(handle, i);
      // Record 0 ends at 100 + 8 + 132 = 240, so it is whole from a cut at 240 onwards. Record 1
      // ends at 328, which no cut in this loop reaches.
      bool whole = handle->recordOffsets[i] + 8 + handle->recordSizes[i] <= int32_t(length / 2 * 2);
      EXPECT_EQ(object != nullptr, whole) << length << " record " << i;
      ShpDestroyObject(object);
    }
    ShpClose(handle);
  }
  // The index header goes on claiming 116 bytes, so each shorter prefix has to be refused.
  for (size_t length = 0; length < shx_.size(); ++length) {
    Store(shp_, Bytes(shx_.begin(), shx_.begin() + length));
    EXPECT_EQ(ShpOpen(Path("bad").c_str(), "rb"), nullptr) << "index cut at " << length;
  }
}

}  // namespace
