// The capture module loaded the way the prompting dialog loads it and called
// through acedInvoke: pictures, the source prompt and the query replies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "arx/host.h"
#include "capture_fixture.h"
#include "image/image.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t RED = 0xFFFF0000, BLUE = 0xFF0000FF, WHITE = 0xFFFFFFFF;
// Six values in the order the module takes them: resolution X and Y, scaling X and Y, brightness,
// contrast. "NULL" leaves that setting as it is.
constexpr const char* NEUTRAL[] = {"NULL", "NULL", "NULL", "NULL", "NULL", "NULL"};

// The multiplication copies the level into the three colour channels: 100 is 0x64 and gives
// 0xFF646464. The level must lie in 0 to 255, or it would carry into the next channel.
std::uint32_t Grey(int level) { return 0xFF000000u | level * 0x010101u; }

// A reply of (kf:capture 3 n) as the dialog reads it.
struct Reply {
  // Stays 0 for a text of fewer than two characters. The "<nil>" that Query gives for a missing
  // text parses as kind '<', so a check for '2' or '3' fails on it.
  char kind = 0;
  int current = -1;                 // kind '2': the index of the current value
  std::vector<std::string> values;  // kind '2': the values; kind '3': min, max, step, current
};

// The '|' closing a reply adds no empty part, because getline finds nothing after it:
// "0|100|1|50|" gives four parts. An empty part between two bars is kept.
std::vector<std::string> Split(const std::string& body) {
  std::vector<std::string> parts;
  std::stringstream in(body);
  for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
  return parts;
}

// Drops the kind and its bar, then splits the rest. "2|2|0|1|2|" reads as two values, the current
// one at index 0, and the values "1" and "2". A count that disagrees with the values fails the
// running test, but the reply is still returned.
Reply ParseReply(const std::string& text) {
  Reply reply;
  if (text.size() < 2) return reply;
  reply.kind = text[0];
  std::vector<std::string> parts = Split(text.substr(2));
  if (reply.kind == '2' && parts.size() >= 2) {
    size_t count = static_cast<size_t>(std::atoi(parts[0].c_str()));
    reply.current = std::atoi(parts[1].c_str());
    reply.values.assign(parts.begin() + 2, parts.end());
    EXPECT_EQ(reply.values.size(), count) << text;
  } else if (reply.kind == '3') {
    reply.values = parts;
    EXPECT_EQ(text.back(), '|') << text;
  }
  return reply;
}

// The fixture gives each test a fresh folder and registry file, so a test starts from the default
// settings, while captures inside one test build on the settings left by the earlier ones. Helpers
// that return a value check with EXPECT, since gtest's ASSERT macros need a function returning
// void.
class CaptureTest : public CaptureModuleFixture {
 protected:
  std::string File(const char* name) const { return (folder_ / name).string(); }

  // A picture of one colour, with a centre square of another when asked.
  std::string MakeFixture(const char* name, int width, int height, std::uint32_t colour, std::uint32_t centre = 0,
                          int centreSize = 0) {
    PixelImage pixels{width, height, std::vector<std::uint32_t>(static_cast<size_t>(width) * height, colour)};
    // A centre size of 20 in a 40 pixel side paints 10 to 29. With size 0 both bounds are equal
    // and the loops paint nothing.
    for (int y = (height - centreSize) / 2; y < (height + centreSize) / 2; ++y)
      for (int x = (width - centreSize) / 2; x < (width + centreSize) / 2; ++x) pixels.pixels[y * width + x] = centre;
    CImageFile image;
    image.SetPixels(std::move(pixels));
    EXPECT_TRUE(image.SaveAs(File(name).c_str()));
    return File(name);
  }

  // Takes over `args` and releases it, so a list can be passed only once. The reply stays with the
  // caller, who must release it.
  int Invoke(resbuf* args, resbuf** reply) {
    int status = acedInvoke(args, reply);
    acutRelRb(args);
    return status;
  }

  // The module reads its target path from this variable instead of from an argument, so it has to
  // be set before a capture is invoked.
  void SetTarget(const std::string& path) {
    resbuf* value = acutNewString(path.c_str());
    acedPutSym("path_image_KGIS", value);
    acutRelRb(value);
  }
  // The variable's text, or "<none>" when it holds no text.
  std::string Target() {
    resbuf* value = nullptr;
    acedGetSym("path_image_KGIS", &value);
    // The text is copied here because rstring belongs to the list released on the next line.
    std::string text = value && value->restype == RTSTR ? value->resval.rstring : "<none>";
    acutRelRb(value);
    return text;
  }

