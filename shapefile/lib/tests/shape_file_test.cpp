/*
 * Checks that shapefile pairs are created, read, rewritten and replaced correctly, both through
 * the library calls and in the raw bytes on disk. The common path is WritePair, which creates a
 * pair, appends the objects and closes it, followed by ReadOne, which reopens the pair for one
 * record. Tests of rewriting and replacement hold a handle themselves and compare its state before
 * and after a write. A new pair must be closed before its files are examined, since it takes its
 * final name then. Lengths and offsets on disk count 16-bit words while the handle keeps bytes,
 * hence the factors of 2.
 */
#include "shapefile/shape_file.h"

#include <cmath>
#include <memory>

#include "test_support.h"

namespace {

// Lets a unique_ptr release library objects through ShpDestroyObject, so a test that stops at a
// failed ASSERT does not leak them.
struct ObjectDeleter {
  void operator()(ShpObject* object) const { ShpDestroyObject(object); }
};
using Object = std::unique_ptr<ShpObject, ObjectDeleter>;

class ShapeFile : public ScratchFolder {
 protected:
  // Writes one object per call into a new pair of `type`; returns the indexes.
  void WritePair(const std::string& name, int32_t type, const std::vector<ShpObject*>& objects) {
    // Takes over the objects and destroys them after writing, so callers pass newly created ones
    // and must not use them again. A failed ASSERT here leaves this function but not the calling
    // test.
    ShpHandle* handle = ShpCreate(Path(name).c_str(), type);
    ASSERT_NE(handle, nullptr);
    for (size_t i = 0; i < objects.size(); ++i) {
      // Index -1 appends, and the call returns the index of the new record, counted from 0.
      EXPECT_EQ(ShpWriteObject(handle, -1, objects[i]), static_cast<int32_t>(i));
      ShpDestroyObject(objects[i]);
    }
    EXPECT_EQ(ShpClose(handle), 1);
  }

  // The object stays valid after the handle it was read from is closed. A null result means that
  // the pair did not open or the record was refused.
  Object ReadOne(const std::string& name, int32_t index) {
    ShpHandle* handle = ShpOpen(Path(name).c_str(), "rb");
    EXPECT_NE(handle, nullptr);
    if (handle == nullptr) return nullptr;
    Object object(ShpReadObject(handle, index));
    ShpClose(handle);
    return object;
  }
};

// Hands over the addresses of its own parameters, which works because the object keeps copies of
// the coordinates.
ShpObject* Point3(int32_t type, double x, double y, double z) {
  return ShpCreateObject(type, -1, 0, nullptr, nullptr, 1, &x, &y, &z, nullptr);
}

// Empty z or m is passed as null, meaning not given. Empty starts give a part count of 0, for
// which the library makes a single part beginning at vertex 0, and empty x and y make a shape
// without vertices.
ShpObject* Line(int32_t type, std::vector<double> x, std::vector<double> y, std::vector<double> z = {},
                std::vector<double> m = {}, std::vector<int32_t> starts = {}) {
  return ShpCreateObject(type, -1, static_cast<int32_t>(starts.size()), starts.data(), nullptr,
                         static_cast<int32_t>(x.size()), x.data(), y.data(), z.empty() ? nullptr : z.data(),
                         m.empty() ? nullptr : m.data());
}

// Serves both files, as the main file and the index begin with the same kind of header. The code
// and length are big-endian, the version and type little-endian. The length of 50 words is the 100
// bytes of the header itself, and the 64 bytes from 36 are the eight bounds, all zero while there
// are no shapes.
void ExpectEmptyHeader(const Bytes& file, int32_t type) {
  // Stops here on a wrong size, so the byte reads below stay inside the file.
  ASSERT_EQ(file.size(), 100u);
  EXPECT_EQ(BigInt32At(file, 0), 9994);
  for (size_t i = 4; i < 24; ++i) EXPECT_EQ(file[i], 0) << i;
  EXPECT_EQ(BigInt32At(file, 24), 50);
  EXPECT_EQ(LittleInt32At(file, 28), 1000);
  EXPECT_EQ(LittleInt32At(file, 32), type);
  for (size_t i = 36; i < 100; ++i) EXPECT_EQ(file[i], 0) << i;
}

TEST_F(ShapeFile, EmptyPairHoldsTwoHeadersAndNoTemporaryFiles) {
  WritePair("empty", SHPT_ARCZ, {});
  ExpectEmptyHeader(ReadBytes(Path("empty.shp")), SHPT_ARCZ);
  ExpectEmptyHeader(ReadBytes(Path("empty.shx")), SHPT_ARCZ);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"empty.shp", "empty.shx"}));
}

