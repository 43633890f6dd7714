#pragma once

#include "router/router_pages_style.h"

#include <QString>
#include <QVariantMap>
#include <QWidget>

class QLabel;

namespace tarvolo {

class CustomAppBarWidget;

// Stands in for the screen of a route that is not built yet: it names the
// route and lists the inputs the screen would be given, under a top bar with
// a back arrow when there is a page to go back to.
class PlaceholderPage : public QWidget {
  Q_OBJECT
 public:
  PlaceholderPage(QString routeName, QVariantMap inputs, bool showBackButton, QWidget *parent = nullptr);

  const QString &routeName() const { return routeName_; }
  const QVariantMap &inputs() const { return inputs_; }
  CustomAppBarWidget *appBar() const { return appBar_; }

  static constexpr const char kNotBuiltText[] = "This screen is not built yet.";

 protected:
  void changeEvent(QEvent *event) override;

 private:
  void applyStyles();

  style::RouterPage st_ = style::kRouterPage;
  QString routeName_;
  QVariantMap inputs_;
  CustomAppBarWidget *appBar_ = nullptr;
  QLabel *title_ = nullptr;
  QLabel *text_ = nullptr;
  QLabel *details_ = nullptr;
  bool styling_ = false;
};

}  // namespace tarvolo
