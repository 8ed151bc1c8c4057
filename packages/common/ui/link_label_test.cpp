/*
 * Sends enter and leave events straight to a label and checks its style sheet and cursor, then
 * checks the mask of a rounded panel.
 */
#include "packages/common/ui/link_label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>

#include "platform/ui/test_application.h"

namespace packages::ui {
namespace {

TEST(LinkLabel, EnteringAndLeavingTogglesTheLinkLookAndKeepsTheOwnStyle) {
  platform::ui::TestApplication();
  QLabel label("Clientes");
  label.setStyleSheet("font-weight: bold;");
  LigaLink(&label);
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(&label, &enter);
  EXPECT_TRUE(label.styleSheet().contains("underline"));
  EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&label, &leave);
  EXPECT_EQ(label.styleSheet(), "font-weight: bold;");

  // Ellipses of 10 by 10 give corner radii of 5, so the pixel at (0, 0) falls outside the mask and
  // the centre (50, 20) inside.
  QWidget painel;
  painel.resize(100, 40);
  ArredondarBordas(&painel, 10, 10);
  EXPECT_FALSE(painel.mask().isEmpty());
  EXPECT_FALSE(painel.mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(painel.mask().contains(QPoint(50, 20)));
}

}  // namespace
}  // namespace packages::ui
