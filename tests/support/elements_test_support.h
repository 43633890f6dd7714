#pragma once

#include "style/color.h"
#include "themes/app_theme_dark.h"
#include "themes/app_theme_light.h"
#include "themes/apply_theme.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarvolo::testing {

inline int channelGap(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// `top` at its own alpha over the opaque `under`.
inline QRgb blendOver(style::Argb top, QRgb under) {
  const double a = top.alpha() / 255.0;
  auto mix = [a](int t, int u) { return int(std::lround(t * a + u * (1 - a))); };
  return qRgb(mix(top.red(), qRed(under)), mix(top.green(), qGreen(under)), mix(top.blue(), qBlue(under)));
}

inline QRgb rgbOf(style::Argb c) { return qRgb(c.red(), c.green(), c.blue()); }

// Hosts one widget in a shown window pinned to a theme and renders it.
class ElementsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { applyTheme(*qApp, AppThemeDark::theme()); }

  // Shows `w` alone in a host of `size` under `theme`.
  QWidget *host(QWidget *w, const AppTheme &theme, QSize size) {
    host_ = std::make_unique<QWidget>();
    applyTheme(*host_, theme);
    host_->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(host_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(w);
    layout->addStretch(1);
    host_->resize(size);
    host_->show();
    QTest::qWait(0);
    return host_.get();
  }

  // The widget's rendering without hover effects.
  static QImage grab(QWidget *w) {
    w->setAttribute(Qt::WA_UnderMouse, false);
    for (QWidget *child : w->findChildren<QWidget *>()) child->setAttribute(Qt::WA_UnderMouse, false);
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  QRgb pageColor() const { return host_->grab(QRect(0, host_->height() - 2, 1, 1)).toImage().pixel(0, 0); }

  std::unique_ptr<QWidget> host_;
};

}  // namespace tarvolo::testing
