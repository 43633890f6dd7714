#pragma once

#include "features/settings/settings_style.h"

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <optional>

namespace tarvolo {

// One row of the settings list, a full-width button: the title, then, at
// the right, the value when it is not empty and a chevron when the row has a
// value at all (even an empty one). A tap anywhere hands the title to `onTap`.
class SettingsCell : public QAbstractButton {
  Q_OBJECT
 public:
  SettingsCell(std::optional<QString> title, std::optional<QString> value, std::function<void(const QString &)> onTap,
               QWidget *parent = nullptr);
  SettingsCell(const style::SettingsScreen &st, std::optional<QString> title, std::optional<QString> value,
               std::function<void(const QString &)> onTap, QWidget *parent = nullptr);

  QString title() const { return title_; }
  std::optional<QString> value() const { return value_; }
  void setValue(std::optional<QString> value);
  bool showsChevron() const { return value_.has_value(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  style::SettingsScreen st_;
  QString title_;
  std::optional<QString> value_;
  bool hover_ = false;
};

}  // namespace tarvolo