// A PointZ record has 36 content bytes: the type and four doubles. The main file thus takes 100 +
// 8 + 36 = 144 bytes, stored as 72 words, and the index 100 + 8 = 108, stored as 54. The index
// entry gives offset 50 and length 18, also in words.
TEST_F(ShapeFile, OnePointZRecordLaysOutHeaderRecordAndIndex) {
  WritePair("pt", SHPT_POINTZ, {Point3(SHPT_POINTZ, 1.5, -2.25, 7.0)});
  Bytes shp = ReadBytes(Path("pt.shp")), shx = ReadBytes(Path("pt.shx"));
  ASSERT_EQ(shp.size(), 144u);
  ASSERT_EQ(shx.size(), 108u);
  EXPECT_EQ(BigInt32At(shp, 24), 72);
  EXPECT_EQ(BigInt32At(shx, 24), 54);
  EXPECT_EQ(BigInt32At(shx, 100), 50);
  EXPECT_EQ(BigInt32At(shx, 104), 18);
  EXPECT_EQ(BigInt32At(shp, 100), 1);
  EXPECT_EQ(BigInt32At(shp, 104), 18);
  EXPECT_EQ(LittleInt32At(shp, 108), SHPT_POINTZ);
  EXPECT_EQ(DoubleAt(shp, 112), 1.5);
  EXPECT_EQ(DoubleAt(shp, 120), -2.25);
  EXPECT_EQ(DoubleAt(shp, 128), 7.0);
  EXPECT_EQ(DoubleAt(shp, 136), 0.0);
  for (const Bytes* file : {&shp, &shx}) {
    // The order on disk is x and y minimum, x and y maximum, then the z range and the measure
    // range. With one point, each minimum equals its maximum.
    const double bounds[8] = {1.5, -2.25, 1.5, -2.25, 7.0, 7.0, 0.0, 0.0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(DoubleAt(*file, 36 + 8 * i), bounds[i]) << i;
  }
  // Looks at the four bytes directly, so the byte order is checked without the help of BigInt32At.
  EXPECT_EQ(std::vector<unsigned char>(shx.begin() + 24, shx.begin() + 28), (std::vector<unsigned char>{0, 0, 0, 54}));
}

// The dot in the folder name must survive: cutting the path at its last dot would turn
// "survey.2024/roads" into "survey". A name ending in .dbf leads to the same pair.
TEST_F(ShapeFile, BaseNameDropsOnlyTheFileNameExtension) {
  std::filesystem::create_directory(Path("survey.2024"));
  WritePair("survey.2024/roads", SHPT_POINT, {Point3(SHPT_POINT, 1, 2, 0)});
  EXPECT_TRUE(std::filesystem::exists(Path("survey.2024/roads.shp")));
  EXPECT_TRUE(std::filesystem::exists(Path("survey.2024/roads.shx")));
  for (const char* name : {"survey.2024/roads", "survey.2024/roads.shp", "survey.2024/roads.dbf"}) {
    ShpHandle* handle = ShpOpen(Path(name).c_str(), "rb");
    ASSERT_NE(handle, nullptr) << name;
    int32_t count = 0;
    ShpGetInfo(handle, &count, nullptr, nullptr, nullptr);
    EXPECT_EQ(count, 1);
    ShpClose(handle);
  }
}

TEST_F(ShapeFile, UpperCaseExtensionsOpenAndCreationWritesLowerCase) {
  WritePair("PARCELS.SHP", SHPT_POLYGON, {});
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"PARCELS.shp", "PARCELS.shx"}));
  std::filesystem::rename(Path("PARCELS.shp"), Path("PARCELS.SHP"));
  std::filesystem::rename(Path("PARCELS.shx"), Path("PARCELS.SHX"));
  ShpHandle* handle = ShpOpen(Path("PARCELS").c_str(), "rb");
  ASSERT_NE(handle, nullptr);
  ShpClose(handle);
  // The main file keeps its upper-case extension, so the two extensions now differ in case.
  std::filesystem::rename(Path("PARCELS.SHX"), Path("PARCELS.Shx"));
  handle = ShpOpen(Path("PARCELS").c_str(), "rb");
  EXPECT_NE(handle, nullptr) << "a companion in mixed case is found too";
  ShpClose(handle);
}

