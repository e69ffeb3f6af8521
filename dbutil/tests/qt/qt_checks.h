// What the window-driver tests of the database utilities check in a shown
// dialog: its controls by id, and texts that show whole.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

template <class T>
T* Control(QWidget& window, int id) {
  T* widget = window.findChild<T*>(QString::number(id));
  EXPECT_NE(widget, nullptr) << id;
  return widget;
}

inline QString Shown(QString text) { return text.remove(QLatin1Char('&')); }

// Every visible button and label of the window shows its whole text.
inline void ExpectNoCutText(QWidget& window, const char* view) {
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || button->text().isEmpty()) continue;
    const int needed = button->fontMetrics().horizontalAdvance(Shown(button->text())) +
                       (qobject_cast<QPushButton*>(button) ? 6 : button->iconSize().width() + 4);
    EXPECT_LE(needed, button->width()) << view << ": " << button->text().toStdString();
  }
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty()) continue;
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
        << view << ": " << label->text().toStdString();
  }
}
