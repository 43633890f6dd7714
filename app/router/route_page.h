#pragma once

#include "router/route_state.h"

#include <QString>
#include <QVariant>
#include <QWidget>

class QStackedLayout;

namespace tarvolo {

// One page of a navigator: the screen of a route with the page's settings
// (key, name, arguments) and the route state it was built for. A page that
// the router has taken off its stack is unmounted at once, although the
// widget itself goes only on a later turn of the event loop; work that
// outlives its screen asks `isMounted` before touching the screen again.
class RoutePage : public QWidget {
  Q_OBJECT
 public:
  RoutePage(RouteState state, QString name, QVariant arguments, QWidget *parent = nullptr);

  const RouteState &state() const { return state_; }
  const QString &key() const { return state_.pageKey; }
  const QString &name() const { return name_; }
  // The extra value of a wrapped route; the path and query parameters of a plain one.
  const QVariant &arguments() const { return arguments_; }

  QWidget *content() const { return content_; }
  void setContent(QWidget *content);

  bool isMounted() const { return mounted_; }
  void unmount();

  // The page that holds `widget`, or nullptr outside any page.
  static RoutePage *of(const QWidget *widget);
  // False once any page around `widget` was taken off its stack, or when
  // `widget` is null; true for a widget outside any page.
  static bool isMounted(const QWidget *widget);

 Q_SIGNALS:
  void unmountedChanged();

 private:
  RouteState state_;
  QString name_;
  QVariant arguments_;
  QWidget *content_ = nullptr;
  bool mounted_ = true;
};

// A navigator's view: its pages stacked, the topmost shown.
class PageStackView : public QWidget {
  Q_OBJECT
 public:
  explicit PageStackView(QWidget *parent = nullptr);

  void addPage(RoutePage *page);
  // Unmounts the page, takes it off and deletes it on a later turn of the loop.
  void removePage(RoutePage *page);
  void showPage(QWidget *page);
  QWidget *currentPage() const;

 private:
  QStackedLayout *stack_ = nullptr;
};

}  // namespace tarvolo