TEST_F(ShapeFile, IndexFileCodesAccepted) {
  WritePair("codes", SHPT_POINT, {Point3(SHPT_POINT, 1, 2, 0)});
  Bytes shx = ReadBytes(Path("codes.shx"));
  // An index is accepted with code 9997 as well as 9994, the code the library itself writes.
  for (auto [code, opens] : {std::pair{9997, true}, {9994, true}, {9995, false}, {0, false}}) {
    PutBigInt32(shx, 0, code);
    WriteBytes(Path("codes.shx"), shx);
    ShpHandle* handle = ShpOpen(Path("codes").c_str(), "rb");
    EXPECT_EQ(handle != nullptr, opens) << code;
    ShpClose(handle);
  }
}

// A Polygon object goes into an Arc file and comes back as an Arc with its four vertices. It was
// created with id -1 and returns with its record index, 0.
TEST_F(ShapeFile, TheFileShapeTypeWinsOverTheObjects) {
  WritePair("arcs", SHPT_ARC, {Line(SHPT_POLYGON, {0, 1, 1, 0}, {0, 0, 1, 0})});
  Object arc = ReadOne("arcs", 0);
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->shapeType, SHPT_ARC);
  EXPECT_EQ(arc->shapeId, 0);
  EXPECT_EQ(arc->vertexCount, 4);
}

// Covers two ways to lack measures: a type that has them but was given none, and an Arc that was
// given {9, 9} and drops them. Both read as zeros, in the values and in the range.
TEST_F(ShapeFile, MeasuresWithoutValuesReadAsZeros) {
  WritePair("polyz", SHPT_POLYGONZ, {Line(SHPT_POLYGONZ, {0, 4, 4, 0}, {0, 0, 3, 0}, {1, 2, 3, 1})});
  WritePair("arc", SHPT_ARC, {Line(SHPT_ARC, {0, 4}, {0, 3}, {}, {9, 9})});
  EXPECT_EQ(ReadBytes(Path("arc.shp")).size(), 100u + 8 + 44 + 4 + 32) << "an Arc has no M block";
  for (const char* name : {"polyz", "arc"}) {
    Object object = ReadOne(name, 0);
    ASSERT_NE(object, nullptr) << name;
    for (int i = 0; i < object->vertexCount; ++i) EXPECT_EQ(object->m[i], 0.0) << name;
    EXPECT_EQ(object->mMin, 0.0);
    EXPECT_EQ(object->mMax, 0.0);
  }
  EXPECT_EQ(ReadOne("polyz", 0)->z[2], 3.0);
}

