/*
 * Builds a dialog layer around a calendar, opens it and returns it while it is still open, the
 * picked day arriving later through the callback.
 */
#include "widgets/inputs/date_picker.h"

#include "widgets/dialogs/dialog_layer.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

namespace tarvolo {

DialogLayer *openDatePicker(QWidget *context, const DatePickerOptions &options, std::function<void(QDate)> onPicked) {
  auto *picker = new DialogLayer(context, true);
  picker->setObjectName(options.objectName);
  auto *calendar = new QCalendarWidget(picker->card());
  calendar->setObjectName(options.calendarName.isEmpty() ? options.objectName + QStringLiteral("-calendar") : options.calendarName);
  // Needs both ends; with only one valid date the calendar keeps its default range.
  if (options.first.isValid() && options.last.isValid()) calendar->setDateRange(options.first, options.last);
  if (options.selected.isValid()) calendar->setSelectedDate(options.selected);
  picker->cardLayout()->addWidget(calendar);
  // The callback runs before the layer is accepted, and an empty one just closes it.
  QObject::connect(calendar, &QCalendarWidget::activated, picker, [picker, onPicked = std::move(onPicked)](QDate day) {
    if (onPicked) onPicked(day);
    picker->accept();
  });
  picker->open();
  return picker;
}

}  // namespace tarvolo
