/*
 * Turns strings and ready widgets into styled labels, boxes and cards for a data screen. The label
 * functions end in styledText, which looks the theme up from the parent it is given, while the box
 * functions put finished children into a layout and so become their Qt parent. SidewaysScroll
 * keeps its own height in step with what its content needs at the current width. ContentSlot holds
 * one body at a time and swaps it through retire, which detaches the old widget at once but defers
 * its deletion.
 */
#include "widgets/sections/section_parts.h"

#include "state/load_failure.h"
#include "style/metrics.h"
#include "themes/tarvolo_style.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/diagnostics/unhandled_error.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/layout/flow_layout.h"
#include "widgets/layout/layout_hold.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QLayoutItem>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace tarvolo::sections {

namespace m = style::metrics;

QLabel *styledText(const QString &content, const style::TextStyle &st, QWidget *parent) {
  auto *label = new WrappingLabel(content, parent);
  label->setWordWrap(true);
  // QLabel guesses the format by default, so without this a content such as "<b>5</b>" would be
  // taken as markup and not shown as typed.
  label->setTextFormat(Qt::PlainText);
  applyTextStyle(label, st, themeOf(parent));
  return label;
}

QLabel *richText(const QString &html, const style::TextStyle &st, QWidget *parent) {
  // Starts with an empty string so that the markup is set only once the format is rich.
  QLabel *label = styledText(QString(), st, parent);
  label->setTextFormat(Qt::RichText);
  label->setText(html);
  return label;
}

QLabel *richBody(const QString &html, QWidget *parent, double size) {
  style::TextStyle st = bodyTextStyle(themeOf(parent));
  // A size of 0 or less keeps the size of the theme's body style.
  if (size > 0) st = st.withSize(size);
  return richText(html, st, parent);
}

QLabel *bodyText(const QString &content, QWidget *parent) {
  return styledText(content, bodyTextStyle(themeOf(parent)), parent);
}

QLabel *summaryLine(const QString &sentence, QWidget *parent) {
  // The label is rich text, so only the bold lead may be markup: a sentence with "P < 5" goes in
  // as "P &lt; 5" and reads as typed.
  return richText(QStringLiteral("<b>Summary: </b>") + sentence.toHtmlEscaped(), bodyTextStyle(themeOf(parent)), parent);
}

QLabel *lookText(const QString &content, QWidget *parent, const TextLook &look) {
  const AppTheme &theme = themeOf(parent);
  style::Argb color = look.color.value_or(bodyTextColor(theme));
  // Scales the alpha the colour already has and cuts the result to a whole number: 255 at 0.5 is
  // 127.5 and becomes 127. An alpha of 1 or more leaves the colour as it is.
  if (look.alpha < 1) color = color.withAlphaByte(static_cast<int>(color.alpha() * look.alpha));
  QLabel *label = styledText(content, bodyTextStyle(theme).withSize(look.size).withWeight(look.weight).withColor(color).withTabularFigures(look.tabular),
                              parent);
  // styledText has already turned wrapping on, so the look's own choice has to be set after it.
  label->setWordWrap(look.wrap);
  label->setAlignment(look.align);
  return label;
}

// The html goes in unescaped, so a caller that mixes in outside text has to escape it first. With
// a size of 0 the body style is used unchanged.
TapText::TapText(const QString &html, std::function<void()> onTap, QWidget *parent, double size)
    : WrappingLabel(parent), onTap_(std::move(onTap)) {
  setWordWrap(true);
  setTextFormat(Qt::RichText);
  setText(html);
  setCursor(Qt::PointingHandCursor);
  const AppTheme &theme = themeOf(parent);
  style::TextStyle st = bodyTextStyle(theme);
  if (size > 0) st = st.withSize(size).withColor(bodyTextColor(theme));
  applyTextStyle(this, st, theme);
}

