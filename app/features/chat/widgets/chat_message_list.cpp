#include "features/chat/widgets/chat_message_list.h"

#include "themes/app_theme.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

QFont chatFont(const AppTheme &theme, double size, int weight = 400) {
  QFont font(theme.fontFamily);
  font.setPixelSize(int(std::lround(size)));
  font.setWeight(QFont::Weight(weight));
  return font;
}

constexpr int kChatTextFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere;

QString chatAuthorName(const ChatUser &user) { return user.firstName.value_or(QString()); }

}  // namespace

void ChatMessagesModel::showMessages(const QList<ChatMessage> &newestFirst, const QString &currentUserId) {
  userId_ = currentUserId;
  QList<ChatMessage> oldestFirst(newestFirst.crbegin(), newestFirst.crend());
  // Messages only added at the newest end keep the rows shown.
  extendRecords(std::move(oldestFirst), [](const Records &shown, const Records &taken) {
    return std::equal(shown.begin(), shown.end(), taken.begin());
  });
}

QString ChatMessagesModel::accessibleText(const ChatMessage &message) const {
  return chatAuthorName(message.author) + QStringLiteral(": ") + message.text;
}

double ChatBubblePainter::bubbleTextWidth(int width) const {
  const double available = width - 2 * st_.sidePadding - st_.avatarSize - st_.avatarGap;
  return std::max(40.0, std::min(available * st_.maxBubbleFraction, st_.maxBubbleWidth) - 2 * st_.bubblePadding);
}

int ChatBubblePainter::rowHeight(const QModelIndex &index, int width) const {
  const ChatMessage *message = model_->recordAt(index.row());
  if (!message) return 0;
  const AppTheme &theme = themeOf(nullptr);
  const QFontMetricsF text(chatFont(theme, st_.textSize));
  const QRectF bounds = text.boundingRect(QRectF(0, 0, bubbleTextWidth(width), 1e6), kChatTextFlags, message->text);
  double height = std::max(bounds.height(), text.height()) + 2 * st_.bubblePadding;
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
  const QRectF rect = row.rect.adjusted(st_.sidePadding, st_.rowGap / 2, -st_.sidePadding, -st_.rowGap / 2);
  const QFont textFont = chatFont(theme, st_.textSize);
  const QFontMetricsF metrics(textFont);
  const double textWidth = bubbleTextWidth(int(row.rect.width()));
  const QRectF textBounds = metrics.boundingRect(QRectF(0, 0, textWidth, 1e6), kChatTextFlags, message->text);
  const double bubbleWidth = std::max(textBounds.width(), 8.0) + 2 * st_.bubblePadding;
  const double bubbleHeight = std::max(textBounds.height(), metrics.height()) + 2 * st_.bubblePadding;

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
    top += nameHeight + 2;
  }
  const QRectF bubble(left, top, bubbleWidth, bubbleHeight);
  p.setPen(Qt::NoPen);
  p.setBrush(own ? theme.scheme.primary.toQColor() : theme.scheme.surfaceContainerHigh.withAlpha(st_.assistantFillAlpha).toQColor());
  p.drawRoundedRect(bubble, st_.bubbleRadius, st_.bubbleRadius);
  p.setFont(textFont);
  p.setPen(own ? st_.ownText.toQColor() : bodyTextColor(theme).toQColor());
  p.drawText(bubble.adjusted(st_.bubblePadding, st_.bubblePadding, -st_.bubblePadding, -st_.bubblePadding), kChatTextFlags,
             message->text);
  p.restore();
}

}  // namespace tarvolo
