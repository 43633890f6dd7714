/*
 * Draws one settings row as a button that paints itself. The space is used up from the right: the
 * chevron and the value text each shorten the content rectangle, and the title is elided into what
 * remains. Hover and value changes only ask for a repaint, since the height is fixed by the style.
 */
#include "features/settings/widgets/settings_cell.h"

#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/icons/glyph_icon.h"

#include <QPainter>

#include <cmath>

namespace tarvolo {

SettingsCell::SettingsCell(std::optional<QString> title, std::optional<QString> value,
                           std::function<void(const QString &)> onTap, QWidget *parent)
    : SettingsCell(style::kSettingsScreen, std::move(title), std::move(value), std::move(onTap), parent) {}

SettingsCell::SettingsCell(const style::SettingsScreen &st, std::optional<QString> title, std::optional<QString> value,
                           std::function<void(const QString &)> onTap, QWidget *parent)
    : QAbstractButton(parent), st_(st), title_(title.value_or(QString())), value_(std::move(value)) {
  setObjectName(QStringLiteral("settings-cell"));
  // paintEvent draws title_ and not this text; the button's text is what Qt's accessibility
  // support reports as its name.
  setText(title_);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(std::lround(st_.rowHeight)));
  // The handler gets a reference to title_, so the cell has to outlive the call even if the tap
  // replaces the rows.
  connect(this, &QAbstractButton::clicked, this, [this, onTap = std::move(onTap)] {
    if (onTap) onTap(title_);
  });
}

void SettingsCell::setValue(std::optional<QString> value) {
  // No value and an empty value compare as different, as they must: only the empty one draws a
  // chevron.
  if (value == value_) return;
  value_ = std::move(value);
  update();
}

QSize SettingsCell::sizeHint() const { return {0, int(std::lround(st_.rowHeight))}; }

void SettingsCell::enterEvent(QEnterEvent *event) {
  hover_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void SettingsCell::leaveEvent(QEvent *event) {
  hover_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void SettingsCell::paintEvent(QPaintEvent *) {
  const AppTheme &theme = themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  // Keyboard focus shares the hover fill, so the focused row can be seen without a pointer.
  p.setBrush(resolveColor(hover_ || hasFocus() ? st_.rowHover : st_.rowFill, theme).toQColor());
  p.drawRoundedRect(QRectF(rect()), st_.rowRadius, st_.rowRadius);

  QRectF content = QRectF(rect()).adjusted(st_.rowPadding.left, st_.rowPadding.top, -st_.rowPadding.right,
                                           -st_.rowPadding.bottom);
  // No value draws the title alone, an empty value adds the chevron, and a text adds both chevron
  // and text. In a row 56 high the chevron of 14 runs from 21 to 35.
  if (value_) {
    const QRectF chevron(content.right() - st_.chevronSize, content.center().y() - st_.chevronSize / 2, st_.chevronSize,
                         st_.chevronSize);
    paintGlyph(p, Glyph::chevronRight, true, chevron, resolveColor(st_.valueColor, theme).toQColor());
    content.setRight(chevron.left() - st_.valueGap);
  }
  const style::TextStyle text = theme.text(st_.titleRole);
  // Set before any measuring, because boundingRect and elidedText below depend on the painter's
  // font.
  p.setFont(toQFont(text, theme));
  if (value_ && !value_->isEmpty()) {
    p.setPen(resolveColor(st_.valueColor, theme).toQColor());
    // Measured to find the text's left edge, where the title's space has to end, less the gap.
    const QRectF valueBox = p.boundingRect(content, Qt::AlignRight | Qt::AlignVCenter, *value_);
    p.drawText(content, Qt::AlignRight | Qt::AlignVCenter, *value_);
    content.setRight(valueBox.left() - st_.valueGap);
  }
  p.setPen(primaryTextColor(theme).toQColor());
  p.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             p.fontMetrics().elidedText(title_, Qt::ElideRight, int(content.width())));
}

}  // namespace tarvolo