void TapText::mouseReleaseEvent(QMouseEvent *event) {
  WrappingLabel::mouseReleaseEvent(event);
  // A tap counts on release of the left button inside the label, so dragging out before letting go
  // cancels it. The callback runs last because it may retire this very label.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

QLabel *message(const QString &content, QWidget *parent, bool muted) {
  const AppTheme &theme = themeOf(parent);
  style::TextStyle st = bodyTextStyle(theme);
  if (muted) st = st.withColor(mutedTextColor(theme, 0.7));
  QLabel *label = styledText(content, st, parent);
  label->setObjectName(QStringLiteral("section-message"));
  label->setAlignment(Qt::AlignCenter);
  const int pad = int(m::space16);
  label->setContentsMargins(pad, pad, pad, pad);
  return label;
}

// Catches whatever `build` throws, also types not derived from std::exception. The prefix and the
// failure text are joined with nothing between them, so the prefix has to bring its own space or
// punctuation.
QWidget *guarded(const QString &prefix, const std::function<QWidget *()> &build, QWidget *parent) {
  try {
    return build();
  } catch (...) {
    reportUnhandledError(prefix.isEmpty() ? QStringLiteral("Building a section") : prefix, std::current_exception());
    QLabel *failure = lookText(prefix + QString::fromUtf8(kSomethingWentWrongText), parent, {.color = themeOf(parent).scheme.error});
    failure->setObjectName(QStringLiteral("section-failure"));
    return failure;
  }
}

SurfaceCard::Look cardLook(double padding, double radius, std::optional<style::Argb> fill, std::optional<style::Argb> border) {
  SurfaceCard::Look look;
  look.padding = style::Insets::all(padding);
  look.borderRadius = radius;
  look.backgroundColor = fill;
  look.borderColor = border;
  return look;
}

QWidget *card(QWidget *child, const SurfaceCard::Look &look, QWidget *parent) { return new SurfaceCard(child, look, parent); }

QWidget *compactCard(QWidget *child, QWidget *parent) { return card(child, cardLook(m::space12, m::cardRadius), parent); }

QWidget *column(const std::vector<QWidget *> &children, double spacing, QWidget *parent) {
  auto *box = new QWidget(parent);
  // The spacing is cut to whole pixels, so 7.9 becomes 7.
  QVBoxLayout *v = columnLayout(box, int(spacing));
  for (QWidget *child : children) {
    if (child) v->addWidget(child);
  }
  return box;
}

// `owner` must not have a layout yet, because Qt installs only one per widget.
QVBoxLayout *columnLayout(QWidget *owner, int spacing) {
  auto *layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

// Takes the first item until none is left, so no index can go stale. The widgets are deleted at
// once, unlike in retire, so this is not for use from a handler of a widget inside `layout`.
void clearLayout(QLayout *layout) {
  if (!layout) return;
  while (QLayoutItem *item = layout->takeAt(0)) {
    if (QWidget *w = item->widget()) delete w;
    // For a nested layout the item is the layout itself: its contents are cleared first, and the
    // delete below then frees it.
    if (QLayout *inner = item->layout()) clearLayout(inner);
    delete item;
  }
}

QWidget *fixedHeightBox(QWidget *child, double height, QWidget *parent) {
  QWidget *box = column({child}, 0, parent);
  box->setFixedHeight(int(height));
  return box;
}

// The order matters: the layout is found through the parent, so the widget leaves it before losing
// that parent. A widget without a parent is a window, hence the hide. deleteLater keeps the object
// alive until control is back in the event loop, so a handler running inside it can finish.
void retire(QWidget *widget) {
  if (!widget) return;
  if (QWidget *parent = widget->parentWidget(); parent && parent->layout()) parent->layout()->removeWidget(widget);
  widget->hide();
  widget->setParent(nullptr);
  widget->deleteLater();
}

QWidget *divider(QWidget *parent) {
  auto *line = new QWidget(parent);
  line->setFixedHeight(1);
  // A plain child widget paints no background of its own; this makes Qt fill it with the palette's
  // Window colour set below, and that fill is the line.
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, mutedTextColor(themeOf(parent), 0.2).toQColor());
  line->setPalette(palette);
  return line;
}

namespace {

// A sideways scroll area as high as its content at the width it gets (and
// its bar when the content is wider than the space).
class SidewaysScroll : public QScrollArea {
 public:
  SidewaysScroll(QWidget *content, QWidget *parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("horizontal-scroller"));
    setProperty("scrollsSideways", true);  // on purpose: the layout checks let it scroll
    setFrameShape(QFrame::NoFrame);
    // The content is stretched to the viewport but not squeezed below its minimum size, which is
    // when the sideways bar appears.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turns it on
    content->installEventFilter(this);
    fit();
  }
  // A minimum width of 0 lets the surrounding layout make this narrower than the content; a wide
  // table would otherwise widen the whole screen.
  QSize minimumSizeHint() const override { return {0, fittedHeight(width())}; }
  QSize sizeHint() const override { return {widget()->sizeHint().width(), fittedHeight(width())}; }

 protected:
  void resizeEvent(QResizeEvent *event) override {
    QScrollArea::resizeEvent(event);
    // A new width can wrap the content differently or bring the bar in or out, so the height is
    // worked out again.
    fit();
  }
  bool eventFilter(QObject *watched, QEvent *event) override {
    // The content gets a LayoutRequest when something inside it changes size. The event still goes
    // on to QScrollArea, which watches its widget through the same filter.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) fit();
    return QScrollArea::eventFilter(watched, event);
  }

 private:
  // Measures the content at the width it will really have. With a minimum of 600 and 400
  // available, it is measured at 600 and the bar's height is added; with 800 available, it is
  // measured at 800 without a bar.
  int fittedHeight(int available) const {
    const QWidget *content = widget();
    if (!content) return 0;
    const int width = std::max(available, content->minimumSizeHint().width());
    int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    if (width > available) height += horizontalScrollBar()->sizeHint().height();
    return height;
  }
  void fit() {
    const int height = fittedHeight(width());
    // setFixedHeight causes another resize and so another fit, which ends here once the height is
    // right. The second test still pins the height when the current size matches only by chance.
    if (height != this->height() || minimumHeight() != height) setFixedHeight(height);
  }
};

}  // namespace

