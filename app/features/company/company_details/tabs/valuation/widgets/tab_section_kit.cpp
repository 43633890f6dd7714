/*
 * Builds the small widgets that tab sections are assembled from: themed labels, cards, charts,
 * rows, columns and a slot whose content can be swapped. Most builders stack on one another, so a
 * metric card is two labels in a column inside a card, and labels and charts take their look from
 * the shared theme and style values. Ownership follows Qt's parent rules: a child may be made
 * without a parent, because adding it to a layout or scroll area hands it to the surrounding
 * widget. Two private classes supply what the stock layouts lack, wrapping rows and a scroll area
 * that fits its content's height.
 */
#include "features/company/company_details/tabs/valuation/widgets/tab_section_kit.h"

#include "state/load_failure.h"
#include "environment/environment.h"
#include "style/metrics.h"
#include "themes/tarvolo_style.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/charts/bar/custom_bar_graph_widget.h"
#include "widgets/charts/line/custom_line_graph_widget.h"
#include "utils/diagnostics/stack_trace.h"
#include "widgets/icons/font_awesome_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace tarvolo::tabkit {

namespace m = style::metrics;

style::TextStyle bodyStyle() { return bodyTextStyle(applicationTheme()); }

QLabel *text(const QString &value, const style::TextStyle &st, QWidget *parent) {
  auto *label = new QLabel(value, parent);
  label->setWordWrap(true);
  // Plain text is forced because a label otherwise guesses the format, and a value containing tags
  // would be rendered as markup.
  label->setTextFormat(Qt::PlainText);
  applyTextStyle(label, st, applicationTheme());
  return label;
}

QLabel *bodyText(const QString &value, QWidget *parent) { return text(value, bodyStyle(), parent); }

// The label is made empty and switched to rich text before the markup is set. Nothing is escaped
// here, so the caller must pass text that is already escaped.
QLabel *richBodyText(const QString &html, QWidget *parent) {
  QLabel *label = text(QString(), bodyStyle(), parent);
  label->setTextFormat(Qt::RichText);
  label->setText(html);
  return label;
}

