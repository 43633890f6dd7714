#pragma once

#include <QWidget>

namespace tarvolo {

// The legal notice the trading screens show: "Legal Notice" over the text,
// the text dimmed.
class LegalText : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char kTitle[] = "Legal Notice";
  static const char *const kText;
  explicit LegalText(QWidget *parent = nullptr);
};

}  // namespace tarvolo
