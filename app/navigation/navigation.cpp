#include "navigation/navigation.h"

#include <QDebug>

namespace tarvolo {

namespace {

// Used before the router exists: every navigation is dropped with a warning.
class InertNavigation final : public Navigation {
 public:
  void go(const QString &location, const QVariant &) override { drop(location); }
  void goNamed(const QString &name, const QVariantMap &, const QVariantMap &, const QVariant &) override {
    drop(name);
  }
  // Completes without suspending; the invalid QVariant looks to the awaiting caller like a page
  // closed without a result.
  QCoro::Task<QVariant> push(const QString &location, const QVariant &) override {
    drop(location);
    co_return QVariant();
  }
  QCoro::Task<QVariant> pushNamed(const QString &name, const QVariantMap &, const QVariantMap &,
                                  const QVariant &) override {
    drop(name);
    co_return QVariant();
  }
  void pop(const QVariant &) override {}
  bool canPop() const override { return false; }
  QString currentLocation() const override { return {}; }
  bool isReady() const override { return false; }

 private:
  static void drop(const QString &where);
};

void InertNavigation::drop(const QString &where) {
  qWarning().noquote() << "Navigation to" << where << "dropped: no router is installed";
}

Navigation *installedNavigation = nullptr;

}  // namespace

Navigation &Navigation::current() {
  static InertNavigation inert;
  return installedNavigation ? *installedNavigation : inert;
}

void Navigation::install(Navigation *navigation) { installedNavigation = navigation; }

bool Navigation::isInstalled() { return installedNavigation != nullptr; }

}  // namespace tarvolo
