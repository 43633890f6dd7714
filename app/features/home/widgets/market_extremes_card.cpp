/*
 * Shows one list of market rows with its tabs, scope switch and "Show more" button. The owner
 * pushes a whole Content into setContent(), which updates the labels, trims the rows to the limit
 * and decides between list, failure view and loading text. Clicks change no data here: they go out
 * through the Actions callbacks, and the owner is expected to answer with a new Content. The row
 * painter reads that same Content and asks the graph service for each row's line, whose arrival
 * triggers a repaint.
 */
#include "features/home/widgets/market_extremes_card.h"

#include "features/home/services/list_tile_graph_service.h"
#include "style/palette.h"
#include "style/typography.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/buttons/show_more_button.h"
#include "widgets/charts/sparkline.h"
#include "widgets/lists/record_list_model.h"
#include "widgets/lists/record_list_view.h"
#include "widgets/navigation/pill_segment_row.h"
#include "widgets/sections/failure_view.h"
#include "widgets/sections/section_text.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolo {

namespace {

// The list's height is computed from this value as well, so painter and card must agree on it:
// five rows make 5 * 64 = 320 pixels.
constexpr int kRowHeight = 64;

// A negative weight keeps the weight that the theme gives the role.
QFont rowFont(const QWidget *context, style::TextRole role, int weight = -1, bool tabular = false) {
  const AppTheme &theme = themeOf(context);
  style::TextStyle st = theme.text(role);
  if (weight >= 0) st = st.withWeight(weight);
  if (tabular) st = tabularFigures(st);
  return toQFont(st, theme);
}

// Holds a pointer to the card's own Content rather than a copy, so the section key and tab it
// paints with are those of the latest setContent() without a new painter being made.
class ExtremeRowPainter : public RowPainter {
 public:
  ExtremeRowPainter(ListTileGraphService *tiles, const MarketExtremesCard::Content *content) : tiles_(tiles), content_(content) {}
  int rowHeight(const QModelIndex &, int) const override { return kRowHeight; }
  void paintRow(QPainter &p, const RowPaint &r) const override {
    // The cast relies on the list having the card's RecordListModel<MarketRow> as its direct
    // model; a proxy model in between would break it.
    const auto *model = static_cast<const RecordListModel<MarketRow> *>(r.index.model());
    const MarketRow *row = model->recordAt(r.index.row());
    if (!row) return;
    const QString &ticker = row->ticker;
    // A row with a blank ticker keeps its height but stays unpainted, and the activation handler
    // ignores it too.
    if (ticker.trimmed().isEmpty()) return;
    const AppTheme &theme = themeOf(r.context);
    p.setRenderHint(QPainter::Antialiasing);
    if (r.hovered) {
      QColor hover = theme.scheme.onPrimary.toQColor();
      hover.setAlphaF(0.05);
      p.fillRect(r.rect, hover);
    }
    const QRectF in = r.rect.adjusted(16, 8, -16, -8);
    const QColor text = theme.scheme.onPrimary.toQColor();
    QColor muted = text;
    muted.setAlphaF(0.6);
    // The left column is as wide as the price needs (at most 45 %), the
    // sparkline takes what is left before the metric, up to 30 %.
    const QString priceText = QStringLiteral("Price: ") + home::rowPriceText(*row);
    const QFont priceFont = rowFont(r.context, style::TextRole::bodySmall, -1, true);
    const qreal priceWidth = QFontMetricsF(priceFont).horizontalAdvance(priceText) + 4;
    // The width is held between 30 % and 45 % of the row's inner width. With 368 pixels inside, a
    // 90 pixel price gets 110.4, a 140 pixel price gets 140 and a 200 pixel price stops at 165.6.
    const qreal leftWidth = std::min(in.width() * 0.45, std::max(in.width() * 0.3, priceWidth));
    p.setFont(rowFont(r.context, style::TextRole::titleMedium, style::weight::semiBold));
    p.setPen(text);
    p.drawText(QRectF(in.left(), in.top(), leftWidth, in.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, ticker);
    p.setFont(priceFont);
    p.setPen(muted);
    p.drawText(QRectF(in.left(), in.center().y(), leftWidth, in.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, priceText);
    const qreal graphLeft = in.left() + leftWidth + 8;
    // The metric owns the right 32 %, and the max keeps the room from going negative in a narrow
    // row. In a row 400 wide starting at 0, the inside runs from 16 to 384; a left column of 110.4
    // puts graphLeft at 134.4 and leaves 123.84 of room. The graph takes 110.4 of it and is
    // centred with 6.72 on either side.
    const qreal graphRoom = std::max(0.0, in.right() - in.width() * 0.32 - 8 - graphLeft);
    const qreal graphWidth = std::min(in.width() * 0.3, graphRoom);
    const QRectF graph(graphLeft + (graphRoom - graphWidth) / 2, in.top(), graphWidth, in.height());
    // Painting a ticker for the first time is what starts its read. No value means still loading
    // and is passed on as the loading flag, while an empty list means there is nothing to draw;
    // without a service every row gets the empty list.
    const auto points = tiles_ ? tiles_->pointsFor(ticker) : std::optional<LinePoints>(LinePoints{});
    paintTileSparkline(p, graph, points.value_or(LinePoints{}), !points.has_value(), theme, 0, Qt::AlignCenter);
    const home::RowMetric metric = home::rowMetric(*row, content_->sectionKey, content_->selectedTab);
    const QRectF right(in.right() - in.width() * 0.32, in.top(), in.width() * 0.32, in.height());
    p.setFont(rowFont(r.context, style::TextRole::bodySmall));
    p.setPen(muted);
    p.drawText(QRectF(right.left(), right.top(), right.width(), right.height() / 2), Qt::AlignRight | Qt::AlignVCenter, metric.label);
    QColor value = text;
    // The sign of the tone picks the good or bad colour and the metric's alpha sets its strength;
    // a tone of zero keeps the plain text colour.
    if (metric.tone != 0) {
      value = toneColor(metric.tone > 0 ? Tone::good : Tone::bad).value_or(style::Argb{}).toQColor();
      value.setAlphaF(metric.alpha);
    } else if (content_->sectionKey == QLatin1String("overboughtOversold")) {
      value = text;
    }
    p.setFont(rowFont(r.context, style::TextRole::titleSmall, style::weight::semiBold, true));
    p.setPen(value);
    p.drawText(QRectF(right.left(), right.center().y(), right.width(), right.height() / 2), Qt::AlignRight | Qt::AlignVCenter,
               metric.value);
  }

 private:
  ListTileGraphService *tiles_;
  const MarketExtremesCard::Content *content_;
};

}  // namespace

// A given header replaces both labels, so title_ and subtitle_ stay null and setContent() has to
// test them before use.
MarketExtremesCard::MarketExtremesCard(Actions actions, ListTileGraphService *tiles, QWidget *header, QWidget *parent)
    : QWidget(parent), actions_(std::move(actions)), tiles_(tiles) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 40, 0, 0);
  column->setSpacing(12);
  auto *top = new QHBoxLayout;
  auto *titles = new QVBoxLayout;
  if (header) {
    titles->addWidget(header);
  } else {
    title_ = sections::text({}, style::TextRole::headlineLarge);
    subtitle_ = sections::text({}, style::TextRole::bodySmall, Tone::neutral);
    // Wrapped, so that a narrow window keeps the scope switch beside them.
    title_->setWordWrap(true);
    subtitle_->setWordWrap(true);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
  }
  top->addLayout(titles, 1);
  auto *scope = new PillSegmentRow<QString>({{QStringLiteral("us"), QStringLiteral("US")}, {QStringLiteral("global"), QStringLiteral("Global")}},
                                            QStringLiteral("us"), [this](const QString &v) { if (actions_.scopeChanged) actions_.scopeChanged(v); }, this);
  scope->setObjectName(QStringLiteral("home-scope-switch"));
  scopeSwitch_ = scope;
  top->addWidget(scope, 0, Qt::AlignTop);
  column->addLayout(top);
  // The two segments start without text because the tab names only arrive with the first
  // setContent().
  auto *tabs = new PillSegmentRow<int>({{0, QString()}, {1, QString()}}, 0, [this](const int &i) { if (actions_.tabChanged) actions_.tabChanged(i); }, this);
  tabs->setObjectName(QStringLiteral("home-section-tabs"));
  tabs_ = tabs;
  column->addWidget(tabs, 0, Qt::AlignHCenter);
  skeleton_ = sections::text(QStringLiteral("Loading..."), style::TextRole::bodyMedium, Tone::neutral);
  skeleton_->setAlignment(Qt::AlignCenter);
  skeleton_->setMinimumHeight(5 * 60);
  column->addWidget(skeleton_);
  model_ = std::make_unique<RecordListModel<MarketRow>>();
  // The painter is given the address of content_, so setContent() must assign into that member and
  // never swap it for another object.
  list_ = new RecordListView(std::make_unique<ExtremeRowPainter>(tiles_, &content_), this);
  list_->setModel(model_.get());
  list_->setFrameShape(QFrame::NoFrame);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  connect(list_, &RecordListView::rowActivated, this, [this](int row) {
    const MarketRow *r = model_->recordAt(row);
    if (!r || !actions_.opened) return;
    const QString ticker = r->ticker.trimmed();
    if (!ticker.isEmpty()) actions_.opened(ticker);
  });
  column->addWidget(list_);
  showMore_ = new ShowMoreButton(QStringLiteral("Show more"), QStringLiteral("Show less"), true,
                                 [this] { if (actions_.toggleShowMore) actions_.toggleShowMore(); }, this);
  column->addWidget(showMore_, 0, Qt::AlignHCenter);
  // A new line changes no record, so a repaint is enough: the painter asks the service again and
  // finds the points. The viewport is the context object, which ends the connection when the
  // viewport goes.
  if (tiles_) connect(tiles_, &ListTileGraphService::changed, list_->viewport(), [this] { list_->viewport()->update(); });
}