QWidget *wrapRow(const std::vector<QWidget *> &items, double spacing, double lineSpacing, QWidget *parent) {
  auto *box = new QWidget(parent);
  auto *layout = new FlowLayout(box, int(spacing), int(lineSpacing));
  for (QWidget *item : items) {
    if (item) layout->addWidget(item);
  }
  return box;
}

QWidget *sidewaysScroll(QWidget *content, QWidget *parent) { return new SidewaysScroll(content, parent); }

QWidget *infoNote(QWidget *note, QWidget *parent) {
  auto *box = new QWidget(parent);
  auto *h = new QHBoxLayout(box);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(int(m::space8));
  const double size = bodyTextStyle(themeOf(parent)).size;
  auto *icon = new FontAwesomeIcon({FontAwesomeGlyph::Style::solid, 0xf05a}, size,
                                   style::ColorRef::ofRole(style::ColorRole::bodyText), box);
  h->addWidget(icon, 0, Qt::AlignTop);
  // The stretch gives the note all the width the icon leaves, so a long note wraps beside the icon
  // and not under it.
  h->addWidget(note, 1);
  return box;
}

QWidget *metricCard(const QString &label, const QString &value, QWidget *parent) {
  auto *inner = new QWidget;
  QVBoxLayout *v = columnLayout(inner, int(m::space4));
  // `inner` has no parent until the card takes it, so the theme is read from `parent`.
  const AppTheme &theme = themeOf(parent);
  QLabel *labelText = styledText(label, captionTextStyle(theme).withColor(bodyTextColor(theme).withAlpha(0.7)), inner);
  labelText->setAlignment(Qt::AlignCenter);
  QLabel *valueText =
      styledText(value, style::tabularFigures(bodyTextStyle(theme).withWeight(700).withColor(primaryTextColor(theme))), inner);
  valueText->setAlignment(Qt::AlignCenter);
  valueText->setObjectName(QStringLiteral("metric-card-value"));
  v->addWidget(labelText);
  v->addWidget(valueText);
  QWidget *out = compactCard(inner, parent);
  out->setObjectName(QStringLiteral("metric-card"));
  out->setProperty("metricLabel", label);
  return out;
}

QWidget *metricCardRow(const std::vector<std::pair<QString, QString>> &cards, QWidget *parent) {
  auto *row = new QWidget(parent);
  auto *h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(int(m::space8));
  // The same stretch for each card shares the row's width out evenly, whatever the length of the
  // texts.
  for (const auto &[label, value] : cards) h->addWidget(metricCard(label, value, row), 1);
  return row;
}

ContentSlot::ContentSlot(QWidget *parent) : QWidget(parent), layout_(columnLayout(this)) {}

void ContentSlot::setContent(QWidget *content) {
  // Without a slice the next show builds even for a value equal to the last one. The reset sits
  // here and not in replace, because show stores its new slice just before calling replace.
  slice_.reset();
  replace(content);
}

// Null content only empties the slot, and that counts as a build too.
void ContentSlot::replace(QWidget *content) {
  // A view fills its slots one after another: their container is laid out
  // once after them.
  if (content || content_) holdLayoutForThisTurn(parentWidget());
  retire(content_);
  content_ = content;
  ++builds_;
  if (content_) {
    content_->setParent(this);
    layout_->addWidget(content_);
    // Changing the parent hides a widget, so it has to be shown again.
    content_->show();
  }
}

}  // namespace tarvolo::sections
