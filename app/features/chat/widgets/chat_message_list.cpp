/*
 * Lays out and paints chat bubbles from a model that keeps the messages oldest first together with
 * the current user's id. That id decides a bubble's side, its colours and whether it has an avatar
 * and a name line. Measuring and painting are separate calls that each build the text layout anew,
 * with the same font sizes and the same width rule. Their sums have to stay in step: a change to
 * padding, gaps or the name line in one needs the same change in the other, or bubbles overlap or
 * get cut off.
 */
#include "features/chat/widgets/chat_message_list.h"

#include "themes/app_theme.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <memory>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

// The theme's body text at `size` and `weight`.
QFont chatFont(const AppTheme &theme, double size, int weight = 400) {
  return toQFont(theme.text(style::TextRole::bodyMedium).withSize(size).withWeight(weight), theme);
}

// The text laid out at `width`: lines break between words, and inside a
// word only when it is wider than the bubble.
struct ChatTextLayout {
  // A QTextLayout can't be copied; holding it by pointer lets the struct be returned by value.
  std::unique_ptr<QTextLayout> layout;
  QSizeF size;
};

ChatTextLayout chatTextLayout(const QString &text, const QFont &font, double width) {
  ChatTextLayout out;
  // A layout takes line separators, not line feeds, as line breaks.
  QString lines = text;
  lines.replace(u'\n', QChar::LineSeparator);
  out.layout = std::make_unique<QTextLayout>(lines, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  out.layout->setTextOption(option);
  const double leading = QFontMetricsF(font).leading();
  double y = 0, widest = 0;
  out.layout->beginLayout();
  for (QTextLine line = out.layout->createLine(); line.isValid(); line = out.layout->createLine()) {
    line.setLineWidth(width);
    // Leading is added above every line, the first included, as the line's height leaves it out.
    // With leading 2 and height 16, three lines end at 54.
    y += leading;
    line.setPosition(QPointF(0, y));
    y += line.height();
    // The natural width is the text's own, not the width offered, so a short message gets a narrow
    // bubble. Rounding up afterwards keeps the bubble from being narrower than its text.
    widest = std::max(widest, line.naturalTextWidth());
  }
  out.layout->endLayout();
  out.size = QSizeF(std::ceil(widest), std::ceil(y));
  return out;
}

QString chatAuthorName(const ChatUser &user) { return user.firstName.value_or(QString()); }

}  // namespace

void ChatMessagesModel::showMessages(const QList<ChatMessage> &newestFirst, const QString &currentUserId) {
  // Set ahead of the rows, so that any measuring or painting they set off already sees the new
  // user.
  userId_ = currentUserId;
  QList<ChatMessage> oldestFirst(newestFirst.crbegin(), newestFirst.crend());
  // Messages only added at the newest end keep the rows shown.
  extendRecords(std::move(oldestFirst), [](const Records &shown, const Records &taken) {
    // This form of std::equal reads one taken record for each one shown, so it needs the taken
    // list to be at least as long.
    return std::equal(shown.begin(), shown.end(), taken.begin());
  });
}

QString ChatMessagesModel::accessibleText(const ChatMessage &message) const {
  return chatAuthorName(message.author) + QStringLiteral(": ") + message.text;
}

double ChatBubblePainter::bubbleTextWidth(int width) const {
  // The avatar's room is taken off for the user's own messages too, so both sides share one limit.
  // With made-up values of width 400, side padding 10, avatar 30, gap 10, fraction 0.5 and bubble
  // padding 10, 340 is available, the bubble may take 170 and its text 150. The floor of 40 keeps
  // the line width positive in a very narrow list.
  const double available = width - 2 * st_.sidePadding - st_.avatarSize - st_.avatarGap;
  return std::max(40.0, std::min(available * st_.maxBubbleFraction, st_.maxBubbleWidth) - 2 * st_.bubblePadding);
}

int ChatBubblePainter::rowHeight(const QModelIndex &index, int width) const {
  const ChatMessage *message = model_->recordAt(index.row());
  if (!message) return 0;
  const AppTheme &theme = themeOf(nullptr);
  const QFont font = chatFont(theme, st_.textSize);
  const ChatTextLayout text = chatTextLayout(message->text, font, bubbleTextWidth(width));
  // An empty message still gets the height of one line.
  double height = std::max(text.size.height(), QFontMetricsF(font).height()) + 2 * st_.bubblePadding;
  if (!isOwn(*message)) height += QFontMetricsF(chatFont(theme, st_.nameSize, 600)).height() + 2;
  return int(std::ceil(height + st_.rowGap));
}

void ChatBubblePainter::paintRow(QPainter &p, const RowPaint &row) const {
  const ChatMessage *message = model_->recordAt(row.index.row());
  if (!message) return;
  const AppTheme &theme = themeOf(row.context);
  const bool own = isOwn(*message);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The gap is split between top and bottom, together the one rowGap that the row height includes.
  const QRectF rect = row.rect.adjusted(st_.sidePadding, st_.rowGap / 2, -st_.sidePadding, -st_.rowGap / 2);
  const QFont textFont = chatFont(theme, st_.textSize);
  const QFontMetricsF metrics(textFont);
  // The full row width goes in, not the padded rect's, because the side padding is subtracted
  // inside.
  const double textWidth = bubbleTextWidth(int(row.rect.width()));
  const ChatTextLayout text = chatTextLayout(message->text, textFont, textWidth);
  // At least 8 wide, so that a bubble without text stays visible.
  const double bubbleWidth = std::max(text.size.width(), 8.0) + 2 * st_.bubblePadding;
  const double bubbleHeight = std::max(text.size.height(), metrics.height()) + 2 * st_.bubblePadding;

  double top = rect.top();
  double left = own ? rect.right() - bubbleWidth : rect.left() + st_.avatarSize + st_.avatarGap;
  if (!own) {
    // The avatar: the author's initial on the accent disc.
    const QRectF avatar(rect.left(), rect.top(), st_.avatarSize, st_.avatarSize);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.scheme.secondary.toQColor());
    p.drawEllipse(avatar);
    const QString name = chatAuthorName(message->author);
    p.setPen(theme.scheme.onSecondary.toQColor());
    p.setFont(chatFont(theme, 14, 700));
    p.drawText(avatar, Qt::AlignCenter, name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper());
    const QFont nameFont = chatFont(theme, st_.nameSize, 600);
    p.setFont(nameFont);
    p.setPen(mutedTextColor(theme).toQColor());
    const double nameHeight = QFontMetricsF(nameFont).height();
    p.drawText(QRectF(left, top, rect.right() - left, nameHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
    // The bubble moves down by the same name height plus 2 that the row height adds for other
    // authors.
    top += nameHeight + 2;
  }
  const QRectF bubble(left, top, bubbleWidth, bubbleHeight);
  p.setPen(Qt::NoPen);
  p.setBrush(own ? theme.scheme.primary.toQColor() : theme.scheme.surfaceContainerHigh.withAlpha(st_.assistantFillAlpha).toQColor());
  p.drawRoundedRect(bubble, st_.bubbleRadius, st_.bubbleRadius);
  p.setFont(textFont);
  // The layout carries no colours of its own and draws with the painter's pen, so the pen must be
  // set before the draw.
  p.setPen(own ? st_.ownText.toQColor() : bodyTextColor(theme).toQColor());
  text.layout->draw(&p, bubble.topLeft() + QPointF(st_.bubblePadding, st_.bubblePadding));
  p.restore();
}

}  // namespace tarvolo
