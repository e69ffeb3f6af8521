/*
 * Checks the point record and its conversions between store formats: texts are cut to their
 * fields, elevations and codes pass through a common form, and ids are counted up within a fixed
 * buffer. Elevations are compared exactly, without a tolerance, because special values such as
 * 1e-50 carry meaning.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "coordfile/coord_handle.h"
#include "test_support.h"

namespace {

// An id or description keeps 255 characters plus the terminator, and the code keeps 7 of the 10
// given. Null texts become empty ones.
TEST(CoordPoint, TextsAreCutToTheirFieldAndTerminated) {
  std::string longText(300, 'a');
  CoordPoint point(1, 2, 3, longText.c_str(), longText.c_str(), "ABCDEFGHIJ");
  EXPECT_EQ(strlen(point.id), 255u);
  EXPECT_EQ(strlen(point.description), 255u);
  EXPECT_STREQ(point.code, "ABCDEFG");
  CoordPoint empty(0, 0, 0, nullptr, nullptr, nullptr);
  EXPECT_STREQ(empty.id, "");
  // The flag stays with its object: neither the copy constructor nor assignment carries it over.
  point.flag = 7;
  CoordPoint copy(point);
  EXPECT_EQ(copy.flag, 0u);
  copy = point;
  EXPECT_EQ(copy.flag, 0u);
  EXPECT_EQ(copy.y, 2.0);
}

TEST(CoordPoint, CrdAndMdbConventionsRoundTrip) {
  struct Case {
    int format;
    double stored;
    double common;
  };
  // A new-format CRD reads a stored 0.0 as no elevation, so a real zero is kept as 1e-50. LDD
  // reads -1000 as none, while -999 is still a height.
  for (const Case& c : {Case{COORD_FORMAT_NEW_CRD, 0.0, COORD_NO_ELEVATION}, Case{COORD_FORMAT_NEW_CRD, 1e-50, 0.0},
                        Case{COORD_FORMAT_NUMERIC_CRD, 12.5, 12.5}, Case{COORD_FORMAT_LDD, -1000.0, COORD_NO_ELEVATION},
                        Case{COORD_FORMAT_LDD, -999.0, -999.0}, Case{COORD_FORMAT_ISAM_KGC, 0.0, 0.0}}) {
    CoordPoint point(0, 0, c.stored, "1", "", "");
    ConvertToCommonForm(c.format, &point);
    EXPECT_EQ(point.z, c.common) << c.format << " " << c.stored;
    if (c.format == COORD_FORMAT_LDD && c.stored == -1000.0) continue;  // none comes back as -1e20
    ConvertFromCommonForm(c.format, &point);
    EXPECT_EQ(point.z, c.stored) << c.format;
  }
  CoordPoint none(0, 0, COORD_NO_ELEVATION, "1", "", "");
  ConvertFromCommonForm(COORD_FORMAT_LDD, &none);
  EXPECT_EQ(none.z, -1e20);
}

TEST(CoordPoint, CodesPackAndUnpack) {
  CoordPoint point(0, 0, 0, "1", "AB/Fence", "");
  UnpackPointCode(&point);
  EXPECT_STREQ(point.code, "AB");
  EXPECT_STREQ(point.description, "Fence");
  PackPointCode(&point);
  EXPECT_STREQ(point.description, "AB/Fence");
  EXPECT_STREQ(point.code, "");
  // With five characters before the slash the text is not taken as a code and stays whole.
  CoordPoint far(0, 0, 0, "1", "ABCDE/Fence", "");
  UnpackPointCode(&far);
  EXPECT_STREQ(far.code, "");
  EXPECT_STREQ(far.description, "ABCDE/Fence");
  CoordPoint blank(0, 0, 0, "1", "Tree", "  ");
  PackPointCode(&blank);
  EXPECT_STREQ(blank.description, "Tree");
  std::string full(255, 'd');
  CoordPoint crowded(0, 0, 0, "1", full.c_str(), "CODE");
  PackPointCode(&crowded);  // stays within the field
  // "CODE/" takes five characters at the front, so the last five of the description drop off.
  EXPECT_EQ(strlen(crowded.description), 255u);
  EXPECT_EQ(std::string(crowded.description, 5), "CODE/");
}

TEST(CoordPoint, ConversionBetweenStoresGoesThroughTheCommonForm) {
  CoordPoint crd(1, 2, 1e-50, "7", "TR/Oak", "");
  CoordPoint indexed;
  ConvertPointConvention(COORD_FORMAT_NEW_CRD, COORD_FORMAT_ISAM_KGC, &crd, &indexed);
  EXPECT_EQ(indexed.z, 0.0);
  EXPECT_STREQ(indexed.code, "TR");
  EXPECT_STREQ(indexed.description, "Oak");
  // Source and target are the same object here, as they are in NextPointInRange.
  ConvertPointConvention(COORD_FORMAT_ISAM_KGC, COORD_FORMAT_NEW_CRD, &indexed, &indexed);
  EXPECT_EQ(indexed.z, 1e-50);
  EXPECT_STREQ(indexed.description, "TR/Oak");
}

TEST(CoordFormat, Extensions) {
  struct Case {
    int format;
    const char* extension;
  };
  for (const Case& c : {Case{0, "crd"}, Case{1, "crd"}, Case{2, ""}, Case{3, "kgc"}, Case{4, "crd"}, Case{5, "zak"},
                        Case{6, "mdb"}, Case{7, "dwg"}, Case{-1, ""}})
    EXPECT_STREQ(GetCoordFormatExtension(c.format), c.extension) << c.format;
}

TEST(IncrementPointId, Table) {
  struct Case {
    const char* id;
    int step;
    const char* next;
  };
  // Leading zeros are lost: 007 gives 8. AB gets a number appended, 2 for step 1 and 5 for step 5.
  // Behind a digit the letter advances, and 1Z carries into the number as 2A; in P10A the number
  // itself advances.
  for (const Case& c :
       {Case{"100", 1, "101"}, Case{"007", 1, "8"}, Case{"A", 1, "B"}, Case{"Z", 1, "Z2"}, Case{"AB", 1, "AB2"},
        Case{"AB", 5, "AB5"}, Case{"1A", 1, "1B"}, Case{"1Z", 1, "2A"}, Case{"1AZ", 1, "1BZ"}, Case{"1a", 3, "1d"},
        Case{"P10A", 1, "P11A"}, Case{"1-2", 1, "2"}, Case{"P1.5", 1, "P1.6"}, Case{"10", 5, "15"}}) {
    char id[COORD_TEXT_SIZE] = {};
    strcpy(id, c.id);
    IncrementPointId(id, c.step);
    EXPECT_STREQ(id, c.next) << c.id << " step " << c.step;
  }
}

TEST(IncrementPointId, StaysWithinTheBuffer) {
  char id[COORD_TEXT_SIZE];
  memset(id, '9', 255);
  id[255] = '\0';
  // 255 nines plus one would need 256 digits; only the length of the result is checked.
  IncrementPointId(id, 1);
  EXPECT_LT(strlen(id), static_cast<size_t>(COORD_TEXT_SIZE));
  memset(id, 'Q', 255);
  id[255] = '\0';
  IncrementPointId(id, 1);  // "2" would be the 256th character
  EXPECT_EQ(strlen(id), 255u);
}

}  // namespace
