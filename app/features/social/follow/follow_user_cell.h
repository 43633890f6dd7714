#pragma once

#include "widgets/social/social_styles.h"
#include "models/user/user_model.h"
#include "widgets/lists/record_list_model.h"
#include "widgets/lists/record_list_view.h"

#include <QString>

#include <functional>

namespace tarvolo {

class FollowButton;

// The users of a follow list (search results, suggestions).
class FollowUsersModel : public RecordListModel<User> {
 public:
  using RecordListModel<User>::RecordListModel;

 protected:
  QString accessibleText(const User &user) const override;
};

// What the follow-user row shows of a user, as text.
struct FollowUserCellText {
  QString name;       // display name, else username, else "Unknown"
  QString handle;     // "@" + username, empty without a username
  QString initial;    // the avatar letter: the display name's first, upper case, else "U"
  QString counts;     // "1.5K followers • 12 posts", empty without counts
  static FollowUserCellText of(const User &user);
};

// One row of the find-users list, painted: the avatar, the name, "@"
// username, bio (at most four lines) and counts, and the follow button as
// its FollowButton says (a ring while loading). The button is the hit area
// "follow"; a tap elsewhere opens the user. Others' text is drawn as plain text.
class FollowUserCellPainter : public RowPainter {
 public:
  using ButtonOf = std::function<const FollowButton *(const User &)>;
  static constexpr const char *kFollowArea = "follow";

  FollowUserCellPainter(const FollowUsersModel *model, ButtonOf buttonOf,
                        const style::FollowUserCell &st = style::kFollowUserCell)
      : model_(model), buttonOf_(std::move(buttonOf)), st_(st) {}

  int rowHeight(const QModelIndex &index, int width) const override;
  void paintRow(QPainter &p, const RowPaint &row) const override;
  std::vector<HitArea> hitAreas(const QModelIndex &index, const QRectF &rect) const override;

 private:
  QRectF buttonRect(const QRectF &row) const;
  double textWidth(double rowWidth) const;

  const FollowUsersModel *model_;
  ButtonOf buttonOf_;
  style::FollowUserCell st_;
};

}  // namespace tarvolo
