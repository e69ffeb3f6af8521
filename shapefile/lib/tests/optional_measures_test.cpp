// Records of the Z types written without their optional measures: shorter
// records that the library reads back with their elevations.
#include <gtest/gtest.h>

#include "shapefile/shape_file.h"
#include "test_support.h"

namespace {

class OptionalMeasuresTest : public ScratchFolder {};

TEST_F(OptionalMeasuresTest, ZRecordsWithoutMeasuresAreShorterAndReadBackWithTheirElevations) {
  // The PointZ case uses the first element of each array, the ArcZ case both.
  const double x[] = {1, 4}, y[] = {2, 6}, z[] = {7, 9};
  struct Case {
    int32_t type;
    int vertices;
    // A PointZ has a 4-byte type and three doubles, 28 bytes, plus 8 for its measure. An ArcZ of
    // two vertices has 112 bytes up to its elevations, then 16 for the measure range and 16 for
    // the measures, 144 in all.
    int32_t withMeasures, withoutMeasures;  // content bytes of the record
  } cases[] = {{SHPT_POINTZ, 1, 36, 28}, {SHPT_ARCZ, 2, 44 + 4 + 32 + 16 + 16 + 16 + 16, 44 + 4 + 32 + 16 + 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ShpHandle* pair = ShpCreate(Path("z.shp").c_str(), c.type);
    ASSERT_NE(pair, nullptr);
    // The full record goes first, so record 1 is the short one.
    for (bool measures : {true, false}) {
      ShpObject* object = ShpCreateObject(c.type, -1, 0, nullptr, nullptr, c.vertices, x, y, z, nullptr);
      object->measuresWritten = measures;
      EXPECT_GE(ShpWriteObject(pair, -1, object), 0);
      ShpDestroyObject(object);
    }
    ASSERT_EQ(ShpClose(pair), 1);
    const Bytes shp = ReadBytes(Path("z.shp"));
    EXPECT_EQ(BigInt32At(shp, 100 + 4) * 2, c.withMeasures);
    // Skips the first record and its 8-byte header. For PointZ the second record starts at 100 + 8
    // + 36 = 144, and its length at 148 holds 14 words, or 28 bytes.
    EXPECT_EQ(BigInt32At(shp, 100 + 8 + c.withMeasures + 4) * 2, c.withoutMeasures);
    pair = ShpOpen(Path("z.shp").c_str(), "rb");
    ASSERT_NE(pair, nullptr);
    ShpObject* read = ShpReadObject(pair, 1);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->vertexCount, c.vertices);
    EXPECT_EQ(read->z[c.vertices - 1], z[c.vertices - 1]);
    // Measures missing from the record still come back as an array, filled with zeros.
    EXPECT_EQ(read->m[0], 0.0);
    ShpDestroyObject(read);
    ShpClose(pair);
  }
}

}  // namespace