MarketExtremesCard::~MarketExtremesCard() = default;

int MarketExtremesCard::rowsShown() const { return model_->rowCount(); }

void MarketExtremesCard::setContent(const Content &c) {
  // An equal Content is dropped to spare the model reset and layout work. The flag is needed
  // because a first Content equal to the default one would otherwise be skipped and leave the
  // widgets in their constructor state.
  if (hasContent_ && c == content_) return;
  hasContent_ = true;
  content_ = c;
  if (title_) title_->setText(c.title);
  if (subtitle_) {
    subtitle_->setText(c.subtitle);
    subtitle_->setVisible(!c.subtitle.isEmpty());
  }
  auto *tabs = static_cast<PillSegmentRow<int> *>(tabs_);
  // value() gives an empty string for a missing name, so a list with fewer than two tabs does not
  // read out of range.
  tabs->setSegments({{0, c.tabs.value(0)}, {1, c.tabs.value(1)}});
  tabs->setSelected(c.selectedTab);
  static_cast<PillSegmentRow<QString> *>(scopeSwitch_)->setSelected(c.scope);
  const home::MarketRows &rows = c.selectedTab != 0 ? c.secondItems : c.firstItems;
  // With eight rows and a limit of 5, five are shown and the list becomes 320 pixels high. The
  // list has no scroll bars, so its height must follow the number of rows shown.
  const home::MarketRows shown = rows.mid(0, c.maxToShow);
  model_->setRecords(shown);
  list_->setFixedHeight(int(shown.size()) * kRowHeight);
  list_->setVisible(!shown.isEmpty());
  // Rows already shown stay over a failed refresh; without rows the failure
  // takes the skeleton's place.
  const std::optional<QString> failure = shown.isEmpty() ? c.failure : std::nullopt;
  // The view is rebuilt only when the text appears, changes or goes away, so other updates leave
  // the existing "Retry" button in place.
  if (failure != failureShown_) {
    failureShown_ = failure;
    delete failure_;
    failure_ = nullptr;
    if (failure) {
      failure_ = tarvolo::failureView(*failure, [this] { if (actions_.retry) actions_.retry(); }, this);
      failure_->setMinimumHeight(3 * kRowHeight);
      // Inserting at the skeleton's index puts the failure between the tabs and the list, where
      // the loading text would be.
      static_cast<QVBoxLayout *>(layout())->insertWidget(layout()->indexOf(skeleton_), failure_);
    }
  }
  skeleton_->setVisible(shown.isEmpty() && !failure);
  showMore_->setVisible(!failure);
  // The limit itself tells the button's state: the default of 5 reads as collapsed, 6 or more as
  // expanded.
  showMore_->setCollapsed(c.maxToShow < 6);
  list_->viewport()->update();
}

}  // namespace tarvolo
