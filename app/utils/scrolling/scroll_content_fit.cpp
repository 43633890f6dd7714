#include "utils/scrolling/scroll_content_fit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>

namespace tarvolo {

namespace {

class ScrollContentFit : public QObject {
 public:
  explicit ScrollContentFit(QScrollArea *area) : QObject(area), area_(area) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (area_ && watched == area_->widget() && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
      QCoreApplication::postEvent(area_, new QEvent(QEvent::LayoutRequest));
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QScrollArea> area_;
};

}  // namespace

void followContentSize(QScrollArea *area) {
  if (!area || !area->widget()) return;
  area->widget()->installEventFilter(new ScrollContentFit(area));
}

}  // namespace tarvolo
