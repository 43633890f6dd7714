#pragma once

#include "widgets/social/social_styles.h"
#include "themes/app_theme.h"
#include "models/social/user_post_model.h"
#include "widgets/icons/glyph_icon.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace tarvolo {

class NetworkImageView;

// The post's card: rounded, a thin border and a faint vertical gradient.
class FeedCellContainer : public QWidget {
  Q_OBJECT
 public:
  FeedCellContainer(const style::FeedPostCell &st, QWidget *child, QWidget *parent = nullptr);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  style::FeedPostCell st_;
};

// The author with the post's age, and the "more" menu with "Delete" on one's own posts.
class FeedCellUserSection : public QWidget {
  Q_OBJECT
 public:
  FeedCellUserSection(const style::FeedPostCell &st, std::optional<User> user, QDateTime createdAt, bool showMenu,
                      std::function<void()> onTap, std::function<void()> onDelete, QWidget *parent = nullptr);

  QToolButton *menuButton() const { return menu_; }
  QLabel *nameLabel() const { return name_; }
  QLabel *captionLabel() const { return caption_; }
  // Runs the menu's "Delete" entry (the menu itself is modal).
  void chooseDelete();
  // What a click on the section does (a painted row's tap).
  void tap() const {
    if (onTap_) onTap_();
  }

 protected:
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  std::function<void()> onTap_;
  std::function<void()> onDelete_;
  QToolButton *menu_ = nullptr;
  QLabel *name_ = nullptr;
  QLabel *caption_ = nullptr;
};

// The highlighted text and up to four images.
class FeedCellPostSection : public QWidget {
  Q_OBJECT
 public:
  FeedCellPostSection(const style::FeedPostCell &st, const QString &content, const QStringList &imageUrls,
                      QWidget *parent = nullptr);

  QLabel *textLabel() const { return text_; }
  QList<NetworkImageView *> images() const { return images_; }
  QLabel *moreOverlay() const { return more_; }
  // The rich text of the pieces, with every highlight as a link ("mention:bob", ...).
  static QString richText(const QString &content, const style::FeedPostCell &st, const AppTheme &theme);
  // What a highlight's link does.
  void activate(const QString &link);

 private:
  QLabel *text_ = nullptr;
  QList<NetworkImageView *> images_;
  QLabel *more_ = nullptr;
};

// The shared trade: status, ticker and type, the P&L and the entry, exit,
// days-to-expiry and probability-of-profit figures.
class FeedCellTradeSection : public QWidget {
  Q_OBJECT
 public:
  FeedCellTradeSection(const style::FeedPostCell &st, const Trade &trade, std::function<void()> onTap,
                       QWidget *parent = nullptr);

  QLabel *pnlLabel() const { return pnl_; }
  QLabel *pnlPercentLabel() const { return pnlPercent_; }
  QLabel *statusBadge() const { return status_; }
  // "Entry", "Exit", "DTE", "PoP" to their values, in order, as shown.
  QList<QPair<QString, QLabel *>> stats() const { return stats_; }
  // What a click on the section does (a painted row's tap).
  void tap() const {
    if (onTap_) onTap_();
  }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  style::FeedPostCell st_;
  std::function<void()> onTap_;
  QLabel *pnl_ = nullptr;
  QLabel *pnlPercent_ = nullptr;
  QLabel *status_ = nullptr;
  QList<QPair<QString, QLabel *>> stats_;
};

// One pill of the action bar: an icon and a count.
class FeedActionButton : public QAbstractButton {
  Q_OBJECT
 public:
  FeedActionButton(const style::FeedPostCell &st, Glyph glyph, bool solid, qint64 count,
                   std::optional<style::Argb> color, QWidget *parent = nullptr);

  qint64 count() const { return count_; }
  bool isSolid() const { return solid_; }
  std::optional<style::Argb> color() const { return color_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  style::FeedPostCell st_;
  Glyph glyph_;
  bool solid_;
  qint64 count_;
  std::optional<style::Argb> color_;
  bool hover_ = false;
};

// One post of the feed or of a profile. It holds no state: every action
// goes to a callback of its parent.
class FeedPostCell : public QWidget {
  Q_OBJECT
 public:
  struct Callbacks {
    std::function<void(const UserPost &)> onDelete;
    std::function<void(const User &)> onUserTap;
    std::function<void()> onTradeTap;    // none for posts without a trade
    std::function<void()> onLikeTap;
    std::function<void()> onCommentTap;  // none: the comment count is shown, not offered
  };

  FeedPostCell(UserPost post, std::optional<QString> currentUserId, Callbacks callbacks, QWidget *parent = nullptr);
  FeedPostCell(const style::FeedPostCell &st, UserPost post, std::optional<QString> currentUserId, Callbacks callbacks,
               QWidget *parent = nullptr);

  const UserPost &post() const { return post_; }
  FeedCellUserSection *userSection() const { return user_; }
  FeedCellPostSection *postSection() const { return text_; }
  FeedCellTradeSection *tradeSection() const { return trade_; }
  FeedActionButton *likeButton() const { return like_; }
  FeedActionButton *commentButton() const { return comment_; }
  FeedActionButton *shareButton() const { return share_; }
  QLabel *viewCount() const { return views_; }

 private:
  style::FeedPostCell st_;
  UserPost post_;
  Callbacks callbacks_;
  FeedCellUserSection *user_ = nullptr;
  FeedCellPostSection *text_ = nullptr;
  FeedCellTradeSection *trade_ = nullptr;
  FeedActionButton *like_ = nullptr;
  FeedActionButton *comment_ = nullptr;
  FeedActionButton *share_ = nullptr;
  QLabel *views_ = nullptr;
};

}  // namespace tarvolo
