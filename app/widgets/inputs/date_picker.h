#pragma once

#include <QDate>
#include <QString>

#include <functional>

class QCalendarWidget;

namespace tarvolo {

class DialogLayer;

// An in-window date picker: a calendar on the dialog surface over the window
// of `context` (no platform picker, no compositor needed), limited to
// `first` ... `last`. Activating a day calls `onPicked` and closes it;
// Escape or a click outside closes it without a pick. The layer is named
// `objectName`, its calendar `objectName + "-calendar"` unless given.
struct DatePickerOptions {
  QDate selected;
  QDate first;
  QDate last;
  QString objectName = QStringLiteral("date-picker");
  QString calendarName{};
};
DialogLayer *openDatePicker(QWidget *context, const DatePickerOptions &options, std::function<void(QDate)> onPicked);

}  // namespace tarvolo