  // (kf:capture 1 ...) into `target`; path_image_KGIS afterwards.
  std::string Capture(const std::string& target, const char* const (&values)[6]) {
    // The variable doubles as the result: it holds the path after a successful capture and an
    // empty text after a failed one. Tests therefore compare the returned text with the target,
    // and the reply itself is only released.
    SetTarget(target);
    resbuf* reply = nullptr;
    EXPECT_EQ(Invoke(acutBuildList(RTSTR, "kf:capture", RTSHORT, 1, RTSTR, values[0], RTSTR, values[1], RTSTR,
                                   values[2], RTSTR, values[3], RTSTR, values[4], RTSTR, values[5], 0),
                     &reply),
              RTNORM);
    acutRelRb(reply);
    return Target();
  }

  // (kf:capture 2) answered with `answer`; true when it returned T.
  bool ChooseSource(const std::string& answer) {
    // The answer must be queued before the call, because the prompt is answered while acedInvoke
    // is still running.
    input_.Push(answer);
    resbuf* reply = nullptr;
    EXPECT_EQ(Invoke(acutBuildList(RTSTR, "kf:capture", RTSHORT, 2, 0), &reply), RTNORM);
    bool chosen = reply && reply->restype == RTT;
    acutRelRb(reply);
    return chosen;
  }

  // The reply text of (kf:capture 3 n), or "<nil>".
  std::string Query(int n) {
    resbuf* reply = nullptr;
    EXPECT_EQ(Invoke(acutBuildList(RTSTR, "kf:capture", RTSHORT, 3, RTSHORT, n, 0), &reply), RTNORM);
    std::string text = reply && reply->restype == RTSTR ? reply->resval.rstring : "<nil>";
    acutRelRb(reply);
    return text;
  }

  static PixelImage Read(const std::string& path) {
    CImageFile image;
    EXPECT_TRUE(image.Open(path.c_str())) << path;
    return image.Pixels();
  }
  // Nothing checks the position; x and y must lie inside the picture.
  static std::uint32_t PixelAt(const PixelImage& image, int x, int y) { return image.pixels[y * image.width + x]; }

  // The bit count of a BMP file's header.
  static int BitsPerPixel(const std::string& path) {
    // The bit count is a little-endian 16-bit number at offset 28: 14 bytes of file header and 14
    // into the info header. A file that is missing or too short leaves zeros in the buffer and
    // gives 0. The unsigned casts keep a high byte from turning negative.
    std::ifstream in(path, std::ios::binary);
    char header[30] = {};
    in.read(header, sizeof header);
    if (header[0] != 'B' || header[1] != 'M') return 0;
    return static_cast<unsigned char>(header[28]) | static_cast<unsigned char>(header[29]) << 8;
  }