// Record 0 starts at byte 100 with 96 content bytes and record 1 at 204 with 80, so the file ends
// at 292. Two vertices need 80 bytes and fit the first slot; five need 128, too many for the
// second, so that record moves to 292.
TEST_F(ShapeFile, RewriteKeepsAShorterRecordInPlaceAndMovesALongerOne) {
  WritePair("edit", SHPT_ARC, {Line(SHPT_ARC, {0, 1, 2}, {0, 1, 2}), Line(SHPT_ARC, {5, 6}, {5, 6})});
  ShpHandle* handle = ShpOpen(Path("edit").c_str(), "r+b");
  ASSERT_NE(handle, nullptr);
  int32_t firstOffset = handle->recordOffsets[0];
  Object before(ShpReadObject(handle, 1));
  ASSERT_NE(before, nullptr);
  Object shorter(Line(SHPT_ARC, {7, 8}, {7, 8}));
  EXPECT_EQ(ShpWriteObject(handle, 0, shorter.get()), 0);
  EXPECT_EQ(handle->recordOffsets[0], firstOffset);
  EXPECT_EQ(handle->recordSizes[0], 44 + 4 + 32) << "the index follows the shorter record";
  // Reads the neighbour through the same handle, to show that the rewrite in front of it did not
  // touch its bytes.
  Object between(ShpReadObject(handle, 1));
  ASSERT_NE(between, nullptr);
  EXPECT_EQ(between->x[1], 6.0);
  // Taken after the rewrite in place, which must not have made the file longer.
  int32_t endBefore = handle->fileSize;
  Object longer(Line(SHPT_ARC, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}));
  EXPECT_EQ(ShpWriteObject(handle, 1, longer.get()), 1);
  EXPECT_EQ(handle->recordOffsets[1], endBefore);
  EXPECT_EQ(ShpClose(handle), 1);

  Bytes shx = ReadBytes(Path("edit.shx"));
  // Byte 108 is the index entry of record 1: the header's 100 bytes plus one entry of 8.
  EXPECT_EQ(BigInt32At(shx, 108) * 2, endBefore);
  // The old slot of record 1 stays in the file as unused space, so the length grows by the whole
  // new record: 292 + 136 = 428.
  EXPECT_EQ(BigInt32At(ReadBytes(Path("edit.shp")), 24) * 2, endBefore + 8 + 44 + 4 + 80);
  Object first = ReadOne("edit", 0), second = ReadOne("edit", 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->vertexCount, 2);
  EXPECT_EQ(first->x[1], 8.0);
  EXPECT_EQ(second->vertexCount, 5);
  EXPECT_EQ(second->y[4], 5.0);
}

