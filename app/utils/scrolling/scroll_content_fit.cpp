#include "utils/scrolling/scroll_content_fit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>

namespace tarvolo {

namespace {

class ScrollContentFit : public QObject {
 public:
  ScrollContentFit(QScrollArea *area, QWidget *content) : QObject(area), area_(area), content_(content) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    // Plain object pointers: the filter also sees the events sent while the
    // scroll area is being destroyed, when it is no scroll area any more.
    if (area_ && content_ && watched == content_.data() &&
        (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
      QCoreApplication::postEvent(area_.data(), new QEvent(QEvent::LayoutRequest));
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QObject> area_;
  QPointer<QObject> content_;
};

}  // namespace

void followContentSize(QScrollArea *area) {
  if (!area || !area->widget()) return;
  area->widget()->installEventFilter(new ScrollContentFit(area, area->widget()));
}

}  // namespace tarvolo
