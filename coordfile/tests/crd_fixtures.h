// Small CRD files built byte by byte, as the formats lay them out.
#pragma once

#include <cstring>
#include <string>
#include <vector>

// Copied with memcpy because 66-byte records put doubles at unaligned offsets. The string must
// already reach 8 bytes past the offset.
inline void PutDoubleAt(std::string& bytes, size_t at, double value) { memcpy(&bytes[at], &value, 8); }
inline double DoubleAt(const std::string& bytes, size_t at) {
  double value;
  memcpy(&value, &bytes[at], 8);
  return value;
}
// Writes no terminating zero and checks no width: it relies on a zero-filled buffer, and text
// longer than its field runs into the next one.
inline void PutTextAt(std::string& bytes, size_t at, const std::string& text) {
  memcpy(&bytes[at], text.data(), text.size());
}
// Stops at the first zero or at the field's width, so a completely filled field can be read too.
inline std::string TextAt(const std::string& bytes, size_t at, size_t width) {
  return std::string(bytes.c_str() + at, strnlen(bytes.c_str() + at, width));
}

struct FixturePoint {
  std::string id;
  double northing, easting, elevation;
  std::string description;
};

// The second record's identifier, for example, lies at 104 + 66 + 56 = 226. Passing the tag
// without its final 2 gives an unsorted file.
inline std::string NewCrdBytes(const std::vector<FixturePoint>& points, const char* tag = "New CRD Format2") {
  std::string bytes(104, '\0');
  PutDoubleAt(bytes, 0, 12.0);
  PutTextAt(bytes, 8, "10/27/2005");
  PutTextAt(bytes, 40, "Site survey");
  PutTextAt(bytes, 72, tag);
  for (const FixturePoint& p : points) {
    std::string record(66, '\0');
    PutDoubleAt(record, 0, p.northing);
    PutDoubleAt(record, 8, p.easting);
    PutDoubleAt(record, 16, p.elevation);
    PutTextAt(record, 24, p.description);
    PutTextAt(record, 56, p.id);
    bytes += record;
  }
  return bytes;
}

// Points by number; numbers missing in between are empty records.
inline std::string NumericCrdBytes(const std::vector<FixturePoint>& points, double highest) {
  // Record 0 is the header, so a highest number of 5 needs six records, 336 bytes. Identifiers
  // must be whole numbers no greater than highest.
  std::string bytes(56 * (static_cast<size_t>(highest) + 1), '\0');
  PutDoubleAt(bytes, 0, highest);
  PutDoubleAt(bytes, 8, 3.0);
  PutDoubleAt(bytes, 16, 2005.1027);
  PutTextAt(bytes, 24, "Numeric job");
  for (const FixturePoint& p : points) {
    size_t at = 56 * static_cast<size_t>(std::stoi(p.id));
    PutDoubleAt(bytes, at, p.northing);
    PutDoubleAt(bytes, at + 8, p.easting);
    PutDoubleAt(bytes, at + 16, p.elevation);
    PutTextAt(bytes, at + 24, p.description);
  }
  return bytes;
}