// Every type with two parts and measured vertices, written and read back.
TEST_F(ShapeFile, EveryShapeTypeRoundTrips) {
  // keepsZ and keepsM tell which values the type stores. Each object is given both, and those its
  // type does not store must read back as 0.
  struct Case {
    int32_t type;
    bool keepsZ, keepsM;
    int vertices;
  };
  const Case cases[] = {
      {SHPT_POINT, false, false, 1},      {SHPT_POINTZ, true, true, 1},      {SHPT_POINTM, false, true, 1},
      {SHPT_MULTIPOINT, false, false, 5}, {SHPT_MULTIPOINTZ, true, true, 5}, {SHPT_MULTIPOINTM, false, true, 5},
      {SHPT_ARC, false, false, 5},        {SHPT_ARCZ, true, true, 5},        {SHPT_ARCM, false, true, 5},
      {SHPT_POLYGON, false, false, 5},    {SHPT_POLYGONZ, true, true, 5},    {SHPT_POLYGONM, false, true, 5},
      {SHPT_MULTIPATCH, true, false, 5},
  };
  // x, z and m rise while y falls, so the last vertex gives the maximum of the first three but the
  // minimum of y. A mix-up of the two ends would show.
  const std::vector<double> x{1, 2, 3, 4, 5}, y{-1, -2, -3, -4, -5}, z{10, 20, 30, 40, 50}, m{0.5, 1.5, 2.5, 3.5, 4.5};
  // The parts have 2 and 3 vertices. They are passed for each type, including those without parts,
  // which must ignore them.
  const int32_t starts[2] = {0, 2}, partTypes[2] = {2, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::string name = "type" + std::to_string(c.type);
    WritePair(name, c.type,
              {ShpCreateObject(c.type, -1, 2, starts, partTypes, c.vertices, x.data(), y.data(), z.data(), m.data())});
    Object read = ReadOne(name, 0);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->vertexCount, c.vertices);
    for (int i = 0; i < c.vertices; ++i) {
      EXPECT_EQ(read->x[i], x[i]);
      EXPECT_EQ(read->y[i], y[i]);
      EXPECT_EQ(read->z[i], c.keepsZ ? z[i] : 0.0);
      EXPECT_EQ(read->m[i], c.keepsM ? m[i] : 0.0);
    }
    EXPECT_EQ(read->xMax, x[c.vertices - 1]);
    EXPECT_EQ(read->yMin, y[c.vertices - 1]);
    EXPECT_EQ(read->zMax, c.keepsZ ? z[c.vertices - 1] : 0.0);
    EXPECT_EQ(read->mMax, c.keepsM ? m[c.vertices - 1] : 0.0);
    // Arc types end in 3 and Polygon types in 5, with 10 added for Z and 20 for M. MultiPatch is
    // 31 and has to be named separately.
    bool parts = c.type % 10 == 3 || c.type % 10 == 5 || c.type == SHPT_MULTIPATCH;
    ASSERT_EQ(read->partCount, parts ? 2 : 0);
    if (parts) {
      EXPECT_EQ(read->partStarts[1], 2);
      // Part types are stored for MultiPatch alone; in the other types with parts each part reads
      // as a ring.
      EXPECT_EQ(read->partTypes[1], c.type == SHPT_MULTIPATCH ? 3 : SHPP_RING);
    }
    ShpHandle* handle = ShpOpen(Path(name).c_str(), "rb");
    double low[4], high[4];
    // Outputs that are not wanted may be null. The two arrays hold x, y, z and measure, in that
    // order.
    ShpGetInfo(handle, nullptr, nullptr, low, high);
    EXPECT_EQ(low[0], 1.0);
    EXPECT_EQ(high[1], -1.0);
    EXPECT_EQ(high[2], c.keepsZ ? z[c.vertices - 1] : 0.0);
    ShpClose(handle);
  }
}

// The first shape has no vertices, so its extents are zeros. If they counted, the lower x bound
// would be 0 instead of 10.
TEST_F(ShapeFile, FileBoundsStartAtTheFirstShapeWithVertices) {
  WritePair("bounds", SHPT_ARCZ, {Line(SHPT_ARCZ, {}, {}), Line(SHPT_ARCZ, {10, 20}, {30, 40}, {5, 6})});
  ShpHandle* handle = ShpOpen(Path("bounds").c_str(), "rb");
  double low[4], high[4];
  ShpGetInfo(handle, nullptr, nullptr, low, high);
  EXPECT_EQ(low[0], 10.0);
  EXPECT_EQ(low[1], 30.0);
  EXPECT_EQ(low[2], 5.0);
  EXPECT_EQ(high[0], 20.0);
  Object empty(ShpReadObject(handle, 0));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->vertexCount, 0);
  ShpClose(handle);
}

// The new pair is written under temporary names and takes over the old names at the close, so
// readers see the old data until then.
TEST_F(ShapeFile, CreationReplacesTheOldPairOnlyWhenClosed) {
  WritePair("keep", SHPT_POINT, {Point3(SHPT_POINT, 1, 2, 0), Point3(SHPT_POINT, 3, 4, 0)});
  Bytes oldShp = ReadBytes(Path("keep.shp"));
  ShpHandle* handle = ShpCreate(Path("keep").c_str(), SHPT_ARC);
  ASSERT_NE(handle, nullptr);
  Object arc(Line(SHPT_ARC, {0, 1}, {0, 1}));
  EXPECT_EQ(ShpWriteObject(handle, -1, arc.get()), 0);
  EXPECT_EQ(ReadBytes(Path("keep.shp")), oldShp) << "the old pair stays readable meanwhile";
  EXPECT_EQ(ShpClose(handle), 1);
  EXPECT_EQ(LittleInt32At(ReadBytes(Path("keep.shp")), 32), SHPT_ARC);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"keep.shp", "keep.shx"}));
  // With no folder to hold the files, creation itself fails instead of a later write or the close.
  EXPECT_EQ(ShpCreate(Path("missing/folder/x").c_str(), SHPT_ARC), nullptr);
}

