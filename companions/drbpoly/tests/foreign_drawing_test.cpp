// kf:drbpoly on a drawing that ezdxf wrote, with street lines in survey
// coordinates as another CAD program draws them (running past the
// crossings, one side an arc of an open polyline); the polylines it adds are
// read back by ezdxf from the saved drawing.
#include <cmath>
#include <sstream>

#include "drbpoly_fixture.h"
#include "run_program.h"
#include "test_support/scratch_folder.h"

namespace {

constexpr double X = 500000.0, Y = 4000000.0;

// write PATH: the streets and their labels; read PATH: one line per closed
// LWPOLYLINE on PARCELS: its vertex count and area.
constexpr const char* SCRIPT = R"(
import sys, ezdxf
mode, path = sys.argv[1], sys.argv[2]
X, Y = 500000.0, 4000000.0
if mode == "write":
    doc = ezdxf.new("R2013")
    for name in ("ROADS", "LABELS", "PARCELS"):
        doc.layers.add(name)
    msp = doc.modelspace()
    roads = {"layer": "ROADS"}
    for y in (0.0, 40.0):
        msp.add_line((X - 5, Y + y), (X + 65, Y + y), dxfattribs=roads)
    for x in (0.0, 30.0):
        msp.add_line((X + x, Y - 5), (X + x, Y + 45), dxfattribs=roads)
    msp.add_lwpolyline([(X + 60, Y, 0, 0, 0.5), (X + 60, Y + 40, 0, 0, 0)], format="xyseb", dxfattribs=roads)
    for text, x, y in (("a1", 10, 20), ("b2", 50, 20), ("none", 100, 100)):
        msp.add_text(text, dxfattribs={"layer": "LABELS", "insert": (X + x, Y + y)})
    doc.saveas(path)
else:
    for e in ezdxf.readfile(path).modelspace().query('LWPOLYLINE[layer=="PARCELS"]'):
        p = [(v[0], v[1]) for v in e.get_points("xy")]
        area = sum(p[i - 1][0] * p[i][1] - p[i][0] * p[i - 1][1] for i in range(len(p))) / 2
        print(int(e.closed), len(p), "%.6f" % area)
)";

class ForeignDrawing : public DrbpolyTest {
 protected:
  std::string Python(const std::string& mode, const std::string& path) {
    int status = 0;
    std::string out = RunProgram({"/usr/bin/python3", "-c", SCRIPT, mode, path}, &status);
    EXPECT_TRUE(Succeeded(status)) << mode << " failed";
    return out;
  }

  // The insertion points of the drawing's texts, in drawing order.
  static std::vector<Corner> TextPoints() {
    std::vector<Corner> points;
    ForEachAfter(START, [&](const ads_name name) {
      Built entity = Read(name);
      if (entity.type == "TEXT") points.push_back(entity.corners.at(0));
    });
    return points;
  }

  test_support::ScratchFolder folder_{"drbpoly"};
};

TEST_F(ForeignDrawing, StreetBlocksGetTheirPolylinesWhichEzdxfReadsBack) {
  if (!HaveEzdxf()) GTEST_SKIP() << "/usr/bin/python3 has no ezdxf";
  std::string original = folder_.File("streets.dxf"), saved = folder_.File("saved.dxf");
  Python("write", original);
  std::string error;
  arx::Document* document = arx::OpenDocument(original, &error);
  ASSERT_NE(document, nullptr) << error;
  List parcels(acutBuildList(RTSTR, "PARCELS", 0));
  ASSERT_EQ(acedSetVar("CLAYER", parcels.get()), RTNORM);

  std::vector<Built> built = Build(TextPoints());
  EXPECT_EQ(result_, "2");
  ASSERT_EQ(built.size(), 2u);
  EXPECT_EQ(built[0].corners, (std::vector<Corner>{{X, Y}, {X + 30, Y}, {X + 30, Y + 40}, {X, Y + 40}}));
  for (const Built& b : built) {
    EXPECT_EQ(b.layer, "PARCELS");
    EXPECT_EQ(b.flags & 1, 1);
  }
  // The arc of bulge 0.5 over its chord of 40: radius 25, included angle 4 atan(0.5).
  double angle = 4 * std::atan(0.5), segment = 25.0 * 25.0 / 2 * (angle - std::sin(angle));
  EXPECT_EQ(built[1].corners.front(), (Corner{X + 30, Y}));

  ASSERT_TRUE(arx::SaveDocument(document, saved, &error)) << error;
  std::istringstream lines(Python("read", saved));
  int closed = 0, count = 0;
  double area = 0;
  ASSERT_TRUE(lines >> closed >> count >> area);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(count, 4);
  EXPECT_NEAR(area, 1200.0, 1e-6);
  ASSERT_TRUE(lines >> closed >> count >> area);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(count, static_cast<int>(built[1].corners.size()));
  EXPECT_NEAR(area, 1200.0 + segment, 0.05);
  EXPECT_FALSE(lines >> closed) << "the label outside every block adds nothing";
}

}  // namespace
