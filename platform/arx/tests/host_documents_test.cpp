/*
 * Checks how documents are made, switched, closed, saved and opened, and that the current drawing
 * follows the current document. The fixture gives each test a folder for its files and removes it
 * afterwards. The state is read both from the host's own functions and from the document manager
 * and system variables that modules use, since the two views have to agree. A failed open must
 * leave the document list and the current document as they were.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "arx/database.h"
#include "host_test_support.h"

using arx_test::HostTest;

namespace fs = std::filesystem;

namespace {

class Documents : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    folder = fs::temp_directory_path() / ("arx_documents_" + std::to_string(getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override {
    // The base teardown comes first, so the files still exist while the host is being put away.
    HostTest::TearDown();
    fs::remove_all(folder);
  }

  // Gives a system variable as text, for example "1" for DWGTITLED, or "error" if it cannot be
  // read. Anything but a string is read as a short integer, so it does not suit variables that
  // hold reals or points. The returned string is the caller's to free, after copying.
  static std::string Text(const char* variable) {
    resbuf value{};
    if (acedGetVar(variable, &value) != RTNORM) return "error";
    std::string text = value.restype == RTSTR ? value.resval.rstring : std::to_string(value.resval.rint);
    if (value.restype == RTSTR) acad_free(value.resval.rstring);
    return text;
  }

  static int EntityCount() {
    int count = 0;
    ads_name entity{0, 0}, next;
    for (int status = acdbEntNext(nullptr, next); status == RTNORM; status = acdbEntNext(entity, next)) {
      ++count;
      // ads_name is an array and cannot be assigned, so its two halves are copied one by one to
      // make this entity the start of the next step.
      entity[0] = next[0];
      entity[1] = next[1];
    }
    return count;
  }

  fs::path folder;
};

TEST_F(Documents, EachDocumentIsCurrentWithItsOwnDrawing) {
  arx::Document* first = arx::NewDocument();
  EXPECT_EQ(arx::CurrentDocument(), first);
  EXPECT_EQ(arx::CurrentDatabase(), arx::DocumentDatabase(first));
  EXPECT_TRUE(arx::DocumentPath(first).empty());
  arx::Document* second = arx::NewDocument();
  EXPECT_NE(arx::DocumentName(first), arx::DocumentName(second));
  EXPECT_EQ(arx::CurrentDatabase(), arx::DocumentDatabase(second));
  EXPECT_EQ(arx::OpenDocuments(), (std::vector<arx::Document*>{first, second}));

  arx::ActivateDocument(first);
  EXPECT_EQ(arx::CurrentDatabase(), arx::DocumentDatabase(first));
  AcApDocument* current = acDocManagerPtr()->curDocument();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->database(), arx::DocumentDatabase(first));
  EXPECT_EQ(std::string(current->fileName()), arx::DocumentName(first));
  EXPECT_EQ(acDocManagerPtr()->documentCount(), 2);
  arx::CloseDocument(first);
  EXPECT_EQ(arx::CurrentDocument(), second);
  // `first` is a closed document from here on; activating it has to change nothing, and asking for
  // its database gives null.
  arx::ActivateDocument(first);
  EXPECT_EQ(arx::CurrentDocument(), second) << "a closed document cannot be made current";
  EXPECT_EQ(arx::DocumentDatabase(first), nullptr);
  arx::CloseDocument(second);
  EXPECT_EQ(arx::CurrentDocument(), nullptr);
  EXPECT_EQ(arx::CurrentDatabase(), nullptr);
  EXPECT_EQ(acDocManagerPtr()->curDocument(), nullptr);
}

TEST_F(Documents, SaveAndOpenKeepTheDrawingAndNameIt) {
  arx::NewDocument();
  ads_point centre{5, 5, 0};
  // RTDXF0 stands for group code 0 because a plain 0 would end the list at once. The other codes
  // are 8 for the layer, 10 for the centre and 40 for the radius.
  arx_test::Resbuf circle(acutBuildList(RTDXF0, "CIRCLE", 8, "0", 10, centre, 40, 2.0, 0));
  ASSERT_EQ(acdbEntMake(circle.get()), RTNORM);
  std::string path = (folder / "site.dxf").string();
  std::string error;
  ASSERT_TRUE(arx::SaveDocument(arx::CurrentDocument(), path, &error)) << error;
  EXPECT_EQ(arx::DocumentPath(arx::CurrentDocument()), path);
  // Saving gives the drawing its file name, so the path is now split between the two variables,
  // with the slash kept at the end of the folder.
  EXPECT_EQ(Text("DWGNAME"), "site.dxf");
  EXPECT_EQ(Text("DWGPREFIX"), folder.string() + "/");
  EXPECT_EQ(Text("DWGTITLED"), "1");
  EXPECT_EQ(std::string(acDocManagerPtr()->curDocument()->fileName()), path);

  std::string loadError;
  // The module is loaded before the drawing is opened, so the check on "tm:echo" below can show
  // that the open reached it.
  ASSERT_TRUE(arx::LoadModule(arx_test::TestModule("echo.arx"), &loadError)) << loadError;
  arx::Document* opened = arx::OpenDocument(path, &error);
  ASSERT_NE(opened, nullptr) << error;
  EXPECT_EQ(arx::CurrentDocument(), opened);
  EXPECT_EQ(EntityCount(), 1);
  EXPECT_TRUE(arx::IsModuleFunction("tm:echo")) << "the module was told of the opened drawing";
}

TEST_F(Documents, FailedOpenAddsNoDocument) {
  arx::Document* current = arx::NewDocument();
  std::string error;
  EXPECT_EQ(arx::OpenDocument((folder / "missing.dxf").string(), &error), nullptr);
  EXPECT_NE(error.find("missing.dxf"), std::string::npos) << error;
  // The X of the circle's centre is not a number, so reading fails inside the file and not at
  // opening it. The unnamed stream closes at the end of the statement, so the text is on disk
  // before OpenDocument reads it.
  std::ofstream(folder / "bad.dxf") << "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n10\nnot a number\n";
  EXPECT_EQ(arx::OpenDocument((folder / "bad.dxf").string(), &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(arx::OpenDocuments(), std::vector<arx::Document*>{current});
  EXPECT_EQ(arx::CurrentDocument(), current);
  EXPECT_FALSE(arx::SaveDocument(nullptr, (folder / "x.dxf").string(), &error));
}

}  // namespace
