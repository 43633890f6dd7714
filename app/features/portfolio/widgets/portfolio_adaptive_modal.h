#pragma once

#include "style/style_types.h"
#include "widgets/dialogs/dialog_layer.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace tarvolo {

enum class PortfolioAdaptiveModalPresentation { dialog, fullScreen };

enum class PortfolioModalPlatform { linuxDesktop, macos, windows, android, ios };

// Desktop platforms: always the dialog. Elsewhere the full-screen page below
// a width of 720 or a shorter side of 600.
PortfolioAdaptiveModalPresentation resolvePortfolioModalPresentation(PortfolioModalPlatform platform, QSize screen);

// The theme's on-surface colour at `alpha`: the dialog frame's border and the
// shared card's default border.
style::Argb portfolioBorderColor(const QWidget *context, double alpha = 0.18);

// The frame of a portfolio editing window: the header (a row of the caller's,
// or the title), the body in a scroll view that takes at most the height left
// over, and the action area; 24 apart.
class PortfolioAdaptiveModalScaffold : public QWidget {
  Q_OBJECT
 public:
  struct Parts {
    QString title{};
    PortfolioAdaptiveModalPresentation presentation = PortfolioAdaptiveModalPresentation::dialog;
    QWidget *header = nullptr;  // none: the title
    QWidget *body = nullptr;
    QWidget *actions = nullptr;
    style::Insets dialogInsets = style::Insets::only(28, 20, 28, 24);
  };
  explicit PortfolioAdaptiveModalScaffold(Parts parts, QWidget *parent = nullptr);

  QScrollArea *bodyScroll() const { return scroll_; }
  QWidget *titleLabel() const { return title_; }
  // The height that shows the whole body at `width`.
  int naturalHeight(int width) const;

 private:
  QWidget *header_ = nullptr;
  QWidget *actions_ = nullptr;
  style::Insets insets_;
  QScrollArea *scroll_ = nullptr;
  QWidget *title_ = nullptr;
};

// The window a portfolio editor opens in: a card in a layer of the app's
// window, at most `maxWidth` wide (`wideMaxWidth` in a window of 1200 or
// more) and 0.9 of its height. Escape, a click beside the card and close()
// do nothing while `canClose` says no.
class PortfolioAdaptiveModal : public DialogLayer {
  Q_OBJECT
 public:
  PortfolioAdaptiveModal(QWidget *context, int maxWidth = 840, int wideMaxWidth = 920);

  void setContent(QWidget *content);
  QWidget *content() const { return content_; }
  void setCanClose(std::function<bool()> canClose) { canClose_ = std::move(canClose); }
  bool canClose() const { return !canClose_ || canClose_(); }
  PortfolioAdaptiveModalPresentation presentation() const { return PortfolioAdaptiveModalPresentation::dialog; }
  int widthLimit() const;

 public Q_SLOTS:
  void reject() override;

 protected:
  QRect cardGeometry(const QRect &area) const override;

 private:
  int maxWidth_;
  int wideMaxWidth_;
  QWidget *content_ = nullptr;
  std::function<bool()> canClose_;
};

}  // namespace tarvolo
