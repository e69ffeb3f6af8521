// The two "Create GIS Links" tile dialogs of the links from text labels in
// the window driver, off-screen: each photographed with real lists, every
// text whole, every control inside the window and apart, the focus visible.
#include <gtest/gtest.h>

#include <QPointer>
#include <filesystem>
#include <functional>

#include "links/text_link_dialogs.h"
#include "text_links_fixture.h"
#include "tile_shots.h"
#include "ui/qt_driver.h"

namespace {

using namespace tile_shots;
using namespace text_link_ids;
namespace fs = std::filesystem;

class TextLinkDialogsQtTest : public TextLinksFixture {
 protected:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TextLinksFixture::SetUp();
    ASSERT_EQ(ui::WindowSystemUnavailable(), "");
    qtDriver_ = std::make_unique<ui::QtDriver>();
    qtScope_ = std::make_unique<CUiDriverScope>(*qtDriver_);
    qtDriver_->SetShownHook([this](QWidget& window, CDialog&) { shown_ = &window; });
    g_linkTableFields = {"TABLE.PARCELS", "FIELD.OWNER_SURNAME", "FIELD.PARCEL_NUMBER", "TABLE.ROAD_CENTRELINES",
                         "FIELD.STREET_NAME"};
    MakeLayer("PARCEL_BOUNDARIES", false, false);
  }
  void TearDown() override {
    qtScope_.reset();
    qtDriver_.reset();
    TextLinksFixture::TearDown();
  }

  // A turn of the dialog brings its window up to date first.
  QImage Picture(CTileDlg& dialog) {
    dialog.StartDialog();
    return shown_->grab().toImage();
  }

  // Shows the dialog, checks and saves its picture, and checks that moving
  // the focus from `first` to `second` changes how both look.
  void CheckDialog(const std::function<void(CTileDlg&)>& build, const char* name, const char* first, int firstId,
                   const char* second, int secondId) {
    CTileDlg dialog;
    build(dialog);
    dialog.StartDialog();
    ASSERT_TRUE(shown_) << name;
    EXPECT_EQ(shown_->windowTitle().toStdString(), "Create GIS Links");
    ExpectNoCutText(*shown_, name);
    ExpectControlsApartInside(*shown_, name);
    dialog.SetTileFocus(first);
    const QImage firstFocused = Picture(dialog);
    const fs::path shots(GEOATT_SHOT_DIR);
    fs::create_directories(shots);
    EXPECT_TRUE(firstFocused.save(QString::fromStdString((shots / (std::string(name) + ".png")).string())));
    dialog.SetTileFocus(second);
    const QImage secondFocused = Picture(dialog);
    for (int id : {firstId, secondId}) {
      QWidget* control = WidgetOf(*shown_, id);
      ASSERT_NE(control, nullptr) << name << " " << id;
      EXPECT_NE(Region(firstFocused, *shown_, *control), Region(secondFocused, *shown_, *control))
          << name << ": the focus does not show on " << id;
    }
    dialog.running = false;
  }

  std::unique_ptr<ui::QtDriver> qtDriver_;
  std::unique_ptr<CUiDriverScope> qtScope_;
  QPointer<QWidget> shown_;
};

TEST_F(TextLinkDialogsQtTest, TheHandleKeyDialogShowsWholeWithTheFocusVisible) {
  CheckDialog(BuildHandleKeyDialog, "text_links_handle_key", "list2", FIELDS, "ok", HANDLE_OK);
}

TEST_F(TextLinkDialogsQtTest, TheTextKeyDialogShowsWholeWithTheFocusVisible) {
  CheckDialog(
      [](CTileDlg& dialog) {
        BuildTextKeyDialog(dialog);
        dialog.SetTileValue("is_duplicate", "1");
        OnDuplicateToggle(dialog, "is_duplicate", 0);  // the layer tiles as a person uses them
      },
      "text_links_text_key", "edit1", LAYER_EDIT, "is_duplicate", CREATE_NEW);
}

}  // namespace
