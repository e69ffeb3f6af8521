// What the pictures of tile dialogs in the window driver are checked for:
// the tiles' controls, each text whole inside its control, the controls
// inside the window and apart, and the pixels of one control.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <string>
#include <vector>

#include "dialog_window.h"

namespace tile_shots {

// The pointer is borrowed from the window and is good only as long as the window lives.
struct Widget {
  QWidget* widget = nullptr;
  int id = 0;
};

// Takes the visible direct children of the client widget that carry the driver's index property,
// so inner parts such as a list's viewport are left out. The id is read from the object name.
// Without a client the result is empty and a loop over it checks nothing, so a test should first
// check the count.
inline std::vector<Widget> ControlsOf(QWidget& window) {
  std::vector<Widget> controls;
  QWidget* client = window.findChild<QWidget*>(QStringLiteral("client"));
  if (!client) return controls;
  for (QWidget* widget : client->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (widget->property(ui::qt::CONTROL_INDEX_PROPERTY).isValid() && widget->isVisible()) {
      controls.push_back({widget, widget->objectName().toInt()});
    }
  }
  return controls;
}

// The room a control leaves its text, by the style's own measures.
inline int TextRoom(QWidget& widget) {
  QStyle* style = widget.style();
  // The label gets what the indicator and its spacing leave: a box 120 wide with an indicator of
  // 13 and a spacing of 6 has 101 pixels for text.
  if (auto* box = qobject_cast<QCheckBox*>(&widget)) {
    return box->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) -
           style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
  }
  if (auto* button = qobject_cast<QPushButton*>(&widget)) {
    return button->width() - 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) / 2;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(&widget)) return edit->contentsRect().width();
  return widget.width();
}

inline QString ShownText(QWidget& widget) {
  if (auto* label = qobject_cast<QLabel*>(&widget)) return label->text();
  // The ampersand marks the Alt key and is not drawn, so "&Handles as keys" is measured as
  // "Handles as keys". The text is a copy, and the button itself keeps its mark.
  if (auto* button = qobject_cast<QAbstractButton*>(&widget)) return button->text().remove(QLatin1Char('&'));
  if (auto* edit = qobject_cast<QLineEdit*>(&widget)) return edit->text();
  if (auto* box = qobject_cast<QGroupBox*>(&widget)) return box->title();
  // Lists end up here with an empty text, and ExpectNoCutText then measures their rows one by one.
  return QString();
}

inline void ExpectNoCutText(QWidget& window, const std::string& what) {
  for (const Widget& control : ControlsOf(window)) {
    QWidget& widget = *control.widget;
    const QFontMetrics metrics(widget.font());
    const QString text = ShownText(widget);
    const std::string name = what + ", control " + std::to_string(control.id) + " \"" + text.toStdString() + "\"";
    if (!text.isEmpty()) {
      EXPECT_LE(metrics.horizontalAdvance(text), TextRoom(widget)) << name << " is cut on the right";
      // A group box is measured across only, since its height belongs to the frame and not to a
      // line of text.
      if (!qobject_cast<QGroupBox*>(&widget)) {
        EXPECT_LE(metrics.height(), widget.height()) << name << " is cut below";
      }
    }
    // Runs for an empty edit too, because text typed later needs the same height.
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
      EXPECT_LE(metrics.height(), edit->contentsRect().height()) << name << ": the edit's text is cut";
    }
    if (auto* list = qobject_cast<QListWidget*>(&widget)) {
      for (int row = 0; row < list->count(); ++row) {
        const QRect item = list->visualItemRect(list->item(row));
        EXPECT_LE(metrics.horizontalAdvance(list->item(row)->text()), list->viewport()->width())
            << name << " row " << row;
        // Each row must fit the width, but only the first three must be in view at once, since
        // later rows may need scrolling.
        if (row < 3) {
          EXPECT_TRUE(list->viewport()->rect().contains(item)) << name << " row " << row << " is not shown whole";
        }
      }
    }
  }
}

// Control geometry is relative to the client, so it can be compared directly with the client's own
// rect. Each pair is looked at once because j starts after i.
inline void ExpectControlsApartInside(QWidget& window, const std::string& what) {
  QWidget* client = window.findChild<QWidget*>(QStringLiteral("client"));
  // A failed ASSERT leaves only this function, and the calling test goes on.
  ASSERT_NE(client, nullptr);
  const std::vector<Widget> controls = ControlsOf(window);
  for (size_t i = 0; i < controls.size(); ++i) {
    const QRect rect = controls[i].widget->geometry();
    EXPECT_TRUE(client->rect().contains(rect)) << what << ", control " << controls[i].id << " lies outside the window";
    // Skipped after the inside check, so a frame may overlap its controls but must still lie
    // within the client.
    if (qobject_cast<QGroupBox*>(controls[i].widget)) continue;  // a frame holds its controls
    for (size_t j = i + 1; j < controls.size(); ++j) {
      if (qobject_cast<QGroupBox*>(controls[j].widget)) continue;
      // Controls that merely touch pass: one covering pixels 0 to 9 does not intersect one that
      // starts at 10.
      EXPECT_FALSE(rect.intersects(controls[j].widget->geometry()))
          << what << ": controls " << controls[i].id << " and " << controls[j].id << " overlap";
    }
  }
}

// Gives null for a hidden control as well as for an unknown id, so callers must check before they
// use it.
inline QWidget* WidgetOf(QWidget& window, int id) {
  for (const Widget& control : ControlsOf(window)) {
    if (control.id == id) return control.widget;
  }
  return nullptr;
}

// The pixels of one control in a picture of the window.
inline QImage Region(const QImage& picture, QWidget& window, QWidget& control) {
  // The control's own position is relative to the client, so it is mapped to the window that was
  // photographed. The picture is in device pixels: at a ratio of 2, a control at (10, 20) sized 60
  // by 19 is cut out at (20, 40), 120 by 38.
  const QPoint origin = control.mapTo(&window, QPoint(0, 0));
  return picture.copy(QRect(origin * picture.devicePixelRatio(), control.size() * picture.devicePixelRatio()));
}

}  // namespace tile_shots
