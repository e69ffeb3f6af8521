#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mfc/afxwin.h"

namespace {

// A top-level window that notes its paints and answers WM_CTLCOLOR by
// filling the control's client area with a colour of the control's id.
class CPaintWatcher : public CWnd {
 public:
  int paints = 0;
  std::vector<int> colouredControls;
  std::vector<WindowModel*> colourTargets;
  CWnd* updateDuringPaint = nullptr;  // a control whose drawing asks for its update again

 protected:
  DECLARE_MESSAGE_MAP()
  void OnPaint() {
    CPaintDC dc(this);
    ++paints;
  }
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT) {
    colouredControls.push_back(control->GetDlgCtrlID());
    colourTargets.push_back(dc->Target());
    CRect client;
    control->GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(control->GetDlgCtrlID(), 0, 0));
    if (control == updateDuringPaint) {
      control->UpdateWindow();
      control->RedrawWindow();
    }
    return nullptr;
  }
};

BEGIN_MESSAGE_MAP(CPaintWatcher, CWnd)
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class Painting : public ::testing::Test {
 protected:
  void SetUp() override {
    top_.rect = CRect(0, 0, 300, 200);
    top_.style = WS_VISIBLE;
    top_.attached = &watcher_;
    RegisterLiveWindow(&top_);
    watcher_.m_hWnd = top_.handle();
    left_ = AddStatic(10, CRect(0, 0, 50, 50));
    right_ = AddStatic(20, CRect(100, 0, 150, 50));
  }
  void TearDown() override {
    AfxPumpPostedMessages();
    watcher_.m_hWnd = nullptr;
    UnregisterLiveWindow(&top_);
  }

  WindowModel* AddStatic(int id, CRect rect, DWORD style = WS_CHILD | WS_VISIBLE) {
    HWND hwnd = CreateWindowEx(0, "Static", "", style, rect.left, rect.top, rect.Width(), rect.Height(), top_.handle(),
                               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    return ModelOf(hwnd);
  }

  static std::shared_ptr<PixelImage> Image(int width, int height) {
    auto image = std::make_shared<PixelImage>();
    image->width = width;
    image->height = height;
    image->pixels.assign(static_cast<size_t>(width) * height, 0xff00ff00u);
    return image;
  }

  WindowModel top_;
  CPaintWatcher watcher_;
  WindowModel* left_ = nullptr;
  WindowModel* right_ = nullptr;
};

TEST_F(Painting, DeviceContextRecordsFillsPalettesAndStretchedImages) {
  CClientDC dc(left_->Wnd());
  CRect box(1, 2, 30, 40);
  dc.FillSolidRect(&box, RGB(1, 2, 3));
  CBrush brush(GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(dc.FillRect(&box, &brush), 1);
  CBrush uncreated;
  EXPECT_EQ(dc.FillRect(&box, &uncreated), 0);

  CPalette palette;
  palette.entries = {RGB(0, 0, 0), RGB(255, 255, 255)};
  EXPECT_EQ(dc.SelectPalette(&palette, TRUE), nullptr);
  EXPECT_EQ(dc.RealizePalette(), 2u);
  EXPECT_EQ(dc.SelectPalette(nullptr, FALSE), &palette);
  EXPECT_EQ(dc.RealizePalette(), 0u);

  auto image = Image(40, 30);
  EXPECT_TRUE(dc.StretchImage(1, 1, 156, 116, image));
  EXPECT_TRUE(dc.StretchImage(0, 0, 10, 10, image, 30, 20, 50, -1));  // beyond the edge: up to it

  const auto& painted = left_->painted;
  ASSERT_EQ(painted.size(), 6u);
  EXPECT_EQ(painted[0].operation, "FillSolidRect");
  EXPECT_EQ(painted[0].rect, box);
  EXPECT_EQ(painted[0].color, RGB(1, 2, 3));
  EXPECT_EQ(painted[1].operation, "FillSolidRect");
  EXPECT_EQ(painted[1].color, GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(painted[2].operation, "SelectPalette");
  EXPECT_EQ(painted[2].x, 2);
  EXPECT_EQ(painted[2].y, 1);
  EXPECT_EQ(painted[3].operation, "RealizePalette");
  EXPECT_EQ(painted[4].operation, "StretchImage");
  EXPECT_EQ(painted[4].rect, CRect(1, 1, 157, 117));
  EXPECT_EQ(painted[4].source, CRect(0, 0, 40, 30));
  EXPECT_EQ(painted[4].image, image);
  EXPECT_EQ(painted[5].source, CRect(30, 20, 40, 30));
}

TEST_F(Painting, StretchOfNothingDrawsNothing) {
  CClientDC dc(left_->Wnd());
  auto image = Image(4, 3);
  struct Case {
    std::shared_ptr<const PixelImage> image;
    int width, height, srcX, srcY, srcWidth, srcHeight;
  } cases[] = {
      {nullptr, 10, 10, 0, 0, -1, -1}, {Image(0, 0), 10, 10, 0, 0, -1, -1}, {image, 0, 10, 0, 0, -1, -1},
      {image, 10, -5, 0, 0, -1, -1},   {image, 10, 10, 4, 0, -1, -1},       {image, 10, 10, -1, 0, -1, -1},
      {image, 10, 10, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(dc.StretchImage(0, 0, c.width, c.height, c.image, c.srcX, c.srcY, c.srcWidth, c.srcHeight));
  }
  EXPECT_TRUE(left_->painted.empty());
  CDC detached;
  EXPECT_FALSE(detached.StretchImage(0, 0, 10, 10, image));
}

TEST_F(Painting, PaintStartsAfreshAndClientDrawingAdds) {
  CDC* client = left_->Wnd()->GetDC();
  CRect box(0, 0, 5, 5);
  client->FillSolidRect(&box, RGB(9, 9, 9));
  EXPECT_EQ(left_->Wnd()->ReleaseDC(client), 1);
  EXPECT_EQ(left_->Wnd()->ReleaseDC(client), 0);  // given back once only
  CClientDC more(left_->Wnd());
  more.FillSolidRect(&box, RGB(8, 8, 8));
  EXPECT_EQ(left_->painted.size(), 2u);
  CPaintDC paint(left_->Wnd());
  EXPECT_TRUE(left_->painted.empty());
}

TEST_F(Painting, RedrawPaintsTheWindowAndTheControlsMeetingTheRectThroughTheirParent) {
  WindowModel* hidden = AddStatic(30, CRect(0, 0, 50, 50), WS_CHILD);
  CRect aroundRight(90, 10, 120, 20);
  EXPECT_TRUE(watcher_.RedrawWindow(&aroundRight, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW));
  EXPECT_EQ(watcher_.paints, 1);
  ASSERT_EQ(watcher_.colouredControls, std::vector<int>{20});
  EXPECT_EQ(watcher_.colourTargets[0], right_);
  ASSERT_EQ(right_->painted.size(), 1u);
  EXPECT_EQ(right_->painted[0].rect, CRect(0, 0, 50, 50));
  EXPECT_EQ(right_->painted[0].color, RGB(20, 0, 0));
  EXPECT_TRUE(left_->painted.empty());

  watcher_.RedrawWindow();
  EXPECT_EQ(watcher_.paints, 2);
  EXPECT_EQ(watcher_.colouredControls, (std::vector<int>{20, 10, 20}));  // the hidden one does not paint
  EXPECT_TRUE(hidden->painted.empty());
  EXPECT_EQ(right_->painted.size(), 1u);  // each paint starts afresh
}

TEST_F(Painting, AnUpdateAskedForDuringAPaintOfTheSameWindowDoesNothing) {
  watcher_.updateDuringPaint = right_->Wnd();
  right_->Wnd()->UpdateWindow();
  EXPECT_EQ(watcher_.colouredControls, std::vector<int>{20});
  watcher_.RedrawWindow();
  EXPECT_EQ(watcher_.colouredControls, (std::vector<int>{20, 10, 20}));
}

TEST_F(Painting, InvalidationPaintsOnceWhenTheQueueIsTaken) {
  AfxPumpPostedMessages();
  watcher_.paints = 0;
  CRect leftOnly(0, 0, 10, 10);
  watcher_.InvalidateRect(&leftOnly);
  watcher_.InvalidateRect(&leftOnly);
  watcher_.RedrawWindow(&leftOnly, nullptr, RDW_INVALIDATE);
  EXPECT_EQ(watcher_.paints, 0);
  AfxPumpPostedMessages();
  EXPECT_EQ(watcher_.paints, 1);
  EXPECT_EQ(watcher_.colouredControls, std::vector<int>{10});
}

TEST_F(Painting, ShowingAControlPaintsIt) {
  WindowModel* later = AddStatic(40, CRect(0, 60, 20, 80), WS_CHILD);
  AfxPumpPostedMessages();
  watcher_.colouredControls.clear();
  later->Wnd()->ShowWindow(SW_SHOW);
  AfxPumpPostedMessages();
  EXPECT_EQ(watcher_.colouredControls, std::vector<int>{40});
  EXPECT_EQ(later->painted.size(), 1u);
}

TEST_F(Painting, ActiveWindowAndScrollBarWidth) {
  left_->Wnd()->SetActiveWindow();
  EXPECT_EQ(watcher_.SetActiveWindow(), left_->Wnd());
  EXPECT_EQ(watcher_.SetActiveWindow(), &watcher_);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
}

}  // namespace
