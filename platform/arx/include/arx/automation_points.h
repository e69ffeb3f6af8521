// The survey points of a drawing as the host's automation objects show them:
// Database.Points, a collection over the inserts of the point block "TAVPNO1",
// whose attribute "PT#" holds the point's name and "DESC" its description.
//
// Points (class "Points"): Count; Item(index from 0); Add(easting, northing,
//   elevation) -> the new Point (the block is defined when the drawing lacks
//   it); Remove(number); Find(number) -> the Point.
// Point (class "Point"): Name, Number (read-only: the insert's handle as a
//   number, unique in the drawing), Easting, Northing, Elevation (the insert's
//   position; the attributes move with it), RawDescription.
//
// The members work on the drawing of their document while it is the current
// one; otherwise they fail.
#pragma once

namespace arx::automation {

constexpr char kPointBlockName[] = "TAVPNO1";
constexpr char kPointNameTag[] = "PT#";
constexpr char kPointDescriptionTag[] = "DESC";

}  // namespace arx::automation