QLabel *message(const QString &value, QWidget *parent) {
  QLabel *label = bodyText(value, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setContentsMargins(int(m::space16), int(m::space16), int(m::space16), int(m::space16));
  return label;
}

QLabel *title(const QString &value, int weight, QWidget *parent) {
  return text(value, sectionTitleTextStyle(applicationTheme()).withWeight(weight).withSize(16), parent);
}

// The child is reparented to the frame by the layout, so it is destroyed together with the card.
QWidget *card(QWidget *child, QWidget *parent) {
  auto *frame = new QFrame(parent);
  setSurface(frame, Surface::card);
  auto *v = new QVBoxLayout(frame);
  v->setContentsMargins(int(m::space12), int(m::space12), int(m::space12), int(m::space12));
  v->addWidget(child);
  return frame;
}

QWidget *metricCard(const QString &label, const QString &value, QWidget *parent) {
  // Made without a parent on purpose: card() below puts it into its frame, which then owns it.
  auto *inner = new QWidget;
  auto *v = new QVBoxLayout(inner);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(int(m::space4));
  const AppTheme &theme = applicationTheme();
  QLabel *labelText = text(label, captionTextStyle(theme).withColor(bodyTextColor(theme).withAlpha(0.7)));
  labelText->setAlignment(Qt::AlignCenter);
  QLabel *valueText = text(value, bodyTextStyle(theme).withWeight(700).withColor(primaryTextColor(theme)));
  valueText->setAlignment(Qt::AlignCenter);
  valueText->setObjectName(QStringLiteral("metric-card-value"));
  v->addWidget(labelText);
  v->addWidget(valueText);
  QWidget *out = card(inner, parent);
  out->setObjectName(QStringLiteral("metric-card"));
  // The label is also kept as a dynamic property, so one card can be told from others sharing the
  // same object name.
  out->setProperty("metricLabel", label);
  return out;
}

QWidget *metricCardRow(const std::vector<std::pair<QString, QString>> &cards, QWidget *parent) {
  auto *row = new QWidget(parent);
  auto *h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(int(m::space8));
  // The equal stretch of 1 shares the row's spare width evenly between the cards.
  for (const auto &[label, value] : cards) h->addWidget(metricCard(label, value, row), 1);
  return row;
}

QWidget *barChart(std::vector<BarRow> rows, double height, int barWidth, QWidget *parent) {
  CustomBarGraphWidget::Options options;
  options.data = std::move(rows);
  options.engine = 0;
  options.barWidth = barWidth;
  options.headroomFactor = 1;
  auto *chart = new CustomBarGraphWidget(std::move(options), style::kBarChart, parent);
  chart->setFixedHeight(int(height));
  return chart;
}

// The heading and the chart start without a parent and are adopted by the column.
QWidget *titledBarChart(const QString &heading, std::vector<BarRow> rows, double height, int titleWeight, QWidget *parent) {
  return column({title(heading, titleWeight), barChart(std::move(rows), height)}, m::space8, parent);
}

QWidget *lineChart(LinePoints points, const LineChartLook &look, QWidget *parent) {
  CustomLineGraphWidget::Options options;
  options.data = std::move(points);
  options.enableZoom = look.enableZoom;
  options.engine = 0;
  options.hideArea = look.hideArea;
  options.showPoints = look.showPoints;
  options.labelsOnTop = look.labelsOnTop;
  options.showLabels = look.showLabels;
  options.height = look.height;
  return new CustomLineGraphWidget(std::move(options), style::kLineChart, parent);
}

// Stacks the children top to bottom. Null entries are skipped, so a caller can pass an optional
// part without testing for it first.
QWidget *column(const std::vector<QWidget *> &children, double spacing, QWidget *parent) {
  auto *box = new QWidget(parent);
  auto *v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(int(spacing));
  for (QWidget *child : children) {
    if (child) v->addWidget(child);
  }
  return box;
}

namespace {

// Lays its items out left to right and starts a new line when the next one
// does not fit; its height follows the width.
class WrapLayout : public QLayout {
 public:
  WrapLayout(QWidget *parent, int spacing, int lineSpacing) : QLayout(parent), spacing_(spacing), lineSpacing_(lineSpacing) {
    setContentsMargins(0, 0, 0, 0);
  }
  // A layout owns its items but not the widgets in them, so the items are deleted here; the
  // widgets belong to the parent widget. The loop ends when takeAt gives null for the empty list.
  ~WrapLayout() override {
    while (QLayoutItem *item = takeAt(0)) delete item;
  }
  void addItem(QLayoutItem *item) override { items_.append(item); }
  int count() const override { return int(items_.size()); }
  // Gives null for an index out of range, which Qt relies on to end its walk over the items.
  QLayoutItem *itemAt(int index) const override { return items_.value(index); }
  QLayoutItem *takeAt(int index) override { return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr; }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  // A dry run of the same placement, so the height reported cannot differ from the one setGeometry
  // will use.
  int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
  void setGeometry(const QRect &rect) override {
    QLayout::setGeometry(rect);
    place(rect, true);
  }
  QSize sizeHint() const override { return minimumSize(); }
  // As wide as the widest single item, since in the narrowest case every item stands on a line of
  // its own. The extra height of wrapped lines is reported by heightForWidth instead.
  QSize minimumSize() const override {
    QSize size;
    for (const QLayoutItem *item : items_) size = size.expandedTo(item->minimumSize());
    return size;
  }

 private:
  // Walks the items once and returns the height used; items move only when apply is true. With a
  // width of 100, spacing 8 and three items 40 wide, the first two start at 0 and 48; the third
  // would run from 96 to 136, so it opens a new line. Without items the height is 0.
  int place(const QRect &rect, bool apply) const {
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem *item : items_) {
      const QSize hint = item->sizeHint();
      // The first test keeps an item wider than the whole row on its current line instead of
      // leaving an empty line above it. QRect::right() is one less than the true edge, hence the +
      // 1, which lets an exact fit stay.
      if (x > rect.x() && x + hint.width() > rect.right() + 1) {
        x = rect.x();
        y += lineHeight + lineSpacing_;
        lineHeight = 0;
      }
      if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
      x += hint.width() + spacing_;
      lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y();
  }

  QList<QLayoutItem *> items_;
  int spacing_;
  int lineSpacing_;
};

// A sideways scroll area as high as its content (and its bar when shown).
class SidewaysScroll : public QScrollArea {
 public:
  explicit SidewaysScroll(QWidget *parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
  }
  // Width 0 lets the area shrink below its content and scroll, while the height stays fixed to
  // what the content needs.
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
  QSize sizeHint() const override {
    const QWidget *content = widget();
    const int height = content ? content->sizeHint().height() : 0;
    // Room for the bar is added only when the content cannot shrink to the viewport's width;
    // otherwise the bar would cover the bottom of the content.
    const int bar = content && content->minimumSizeHint().width() > viewport()->width() ? horizontalScrollBar()->sizeHint().height() : 0;
    return {content ? content->sizeHint().width() : 0, height + bar};
  }

 protected:
  void resizeEvent(QResizeEvent *event) override {
    QScrollArea::resizeEvent(event);
    // A new width can make the bar appear or vanish, which changes sizeHint, so the parent layout
    // must ask for it again.
    updateGeometry();
  }
};

}  // namespace

QWidget *wrapRow(const std::vector<QWidget *> &items, double spacing, double lineSpacing, QWidget *parent) {
  auto *box = new QWidget(parent);
  auto *layout = new WrapLayout(box, int(spacing), int(lineSpacing));
  for (QWidget *item : items) {
    if (item) layout->addWidget(item);
  }
  return box;
}

QWidget *sidewaysScroll(QWidget *content, QWidget *parent) {
  auto *scroll = new SidewaysScroll(parent);
  scroll->setWidget(content);
  content->setAutoFillBackground(false);  // the scroll area turned it on
  return scroll;
}

// Runs a section's builder and turns anything it throws into a centred message, so one failing
// section does not take down the rest of the tab. The error is reported before the message
// replaces the section.
QWidget *guarded(const char *prefix, const std::function<QWidget *()> &build) {
  try {
    return build();
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    Environment::instance().captureException(error, currentStackTrace());
    return message(QString::fromLatin1(prefix) + QString::fromUtf8(kSomethingWentWrongText));
  }
}

QWidget *infoNote(QWidget *note, QWidget *parent) {
  auto *box = new QWidget(parent);
  auto *h = new QHBoxLayout(box);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(int(m::space8));
  const double size = bodyStyle().size;
  auto *icon = new FontAwesomeIcon({FontAwesomeGlyph::Style::solid, 0xf05a}, size,
                                   style::ColorRef::ofRole(style::ColorRole::bodyText), box);
  // Aligned to the top so the icon stays beside the first line when the note wraps over several.
  h->addWidget(icon, 0, Qt::AlignTop);
  h->addWidget(note, 1);
  return box;
}

SectionSlot::SectionSlot(QWidget *parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
}

// Replaces what the slot shows and takes over the new widget; null just empties the slot. Do not
// pass the widget already shown, as it is scheduled for deletion here. The build count rises on
// every call, including one with null.
void SectionSlot::setContent(QWidget *content) {
  if (content_) {
    // Deletion waits for the event loop, since the old content may itself have triggered this
    // call. Hiding it at once keeps old and new from showing together until then.
    content_->hide();
    content_->deleteLater();
  }
  content_ = content;
  ++builds_;
  if (content_) layout_->addWidget(content_);
}

}  // namespace tarvolo::tabkit
