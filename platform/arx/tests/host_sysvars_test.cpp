/*
 * Checks the variables a new document starts with, which values acedSetVar accepts or refuses, and
 * that settings stay with the document they were made in. Get turns a variable into text that
 * carries its type as well as its value, so one string comparison covers both. Set hands a freshly
 * built list to acedSetVar and releases it. Every test opens a document first, because without one
 * a read gives "error".
 */
#include <cmath>
#include <ctime>
#include <string>

#include "host_test_support.h"

using arx_test::HostTest;

namespace {

using SystemVariables = HostTest;

// The value of a variable as text ("short 10", "real 2.5", "str 0", "point 0 0 0").
std::string Get(const char* name) {
  resbuf value{};
  if (acedGetVar(name, &value) != RTNORM) return "error";
  char buffer[160];
  switch (value.restype) {
    case RTSHORT: return "short " + std::to_string(value.resval.rint);
    case RTREAL: std::snprintf(buffer, sizeof buffer, "real %g", value.resval.rreal); return buffer;
    case RTSTR: {
      // The returned string belongs to the caller, so it is copied into text before acad_free
      // releases it.
      std::string text = std::string("str ") + value.resval.rstring;
      acad_free(value.resval.rstring);
      return text;
    }
    case RTPOINT:
    case RT3DPOINT:
      std::snprintf(buffer, sizeof buffer, "point %g %g %g", value.resval.rpoint[0], value.resval.rpoint[1],
                    value.resval.rpoint[2]);
      return buffer;
    default: return "type " + std::to_string(value.restype);
  }
}

// Takes ownership of the list: held releases it once acedSetVar has returned, whether the value
// was accepted or refused, so callers can pass acutBuildList's result directly.
int Set(const char* name, resbuf* value) {
  arx_test::Resbuf held(value);
  return acedSetVar(name, value);
}

TEST_F(SystemVariables, DefaultsOfANewDocument) {
  arx::NewDocument();
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"ERRNO", "short 0"},      {"APERTURE", "short 10"},   {"ATTREQ", "short 1"},    {"ATTDIA", "short 0"},
      {"REGENMODE", "short 1"},  {"CMDECHO", "short 1"},     {"OSMODE", "short 0"},    {"INSUNITS", "short 6"},
      {"CLAYER", "str 0"},       {"clayer", "str 0"},        {"TEXTSIZE", "real 2.5"}, {"VIEWSIZE", "real 100"},
      {"UCSORG", "point 0 0 0"}, {"UCSXDIR", "point 1 0 0"}, {"NOSUCHVAR", "error"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.name), c.expected) << c.name;
}

TEST_F(SystemVariables, DrawingNameAndDates) {
  arx::NewDocument();
  std::string name = Get("DWGNAME");
  // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
  // test.
  EXPECT_EQ(name.rfind("str Drawing", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".dxf");
  std::string prefix = Get("DWGPREFIX");
  EXPECT_EQ(prefix.back(), '/');
  EXPECT_EQ(Get("DWGTITLED"), "short 0");

  resbuf date{};
  ASSERT_EQ(acedGetVar("DATE", &date), RTNORM);
  // Unix time starts at Julian date 2440587.5 and a day has 86400 seconds. The tolerance of one
  // day below also admits a DATE kept in local time.
  double julianNow = std::time(nullptr) / 86400.0 + 2440587.5;
  EXPECT_NEAR(date.resval.rreal, julianNow, 1.0);
  resbuf cdate{};
  ASSERT_EQ(acedGetVar("CDATE", &cdate), RTNORM);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The whole part of CDATE is the calendar date as YYYYMMDD: tm_year 124, tm_mon 2 and tm_mday 5
  // give 20240305.
  EXPECT_NEAR(std::floor(cdate.resval.rreal), (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday,
              1);
}

TEST_F(SystemVariables, SetIsTypeChecked) {
  arx::NewDocument();
  EXPECT_EQ(Set("ATTREQ", acutBuildList(RTSHORT, 0, 0)), RTNORM);
  EXPECT_EQ(Get("ATTREQ"), "short 0");
  EXPECT_EQ(Set("ATTREQ", acutBuildList(RTSTR, "1", 0)), RTERROR);
  EXPECT_EQ(Set("ATTREQ", acutBuildList(RTREAL, 1.0, 0)), RTERROR);
  EXPECT_EQ(Get("ATTREQ"), "short 0") << "a refused value changes nothing";
  // A short is widened for a real variable, whereas the real offered to the short ATTREQ above is
  // refused.
  EXPECT_EQ(Set("textsize", acutBuildList(RTSHORT, 3, 0)), RTNORM);
  EXPECT_EQ(Get("TEXTSIZE"), "real 3");
  EXPECT_EQ(Set("CLAYER", acutBuildList(RTSTR, "Walls", 0)), RTERROR) << "no such layer";
  ads_point origin{0, 0, 0};
  arx_test::Resbuf onWalls(acutBuildList(RTDXF0, "POINT", 8, "Walls", 10, origin, 0));
  ASSERT_EQ(acdbEntMake(onWalls.get()), RTNORM) << "makes the layer";
  EXPECT_EQ(Set("CLAYER", acutBuildList(RTSTR, "Walls", 0)), RTNORM);
  EXPECT_EQ(Get("CLAYER"), "str Walls");
  ads_point p{1, 2, 0};
  EXPECT_EQ(Set("INSBASE", acutBuildList(RTPOINT, p, 0)), RTNORM);
  EXPECT_EQ(Get("INSBASE"), "point 1 2 0");
  EXPECT_EQ(Set("DWGNAME", acutBuildList(RTSTR, "x.dxf", 0)), RTERROR) << "read-only";
  EXPECT_EQ(Set("DATE", acutBuildList(RTREAL, 1.0, 0)), RTERROR);
  EXPECT_EQ(Set("NOSUCHVAR", acutBuildList(RTSHORT, 1, 0)), RTERROR);
  EXPECT_EQ(acedSetVar("ATTREQ", nullptr), RTERROR);
}

TEST_F(SystemVariables, EachDocumentHasItsOwn) {
  arx::Document* first = arx::NewDocument();
  EXPECT_EQ(Set("REGENMODE", acutBuildList(RTSHORT, 0, 0)), RTNORM);
  arx::SetErrno(23);
  EXPECT_EQ(Get("ERRNO"), "short 23");
  arx::NewDocument();
  EXPECT_EQ(Get("REGENMODE"), "short 1");
  EXPECT_EQ(Get("ERRNO"), "short 0");
  // Back in the first document REGENMODE is still 0, not the default 1, so switching documents
  // neither resets nor shares values.
  arx::ActivateDocument(first);
  EXPECT_EQ(Get("REGENMODE"), "short 0");
  arx::CloseAllDocuments();
  EXPECT_EQ(Get("REGENMODE"), "error") << "no document";
}

}  // namespace