TEST_F(ShapeFile, BadCallsAreRefused) {
  WritePair("calls", SHPT_ARC, {Line(SHPT_ARC, {0, 1}, {0, 1})});
  Bytes before = ReadBytes(Path("calls.shp"));
  ShpHandle* readOnly = ShpOpen(Path("calls").c_str(), "rb");
  Object arc(Line(SHPT_ARC, {0, 1}, {0, 1}));
  EXPECT_EQ(ShpWriteObject(readOnly, -1, arc.get()), -1);
  EXPECT_EQ(ShpReadObject(readOnly, -1), nullptr);
  // The file has one record, so index 1 is just past the end.
  EXPECT_EQ(ShpReadObject(readOnly, 1), nullptr);
  ShpClose(readOnly);
  EXPECT_EQ(ReadBytes(Path("calls.shp")), before);

  ShpHandle* handle = ShpOpen(Path("calls").c_str(), "r+");
  EXPECT_EQ(ShpWriteObject(handle, 5, arc.get()), -1) << "neither an append nor a record";
  // The starts 0, 2, 1 lie within the three vertices but go backwards.
  Object backwards(Line(SHPT_ARC, {0, 1, 2}, {0, 1, 2}, {}, {}, {0, 2, 1}));
  EXPECT_EQ(ShpWriteObject(handle, -1, backwards.get()), -1);
  // With two vertices the last valid start is 1, so 2 is outside.
  Object outside(Line(SHPT_ARC, {0, 1}, {0, 1}, {}, {}, {0, 2}));
  EXPECT_EQ(ShpWriteObject(handle, -1, outside.get()), -1);
  ShpClose(handle);
  EXPECT_EQ(ShpCreateObject(SHPT_ARC, -1, 0, nullptr, nullptr, -1, nullptr, nullptr, nullptr, nullptr), nullptr);

  EXPECT_EQ(ShpCreate(Path("odd").c_str(), 7), nullptr) << "a type the format does not define";
  WritePair("odd", SHPT_ARC, {Line(SHPT_ARC, {0, 1}, {0, 1})});
  Bytes header = ReadBytes(Path("odd.shp"));
  // Byte 32 is the lowest byte of the little-endian type. The other three are zero, so the type
  // becomes 77.
  header[32] = 77;
  WriteBytes(Path("odd.shp"), header);
  EXPECT_EQ(ShpOpen(Path("odd").c_str(), "rb"), nullptr) << "no shapes of 0 vertices from an unknown type";
}

// The extremes of x and y lie at different vertices, with the x minimum and y maximum in the
// middle, so extents taken from the end points alone would fail.
TEST_F(ShapeFile, ObjectsStartEmptyAndComputeTheirExtents) {
  const double x[3] = {3, -1, 2}, y[3] = {0, 5, 1}, z[3] = {7, 8, 9};
  Object plain(ShpCreateObject(SHPT_ARC, 4, 0, nullptr, nullptr, 3, x, y, z, nullptr));
  ASSERT_NE(plain, nullptr);
  // An id given at creation is kept in the object; reading a record sets it to the record index
  // instead.
  EXPECT_EQ(plain->shapeId, 4);
  EXPECT_EQ(plain->partCount, 1) << "a parts shape always has its first part";
  EXPECT_EQ(plain->partTypes[0], SHPP_RING);
  EXPECT_EQ(plain->z[0], 0.0) << "an Arc takes no elevations";
  EXPECT_EQ(plain->xMin, -1.0);
  EXPECT_EQ(plain->xMax, 3.0);
  EXPECT_EQ(plain->yMax, 5.0);
  Object withZ(ShpCreateObject(SHPT_ARCZ, -1, 0, nullptr, nullptr, 3, x, y, z, nullptr));
  EXPECT_EQ(withZ->zMin, 7.0);
  EXPECT_EQ(withZ->zMax, 9.0);
  Object point(ShpCreateObject(SHPT_POINT, -1, 0, nullptr, nullptr, 1, x, y, nullptr, nullptr));
  EXPECT_EQ(point->partCount, 0);
  // Point types have no parts, so code that walks the parts must go by partCount and not expect an
  // array.
  EXPECT_EQ(point->partStarts, nullptr);
  ShpDestroyObject(nullptr);
}

}  // namespace