  // Sorted because directory_iterator promises no order, and two listings are compared for
  // equality.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The source has one colour, so enlarging it from 40x30 to 640x480 mixes equal pixels and the
// level can be compared exactly.
TEST_F(CaptureTest, PictureFromTheSourceAtTheResolution) {
  ASSERT_TRUE(ChooseSource(MakeFixture("source.png", 40, 30, Grey(100))));
  std::string target = File("TREE_1204_1.bmp");
  ASSERT_EQ(Capture(target, NEUTRAL), target);
  EXPECT_EQ(BitsPerPixel(target), 24);
  PixelImage picture = Read(target);
  EXPECT_EQ(picture.width, 640);  // the camera's mode until another is chosen
  EXPECT_EQ(picture.height, 480);
  EXPECT_EQ(PixelAt(picture, 320, 240), Grey(100));

  // These sizes become the current settings, which the next capture relies on for its X of 320.
  ASSERT_EQ(Capture(target, {"320", "240", "NULL", "NULL", "NULL", "NULL"}), target);
  EXPECT_EQ(Read(target).width, 320);
  ASSERT_EQ(Capture(target, {"NULL", "200", "NULL", "NULL", "NULL", "NULL"}), target);  // the chosen X stays
  EXPECT_EQ(Read(target).width, 320);
  EXPECT_EQ(Read(target).height, 200);
}

TEST_F(CaptureTest, BrightnessAndContrastChangeThePixels) {
  ASSERT_TRUE(ChooseSource(MakeFixture("source.bmp", 8, 8, Grey(100))));
  struct Case {
    const char* brightness;
    const char* contrast;
    int level;
  } cases[] = {
      {"50", "50", 100}, {"75", "50", 228}, {"0", "50", 0},      {"100", "50", 255},
      {"50", "100", 72}, {"50", "0", 128},  {"60.5", "50", 154},
  };
  std::string target = File("shot.bmp");
  for (const Case& c : cases) {
    // Both values are passed in every case, so nothing carries over from the case before.
    ASSERT_EQ(Capture(target, {"16", "12", "NULL", "NULL", c.brightness, c.contrast}), target) << c.brightness;
    EXPECT_EQ(PixelAt(Read(target), 8, 6), Grey(c.level)) << c.brightness << " " << c.contrast;
  }
}

// The red square covers 10 to 29 each way. Zoom 2 crops exactly that area, and output pixel 1
// samples 10 + 1.5 * 0.5 - 0.5 = 10.25, fully red. Pixel 0 would sample 9.75 and mix in some blue,
// so the checks stay one pixel inside.
TEST_F(CaptureTest, ScalingZoomsIntoTheCentre) {
  ASSERT_TRUE(ChooseSource(MakeFixture("source.png", 40, 40, BLUE, RED, 20)));
  std::string target = File("shot.bmp");
  ASSERT_EQ(Capture(target, {"40", "40", "1", "1", "NULL", "NULL"}), target);
  EXPECT_EQ(PixelAt(Read(target), 1, 1), BLUE);
  EXPECT_EQ(PixelAt(Read(target), 20, 20), RED);
  ASSERT_EQ(Capture(target, {"40", "40", "2", "2", "NULL", "NULL"}), target);
  EXPECT_EQ(PixelAt(Read(target), 1, 1), RED);
  ASSERT_EQ(Capture(target, {"40", "40", "1", "2", "NULL", "NULL"}), target);  // zoomed in Y only
  // Zoomed in Y only, column 1 still samples source column 1, left of the square, while column 20
  // meets it.
  EXPECT_EQ(PixelAt(Read(target), 1, 1), BLUE);
  EXPECT_EQ(PixelAt(Read(target), 20, 1), RED);
}

TEST_F(CaptureTest, TestCardWithoutASource) {
  std::string target = File("card.bmp");
  ASSERT_EQ(Capture(target, {"160", "120", "NULL", "NULL", "NULL", "NULL"}), target);
  PixelImage card = Read(target);
  ASSERT_EQ(card.width, 160);
  ASSERT_EQ(card.height, 120);
  // The four corners cover both parts of the card: the first and last bar in the top row, and the
  // black and white ends of the ramp in the bottom row.
  EXPECT_EQ(PixelAt(card, 0, 0), WHITE);
  EXPECT_EQ(PixelAt(card, 159, 0), 0xFF000000u);
  EXPECT_EQ(PixelAt(card, 0, 119), 0xFF000000u);
  EXPECT_EQ(PixelAt(card, 159, 119), WHITE);

  fs::remove(target);  // the target may also come as the one item of a list
  resbuf* listed = acutBuildList(RTLB, RTSTR, target.c_str(), RTLE, 0);
  acedPutSym("path_image_KGIS", listed);
  acutRelRb(listed);
  resbuf* reply = nullptr;
  ASSERT_EQ(Invoke(acutBuildList(RTSTR, "kf:capture", RTSHORT, 1, RTSTR, "NULL", RTSTR, "NULL", RTSTR, "NULL", RTSTR,
                                 "NULL", RTSTR, "NULL", RTSTR, "NULL", 0),
                   &reply),
            RTNORM);
  EXPECT_TRUE(reply && reply->restype == RTSTR && reply->resval.rstring == target);
  acutRelRb(reply);
  // Given as a list, the path comes back as a plain text. The width of 160 below is the one kept
  // from the first capture.
  EXPECT_EQ(Target(), target);
  EXPECT_EQ(Read(target).width, 160);
}

TEST_F(CaptureTest, FailuresLeaveNoPathAndNoFile) {
  std::string source = MakeFixture("source.png", 4, 4, RED);
  ASSERT_TRUE(ChooseSource(source));
  { std::ofstream(File("plain.txt")) << "a file, not a folder"; }
  { std::ofstream(File("old.bmp")) << "kept"; }
  struct Case {
    const char* what;
    std::string target;
    // Set only in the last case, because the deleted source is not put back for a later one.
    bool dropSource;
    const char* message;
  } cases[] = {
      {"missing folder", File("missing/shot.bmp"), false, "cannot be written"},
      {"file as folder", File("plain.txt/shot.bmp"), false, "cannot be written"},
      {"no target", "", false, "holds no target path"},
      {"missing source", File("old.bmp"), true, "cannot be read"},
  };
  for (const Case& c : cases) {
    if (c.dropSource) fs::remove(source);
    // Listed after the source is removed, so the only differences that can show are files the
    // capture itself leaves behind or deletes.
    std::vector<std::string> before = FolderNames();
    arx::ClearTranscript();
    EXPECT_EQ(Capture(c.target, NEUTRAL), "") << c.what;
    EXPECT_NE(arx::Transcript().find(c.message), std::string::npos) << c.what << ": " << arx::Transcript();
    EXPECT_EQ(FolderNames(), before) << c.what;
  }
  // The list of names cannot show an overwritten file, so the content of the existing target is
  // checked as well.
  std::ifstream old(File("old.bmp"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "kept");
}

// The argument lists differ in shape, so they are built whole in the table, and Invoke releases
// each one as its case runs. Wrong arguments still return RTNORM; the failure shows as a nil reply
// with a message.
TEST_F(CaptureTest, WrongArgumentsGiveAMessageAndNil) {
  std::string target = File("shot.bmp");
  struct Case {
    const char* what;
    resbuf* args;
    const char* message;
  } cases[] = {
      {"too few", acutBuildList(RTSTR, "kf:capture", RTSHORT, 1, RTSTR, "640", 0), "kf:capture expects"},
      {"not texts",
       acutBuildList(RTSTR, "kf:capture", RTSHORT, 1, RTSHORT, 640, RTSHORT, 480, RTSTR, "NULL", RTSTR, "NULL", RTSTR,
                     "NULL", RTSTR, "NULL", 0),
       "kf:capture expects"},
      {"out of range",
       acutBuildList(RTSTR, "kf:capture", RTSHORT, 1, RTSTR, "NULL", RTSTR, "NULL", RTSTR, "NULL", RTSTR, "NULL", RTSTR,
                     "101", RTSTR, "NULL", 0),
       "brightness value \"101\""},
      {"fractional size",
       acutBuildList(RTSTR, "kf:capture", RTSHORT, 1, RTSTR, "640.5", RTSTR, "480", RTSTR, "NULL", RTSTR, "NULL", RTSTR,
                     "NULL", RTSTR, "NULL", 0),
       "resolution value \"640.5\" is not a whole number"},
      {"no operation", acutBuildList(RTSTR, "kf:capture", 0), "kf:capture expects"},
      {"unknown operation", acutBuildList(RTSTR, "kf:capture", RTSHORT, 9, 0), "kf:capture expects"},
      {"query out of range", acutBuildList(RTSTR, "kf:capture", RTSHORT, 3, RTSHORT, 7, 0), "kf:capture expects"},
      {"query not a number", acutBuildList(RTSTR, "kf:capture", RTSHORT, 3, RTSTR, "five", 0), "kf:capture expects"},
      {"source with extra", acutBuildList(RTSTR, "kf:capture", RTSHORT, 2, RTSTR, "x", 0), "kf:capture expects"},
  };
  for (const Case& c : cases) {
    SetTarget(target);
    arx::ClearTranscript();
    resbuf* reply = nullptr;
    ASSERT_EQ(Invoke(c.args, &reply), RTNORM) << c.what;
    EXPECT_TRUE(reply && reply->restype == RTNIL) << c.what;
    acutRelRb(reply);
    EXPECT_NE(arx::Transcript().find(c.message), std::string::npos) << c.what << ": " << arx::Transcript();
    EXPECT_FALSE(fs::exists(target)) << c.what;
  }
  EXPECT_EQ(input_.Pending(), 0u);
}

TEST_F(CaptureTest, SourcePromptKeepsRefusesAndChanges) {
  std::string red = MakeFixture("red one.png", 4, 4, RED);
  std::string blue = MakeFixture("blue.bmp", 4, 4, BLUE);
  { std::ofstream(File("fake.png")) << "not a picture"; }
  std::string target = File("shot.bmp");
  auto capturedColour = [&] {
    // Passing all six values makes the result depend on the source alone.
    EXPECT_EQ(Capture(target, {"8", "8", "1", "1", "50", "50"}), target);
    return PixelAt(Read(target), 4, 4);
  };

  // The answer carries blanks and quotes around a name that itself contains a space. The prompt
  // checked next was shown before this answer took effect, so it still names the test card.
  EXPECT_TRUE(ChooseSource("  \"" + red + "\" "));
  EXPECT_NE(input_.Prompts().back().find("<test card>"), std::string::npos) << input_.Prompts().back();
  EXPECT_EQ(capturedColour(), RED);
  EXPECT_TRUE(ChooseSource(""));  // Enter keeps the source
  EXPECT_NE(input_.Prompts().back().find("<" + red + ">"), std::string::npos) << input_.Prompts().back();
  EXPECT_EQ(capturedColour(), RED);

  arx::ClearTranscript();
  // One file exists but holds no picture, the other does not exist. Neither they nor the cancel
  // after them may replace the red source, which the next capture confirms.
  EXPECT_FALSE(ChooseSource(File("fake.png")));
  EXPECT_FALSE(ChooseSource(File("none.jpg")));
  EXPECT_NE(arx::Transcript().find("Not a readable image file"), std::string::npos);
  input_.PushCancel();
  resbuf* reply = nullptr;
  ASSERT_EQ(Invoke(acutBuildList(RTSTR, "kf:capture", RTSHORT, 2, 0), &reply), RTNORM);
  acutRelRb(reply);
  EXPECT_EQ(capturedColour(), RED);

  // The working folder belongs to the whole process. It is restored before the next prompt, so a
  // source stored as a bare "blue.bmp" would no longer be found.
  fs::path workingFolder = fs::current_path();
  fs::current_path(folder_);
  EXPECT_TRUE(ChooseSource("blue.bmp"));  // kept as a full path
  fs::current_path(workingFolder);
  EXPECT_TRUE(ChooseSource(""));
  EXPECT_NE(input_.Prompts().back().find("<" + blue + ">"), std::string::npos) << input_.Prompts().back();
  EXPECT_EQ(capturedColour(), BLUE);
  EXPECT_TRUE(ChooseSource("*"));
  // At 8x8 the bars fill the upper six rows, and column 4 falls in bar 4.
  EXPECT_EQ(capturedColour(), 0xFFFF00FFu);  // the test card's magenta bar
}

TEST_F(CaptureTest, QueryRepliesPairByPosition) {
  // Queries 1 and 2 give resolution X and Y, 3 and 4 scaling X and Y. An index into one list must
  // select the matching entry in its partner, hence the equal counts and equal current index.
  for (int n : {1, 3}) {
    std::string xText = Query(n), yText = Query(n + 1);
    Reply x = ParseReply(xText), y = ParseReply(yText);
    EXPECT_EQ(x.kind, '2') << xText;
    EXPECT_EQ(y.kind, x.kind) << yText;
    EXPECT_EQ(y.values.size(), x.values.size());
    EXPECT_EQ(y.current, x.current);
    EXPECT_EQ(yText.size(), xText.size());
  }
  Reply resolutionX = ParseReply(Query(1)), resolutionY = ParseReply(Query(2));
  // Stops the test here, since an index of -1 would read outside the values below.
  ASSERT_GE(resolutionX.current, 0);
  EXPECT_EQ(resolutionX.values[resolutionX.current] + "x" + resolutionY.values[resolutionY.current], "640x480");
  Reply zoom = ParseReply(Query(3));
  EXPECT_EQ(zoom.values[zoom.current], "1");
  EXPECT_NE(std::find(zoom.values.begin(), zoom.values.end(), "1.5"), zoom.values.end());
  // Minimum 0, maximum 100, step 1, current 50, for brightness and then contrast.
  for (int n : {5, 6}) EXPECT_EQ(Query(n), "3|0|100|1|50|");

  // The values of a capture become the current ones; one not offered joins the list in order.
  ASSERT_EQ(Capture(File("shot.bmp"), {"1024", "768", "2", "2", "70", "35"}), File("shot.bmp"));
  resolutionX = ParseReply(Query(1));
  resolutionY = ParseReply(Query(2));
  ASSERT_EQ(resolutionY.values.size(), resolutionX.values.size());
  EXPECT_EQ(resolutionX.values[resolutionX.current] + "x" + resolutionY.values[resolutionY.current], "1024x768");
  // The neighbour before the current width shows that the list is in ascending order at this
  // place.
  EXPECT_EQ(resolutionX.values[resolutionX.current - 1], "800");
  zoom = ParseReply(Query(4));
  EXPECT_EQ(zoom.values[zoom.current], "2");
  EXPECT_EQ(Query(5), "3|0|100|1|70|");
  EXPECT_EQ(Query(6), "3|0|100|1|35|");

  resbuf* reply = nullptr;  // the query number may come as a text
  ASSERT_EQ(Invoke(acutBuildList(RTSTR, "kf:capture", RTSHORT, 3, RTSTR, "5", 0), &reply), RTNORM);
  EXPECT_TRUE(reply && reply->restype == RTSTR && std::string(reply->resval.rstring) == "3|0|100|1|70|");
  acutRelRb(reply);
}

}  // namespace
