/*
 * Measures and paints a user row straight onto the list, with no widget per row.
 * FollowUserCellText::of turns a User into strings, rowHeight adds up the lines those strings
 * need, and paintRow draws the same lines in the same order. The two must agree on fonts, gaps and
 * which parts are left out, or the text no longer fits the row. buttonRect serves both the
 * painting and hitAreas, so a press lands where the button is drawn.
 */
#include "features/social/follow/follow_user_cell.h"

#include "features/social/follow/follow_button.h"
#include "widgets/social/post_text.h"
#include "themes/app_theme.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

// The theme's body text at `size` and `weight`.
QFont cellFont(const AppTheme &theme, double size, int weight = 400) {
  return toQFont(theme.text(style::TextRole::bodyMedium).withSize(size).withWeight(weight), theme);
}

// The bio cut to `maxLines` lines of `width`, the last one with an ellipsis
// when more text follows.
QStringList bioLines(const QString &bio, const QFont &font, double width, int maxLines) {
  // Lines are laid out one by one until the text ends. maxLines must be at least 1, because the
  // cut is made when maxLines - 1 lines are done.
  QStringList lines;
  QTextLayout layout(bio, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // The width decides how much text the line takes, so it is set before the line's length is
    // read.
    line.setLineWidth(width);
    if (lines.size() == maxLines - 1) {
      // The last allowed line takes all the text that is left, not just its own part, so that
      // elidedText can tell whether it fits. With maxLines 4 this is the fourth line; a bio of
      // three lines ends before it.
      const QString rest = bio.mid(line.textStart()).simplified();
      lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
      break;
    }
    lines.append(bio.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  return lines;
}

}  // namespace

QString FollowUsersModel::accessibleText(const User &user) const { return FollowUserCellText::of(user).name; }

// Each count is optional on its own and the dot needs both: 12 posts without a followers count
// gives "12 posts". A count of 0 is present and gets its part, a missing one does not.
FollowUserCellText FollowUserCellText::of(const User &user) {
  FollowUserCellText text;
  const QString display = user.displayName.value_or(QString());
  const QString username = user.username.value_or(QString());
  text.name = !display.isEmpty() ? display : !username.isEmpty() ? username : QStringLiteral("Unknown");
  if (user.username) text.handle = QStringLiteral("@") + username;
  text.initial = display.isEmpty() ? QStringLiteral("U") : display.left(1).toUpper();
  if (user.followersCount || user.postsCount) {
    if (user.followersCount) text.counts = formatCount(*user.followersCount) + QStringLiteral(" followers");
    if (user.followersCount && user.postsCount) text.counts += QStringLiteral(" • ");
    if (user.postsCount) text.counts += formatCount(*user.postsCount) + QStringLiteral(" posts");
  }
  return text;
}

// What is left of the row after the avatar, the button, both side paddings and two gaps. For
// example, paddings of 16, a radius of 24, gaps of 12 and a button of 100 leave 196 of a row of
// 400. In a narrow row the result stops at 40.
double FollowUserCellPainter::textWidth(double rowWidth) const {
  return std::max(40.0, rowWidth - 2 * st_.sidePadding - 2 * st_.avatarRadius - 2 * st_.gap - st_.buttonWidth);
}

QRectF FollowUserCellPainter::buttonRect(const QRectF &row) const {
  return QRectF(row.right() - st_.sidePadding - st_.buttonWidth, row.center().y() - st_.buttonHeight / 2, st_.buttonWidth,
                st_.buttonHeight);
}

int FollowUserCellPainter::rowHeight(const QModelIndex &index, int width) const {
  const User *user = model_->recordAt(index.row());
  if (!user) return 0;
  const AppTheme &theme = themeOf(nullptr);
  const FollowUserCellText text = FollowUserCellText::of(*user);
  double height = QFontMetricsF(cellFont(theme, st_.nameSize, 700)).height();
  const double small = QFontMetricsF(cellFont(theme, st_.smallSize)).height();
  if (!text.handle.isEmpty()) height += small;
  if (user->bio && !user->bio->isEmpty()) {
    const QFont bio = cellFont(theme, st_.bioSize);
    height += 4 + bioLines(*user->bio, bio, textWidth(width), st_.bioLines).size() * QFontMetricsF(bio).lineSpacing();
  }
  if (!text.counts.isEmpty()) height += 4 + small;
  // A user with just a name still gets room for the whole avatar, which is two radii high.
  height = std::max(height, 2 * st_.avatarRadius);
  return int(std::ceil(height + 2 * st_.verticalPadding));
}

void FollowUserCellPainter::paintRow(QPainter &p, const RowPaint &row) const {
  const User *user = model_->recordAt(row.index.row());
  if (!user) return;
  const AppTheme &theme = themeOf(row.context);
  const FollowUserCellText text = FollowUserCellText::of(*user);
  const QColor accent = theme.scheme.primary.toQColor();
  const QColor white = style::palette::kWhite.toQColor();
  const QColor grey = resolveColor(st_.grey, theme).toQColor();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (row.hovered) p.fillRect(row.rect, theme.scheme.onSurface.withAlpha(0.04).toQColor());

  // The avatar: the user's initial on the accent disc.
  const QRectF avatar(row.rect.left() + st_.sidePadding, row.rect.center().y() - st_.avatarRadius, 2 * st_.avatarRadius,
                      2 * st_.avatarRadius);
  p.setPen(Qt::NoPen);
  p.setBrush(accent);
  p.drawEllipse(avatar);
  p.setPen(white);
  p.setFont(cellFont(theme, 20, 700));
  p.drawText(avatar, Qt::AlignCenter, text.initial);

  const double left = avatar.right() + st_.gap;
  const double width = textWidth(row.rect.width());
  double y = row.rect.top() + st_.verticalPadding;
  // Draws one line cut to the text column and moves y down by its height, so the calls below have
  // to stay in display order.
  const auto line = [&](const QString &s, const QFont &font, const QColor &colour) {
    const QFontMetricsF m(font);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(left, y, width, m.height()), Qt::AlignLeft | Qt::AlignVCenter, m.elidedText(s, Qt::ElideRight, width));
    y += m.height();
  };
  line(text.name, cellFont(theme, st_.nameSize, 700), bodyTextColor(theme).toQColor());
  if (!text.handle.isEmpty()) line(text.handle, cellFont(theme, st_.smallSize), grey);
  if (user->bio && !user->bio->isEmpty()) {
    y += 4;
    const QFont bio = cellFont(theme, st_.bioSize);
    for (const QString &l : bioLines(*user->bio, bio, width, st_.bioLines)) {
      p.setFont(bio);
      p.setPen(bodyTextColor(theme).toQColor());
      p.drawText(QRectF(left, y, width, QFontMetricsF(bio).lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, l);
      y += QFontMetricsF(bio).lineSpacing();
    }
  }
  if (!text.counts.isEmpty()) {
    y += 4;
    line(text.counts, cellFont(theme, st_.smallSize), grey);
  }

  // The follow button.
  const FollowButton *button = buttonOf_ ? buttonOf_(*user) : nullptr;
  // Without a button the row shows the flag from the list; once there is a button, its state wins.
  const bool following = button ? button->isFollowing() : user->isFollowing.value_or(false);
  const bool loading = button && button->isLoading();
  const QRectF b = buttonRect(row.rect);
  p.setPen(QPen(accent, 1));
  p.setBrush(following ? white : accent);
  // Half a pixel inwards keeps the one-pixel outline inside the button's rectangle.
  p.drawRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), st_.buttonRadius, st_.buttonRadius);
  if (loading) {
    const QRectF ring(b.center().x() - st_.ringSize / 2, b.center().y() - st_.ringSize / 2, st_.ringSize, st_.ringSize);
    p.setPen(QPen(following ? accent : white, 2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree: the ring starts at 90, the top, and runs 270
    // degrees clockwise to the left side, leaving a quarter open.
    p.drawArc(ring, 90 * 16, -270 * 16);
  } else {
    p.setPen(following ? accent : white);
    p.setFont(cellFont(theme, st_.buttonTextSize, 500));
    p.drawText(b, Qt::AlignCenter, following ? QStringLiteral("Following") : QStringLiteral("Follow"));
  }

  // The thin line under the row.
  p.setPen(QPen(grey, st_.lineWidth));
  p.drawLine(QPointF(row.rect.left(), row.rect.bottom()), QPointF(row.rect.right(), row.rect.bottom()));
  p.restore();
}

std::vector<HitArea> FollowUserCellPainter::hitAreas(const QModelIndex &, const QRectF &rect) const {
  return {{QString::fromLatin1(kFollowArea), buttonRect(rect)}};
}

}  // namespace tarvolo
