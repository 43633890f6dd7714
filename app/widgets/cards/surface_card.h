#pragma once

#include "widgets/cards/surface_card_style.h"
#include "themes/app_theme.h"

#include <QWidget>

#include <optional>

namespace tarvolo {

struct AppTheme;

// The shared card: its child inside `padding` on the card decoration with
// its border shown. The fill is the given gradient, else the background
// colour, else the default surface gradient (top to bottom, the theme's
// on-primary colour at alpha 0.05 to its on-surface colour at alpha 0.1).
class SurfaceCard : public QWidget {
  Q_OBJECT
 public:
  struct Look {
    std::optional<style::Insets> padding;  // none: 16 on every side
    std::optional<double> borderRadius;    // none: 15
    std::optional<style::LinearGradient> gradient;
    std::optional<style::Argb> backgroundColor;
    std::optional<style::Argb> borderColor;
  };

  explicit SurfaceCard(QWidget *child, Look look = {}, QWidget *parent = nullptr);
  SurfaceCard(const style::SurfaceCard &st, QWidget *child, Look look, QWidget *parent = nullptr);

  QWidget *child() const { return child_; }
  // Replaces the child (the previous one is deleted).
  void setChild(QWidget *child);
  const Look &look() const { return look_; }
  void setLook(const Look &look);

  // The box decoration that cards use, under the theme of `context`. The
  // market home cards paint it themselves.
  static style::BoxDecoration decoration(const QWidget *context, std::optional<style::Argb> backgroundColor = std::nullopt,
                                         std::optional<style::Argb> borderColor = std::nullopt,
                                         double borderRadius = style::kSurfaceCard.radius,
                                         std::optional<style::LinearGradient> gradient = std::nullopt,
                                         bool showBorder = false);
  static style::BoxDecoration decoration(const style::SurfaceCard &st, const AppTheme &theme,
                                         std::optional<style::Argb> backgroundColor,
                                         std::optional<style::Argb> borderColor, double borderRadius,
                                         std::optional<style::LinearGradient> gradient, bool showBorder);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void applyPadding();

  style::SurfaceCard st_;
  QWidget *child_ = nullptr;
  Look look_;
};

}  // namespace tarvolo
