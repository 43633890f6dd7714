#pragma once

#include "widgets/icons/font_awesome_icon.h"
#include "features/shell/container/widgets/sidebar/side_drawer_style.h"

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <optional>

namespace tarvolo {

class TutorialAnchor;

// One row of the sidebar: a flat button at least 44 high with 6 around it.
// Expanded: the icon centred in a 35 by 35 box, the title, and the badge pill
// when there is one. Collapsed: only the box, its icon 3 to the right. It
// shows no selected state. With a tutorial key, the row is the key's widget.
class DrawerMenuItem : public QAbstractButton {
  Q_OBJECT
 public:
  struct Icon {
    FontAwesomeGlyph glyph;
    double size = 14;
    style::ColorRef color = style::ColorRef::ofRole(style::ColorRole::onPrimary);
    double drop = 0;  // logical pixels lower than centred
  };

  DrawerMenuItem(QString title, Icon icon, std::function<void()> onTap, bool isExpanded, TutorialAnchor *tutorialKey,
                 std::optional<QString> badge, QWidget *parent = nullptr);
  ~DrawerMenuItem() override;

  const QString &title() const { return title_; }
  const Icon &icon() const { return icon_; }
  bool isExpanded() const { return expanded_; }
  const std::optional<QString> &badge() const { return badge_; }

  // The pill of the badge, in widget coordinates (empty without one or collapsed).
  QRectF badgeRect() const;
  // The icon's box, in widget coordinates.
  QRectF iconBox() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The hover highlight; the list sets it when it scrolls under a pointer at rest.
  bool isHovered() const { return hovered_; }
  void setHovered(bool hovered);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  QRectF contentRect() const;
  QFont titleFont() const;
  QFont badgeFont() const;

  style::SideDrawer st_ = style::kSideDrawer;
  QString title_;
  Icon icon_;
  std::function<void()> onTap_;
  bool expanded_;
  TutorialAnchor *tutorialKey_ = nullptr;
  std::optional<QString> badge_;
  bool hovered_ = false;
};

}  // namespace tarvolo
