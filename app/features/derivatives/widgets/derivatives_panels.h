#pragma once

#include "features/derivatives/blocs/derivatives_state.h"
#include "style/color.h"

#include <QFrame>
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace tarvolo {

// The small line without axes under each exchange: evenly spaced points,
// scaled to their own low and high; fewer than two values keep the space.
class MiniSparkline : public QWidget {
 public:
  MiniSparkline(std::vector<double> values, style::Argb color, int height, QWidget *parent = nullptr);
  const std::vector<double> &values() const { return values_; }

 protected:
  void paintEvent(QPaintEvent *) override;

 private:
  std::vector<double> values_;
  style::Argb color_;
};

// Liquidation density by price as horizontal lines, the reference price in white.
class LiquidationStripe : public QWidget {
 public:
  LiquidationStripe(std::vector<DerivativesLiquidationBin> bins, std::optional<double> refPrice, QWidget *parent = nullptr);

 protected:
  void paintEvent(QPaintEvent *) override;

 private:
  std::vector<DerivativesLiquidationBin> bins_;
  std::optional<double> refPrice_;
};

// A panel of the dashboard: a card whose content is laid anew from each state.
class DerivativesPanel : public QFrame {
  Q_OBJECT
 public:
  explicit DerivativesPanel(QWidget *parent = nullptr);
  // Every line of text the panel shows, in order (tests, accessibility).
  QStringList texts() const;

 protected:
  void clear();
  QWidget *addLine(const QString &text, int role = 0);  // 0 body, 1 title, 2 label, 3 hint
  void addBar(double fraction, style::Argb color, style::Argb track, int height);
  void addWidget(QWidget *widget);
  QWidget *body() const { return body_; }

 private:
  QWidget *body_;
  QVBoxLayout *layout_;
};

class ExchangeDominanceBar : public DerivativesPanel {
  Q_OBJECT
 public:
  using DerivativesPanel::DerivativesPanel;
  void setData(const std::vector<DerivativesExchangeSnapshot> &exchanges, const std::optional<QString> &liquidityMode);
};

class FundingOiPanel : public DerivativesPanel {
  Q_OBJECT
 public:
  using DerivativesPanel::DerivativesPanel;
  void setData(const DerivativesSnapshot &snapshot, const DerivativesHistory &history);
};

class SpotPerpDivergencePanel : public DerivativesPanel {
  Q_OBJECT
 public:
  using DerivativesPanel::DerivativesPanel;
  void setData(const DerivativesSnapshot &snapshot, const DerivativesHistory &history);
};

class LiquidityPanel : public DerivativesPanel {
  Q_OBJECT
 public:
  using DerivativesPanel::DerivativesPanel;
  void setData(const DerivativesSnapshot &snapshot, const std::optional<DerivativesMetadata> &metadata);
};

class LiquidationPanel : public DerivativesPanel {
  Q_OBJECT
 public:
  using DerivativesPanel::DerivativesPanel;
  void setData(const std::optional<DerivativesLiquidation> &liquidation, const std::optional<DerivativesCoverage> &coverage,
               const std::optional<DerivativesMetadata> &metadata);
};

}  // namespace tarvolo