namespace {

// A set of tens of megabytes, sent to the disk while it is written, reads
// back whole, with its extents, and leaves no temporary file.
size_t OpenDescriptorCount() {
  // Linux lists the open descriptors of the process here. Listing the folder opens one more, which
  // is counted in each call alike, so the result is good for comparing two counts but not as an
  // exact number.
  auto entries = std::filesystem::directory_iterator("/proc/self/fd");
  return static_cast<size_t>(std::distance(begin(entries), end(entries)));
}

// The files that new pairs replace are let go after the close returned: the
// process keeps no descriptor of them for long, and every pair reads as the
// last one written.
TEST_F(ShapeFile, ReplacedPairsAreLetGo) {
  WritePair("again", SHPT_POINT, {Point3(SHPT_POINT, 0, 0, 0)});
  // Counted after the first pair is closed, so descriptors that are open anyway do not matter.
  size_t before = OpenDescriptorCount();
  // Each round stores its own number as x, so the 20 read below can come from the last pair alone.
  for (int round = 1; round <= 20; ++round) WritePair("again", SHPT_POINT, {Point3(SHPT_POINT, round, 0, 0)});
  Object last = ReadOne("again", 0);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->x[0], 20);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"again.shp", "again.shx"}));
  // The release may finish after ShpClose has returned, so the count is polled, for at most 500
  // waits of 10 ms, about 5 seconds.
  for (int wait = 0; wait < 500 && OpenDescriptorCount() > before; ++wait) usleep(10000);
  EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST_F(ShapeFile, ALargeSetReadsBackWhole) {
  constexpr int kShapes = 8000, kVertices = 100;
  ShpHandle* handle = ShpCreate(Path("large").c_str(), SHPT_ARCZ);
  ASSERT_NE(handle, nullptr);
  std::vector<double> x(kVertices), y(kVertices), z(kVertices);
  for (int i = 0; i < kShapes; ++i) {
    // Each value depends on the shape and the vertex or on the vertex alone, and doubles hold them
    // all exactly, so the comparisons below need no tolerance.
    for (int v = 0; v < kVertices; ++v) x[v] = i + 0.5 * v, y[v] = -i - v, z[v] = v;
    Object arc(ShpCreateObject(SHPT_ARCZ, -1, 0, nullptr, nullptr, kVertices, x.data(), y.data(), z.data(), nullptr));
    ASSERT_EQ(ShpWriteObject(handle, -1, arc.get()), i);
  }
  ASSERT_EQ(ShpClose(handle), 1);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"large.shp", "large.shx"}));
  // A record takes 8 + 44 + 4 + 1600 + 816 + 816 = 3288 bytes, so 8000 of them make about 26.3
  // million, above the limit of 25,165,824. The last 816 are the measures, written as zeros though
  // none were given; without them the file would fall short of it.
  EXPECT_GT(std::filesystem::file_size(Path("large.shp")), 24u << 20);
  // Samples the first, an inner and the last record. Since x and y contain the shape number, a
  // record found at a wrong offset would not match.
  for (int i : {0, 2621, kShapes - 1}) {
    Object arc = ReadOne("large", i);
    ASSERT_TRUE(arc);
    ASSERT_EQ(arc->vertexCount, kVertices);
    EXPECT_EQ(arc->x[kVertices - 1], i + 0.5 * (kVertices - 1));
    EXPECT_EQ(arc->y[0], -i);
    EXPECT_EQ(arc->zMax, kVertices - 1);
    EXPECT_EQ(arc->xMin, i);
  }
}

}  // namespace
