// "Pick Camera" with windows: the capture module asks for its image source
// in a file dialog that offers the test card, not at the command line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "arx/host.h"
#include "image/image.h"
#include "capture_fixture.h"
#include "offscreen_windows.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t RED = 0xFFFF0000, WHITE = 0xFFFFFFFF;

class PickCameraWindowTest : public CaptureModuleFixture {
 protected:
  void SetUp() override {
    CaptureModuleFixture::SetUp();
    windows_.emplace();
  }
  void TearDown() override {
    windows_.reset();
    CaptureModuleFixture::TearDown();
  }

  // (kf:capture 2) with `answer` acting on the file dialog once it shows;
  // true when it returned T.
  bool PickCamera(std::function<void(QFileDialog&)> answer) {
    bool asked = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr) << "no file dialog asks for the source";
      asked = true;
      answer(*dialog);
    });
    resbuf* reply = nullptr;
    resbuf* args = acutBuildList(RTSTR, "kf:capture", RTSHORT, 2, 0);
    EXPECT_EQ(acedInvoke(args, &reply), RTNORM);
    acutRelRb(args);
    const bool chosen = reply && reply->restype == RTT;
    acutRelRb(reply);
    EXPECT_TRUE(asked);
    return chosen;
  }

  // The colour of a picture taken now, at (4, 4).
  std::uint32_t CapturedColour() {
    const std::string target = (folder_ / "shot.bmp").string();
    resbuf* value = acutBuildList(RTSTR, target.c_str(), 0);
    acedPutSym("path_image_KGIS", value);
    acutRelRb(value);
    resbuf* reply = nullptr;
    resbuf* args = acutBuildList(RTSTR, "kf:capture", RTSHORT, 1, RTSTR, "64", RTSTR, "48", RTSTR, "1", RTSTR, "1",
                                 RTSTR, "NULL", RTSTR, "NULL", 0);
    EXPECT_EQ(acedInvoke(args, &reply), RTNORM);
    acutRelRb(args);
    acutRelRb(reply);
    CImageFile image;
    EXPECT_TRUE(image.Open(target.c_str()));
    return image.Pixels().pixels[4 * image.Pixels().width + 4];
  }

  static QString NameField(QFileDialog& dialog) { return dialog.findChild<QLineEdit*>("fileNameEdit")->text(); }

  std::optional<OffscreenWindows> windows_;
};

TEST_F(PickCameraWindowTest, TheSourceIsAnImageFileOrTheTestCardChosenInAFileDialog) {
  const std::string red = (folder_ / "red.png").string();
  {
    CImageFile image;
    image.SetPixels(PixelImage{8, 8, std::vector<std::uint32_t>(64, RED)});
    ASSERT_TRUE(image.SaveAs(red.c_str()));
  }
  EXPECT_TRUE(PickCamera([&](QFileDialog& dialog) {
    EXPECT_TRUE(dialog.windowTitle().contains("test card")) << dialog.windowTitle().toStdString();
    EXPECT_EQ(NameField(dialog), "test card");  // the current source, offered as the answer
    dialog.selectFile(QString::fromStdString(red));
    static_cast<QDialog&>(dialog).accept();
  }));
  EXPECT_EQ(CapturedColour(), RED);

  EXPECT_TRUE(PickCamera([&](QFileDialog& dialog) {
    EXPECT_EQ(NameField(dialog), "red.png");
    EXPECT_EQ(fs::path(dialog.directory().absolutePath().toStdString()), folder_);
    dialog.selectFile(QStringLiteral("test card"));
    static_cast<QDialog&>(dialog).accept();
  }));
  EXPECT_EQ(CapturedColour(), WHITE);  // the test card's first bar

  // Cancel keeps the source; nothing was asked at the command line.
  EXPECT_FALSE(PickCamera([](QFileDialog& dialog) { dialog.reject(); }));
  EXPECT_EQ(CapturedColour(), WHITE);
  EXPECT_TRUE(input_.Prompts().empty());
}

}  // namespace
