#pragma once

#include "style/style_types.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace tarvolo {

// A figure box: the label in the small label style above the value, on a tint
// of the accent colour (a neutral faint box without one); the value in the
// value colour, else the accent colour, else the text colour.
class PortfolioMetricCard : public QWidget {
  Q_OBJECT
 public:
  PortfolioMetricCard(const QString &label, const QString &value, std::optional<style::Argb> accentColor = std::nullopt,
                      std::optional<style::Argb> valueColor = std::nullopt, QWidget *parent = nullptr);
  void setValue(const QString &value, std::optional<style::Argb> valueColor = std::nullopt);
  QString value() const;
  QLabel *valueLabel() const { return value_; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  std::optional<style::Argb> accent_;
  QLabel *label_ = nullptr;
  QLabel *value_ = nullptr;
};

}  // namespace tarvolo
