/*
 * Shows search results as a grid of painted cards in a list view that takes its full height and
 * leaves scrolling to its surroundings. The model holds the summaries and tells the view whether
 * rows were added or replaced, and the delegate draws each card straight from the summary. New
 * results and width changes both go through relayout, which works out the columns and tile size,
 * gives them to the delegate and the view, and then fixes the height. The model must be updated
 * before relayout, since the row count feeds into the layout.
 */
#include "features/etf/widgets/etf_result_grid.h"

#include "features/etf/widgets/etf_paint.h"
#include "widgets/images/image_loader.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <cmath>

namespace tarvolo {

namespace palette = style::palette;
using etf::color;
using etf::drawLine;
using etf::drawPill;
using etf::font;

namespace {

// Keeps up to eight finished card bodies in a static list shared by all cards. A body is reused
// only if the rounded size, both colours including alpha, and the device pixel ratio match, so
// hovering or moving to another screen gets its own picture.
void drawCardBody(QPainter &p, const QRectF &rect, const QColor &border, const QColor &fill) {
  struct Key {
    QSize size;
    QRgb border, fill;
    qreal ratio;
    bool operator==(const Key &) const = default;
  };
  static QList<QPair<Key, QPixmap>> bodies;  // a few looks and sizes
  const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const Key key{rect.size().toSize(), border.rgba(), fill.rgba(), ratio};
  const QPixmap *body = nullptr;
  for (const auto &entry : std::as_const(bodies))
    if (entry.first == key) body = &entry.second;
  if (!body) {
    // The pixmap is sized in device pixels: a 300 by 400 card at ratio 2 needs 600 by 800. Setting
    // the ratio afterwards lets the drawing below use logical coordinates.
    QPixmap picture(QSize(int(std::ceil(key.size.width() * ratio)), int(std::ceil(key.size.height() * ratio))));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter bp(&picture);
    bp.setRenderHint(QPainter::Antialiasing);
    bp.setPen(QPen(border, 1));
    bp.setBrush(fill);
    // The half-pixel inset keeps the 1 px outline, which is centred on its path, wholly inside the
    // pixmap.
    bp.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(key.size)).adjusted(0.5, 0.5, -0.5, -0.5), 28, 28);
    bp.end();
    // Drops the entry added first, not the one used least recently. The pointer is taken only
    // after the append, because changing the list can move its entries.
    if (bodies.size() >= 8) bodies.removeFirst();
    bodies.append({key, picture});
    body = &bodies.last().second;
  }
  p.drawPixmap(rect.topLeft(), *body);
}

}  // namespace

// Picks the mildest notification that fits. Going from A, B to A, B, C inserts only row 2, so the
// view keeps its existing rows; an equal list sends no signal; anything else, including a shorter
// list, is a reset. Filling an empty model counts as an insertion, because an empty list is a
// prefix of any other, and so does not raise resets_.
void EtfResultGridModel::setResults(const QList<EtfSummary> &results) {
  const int old = int(results_.size());
  const bool continues = results.size() > old &&
                         std::equal(results_.begin(), results_.end(), results.begin());
  if (continues) {
    // The row range is inclusive, hence the minus one. results_ must change between the begin and
    // end calls, as the view may ask for the row count at either point.
    beginInsertRows({}, old, int(results.size()) - 1);
    results_ = results;
    endInsertRows();
    return;
  }
  if (results.size() == old && std::equal(results_.begin(), results_.end(), results.begin())) {
    results_ = results;
    return;
  }
  beginResetModel();
  results_ = results;
  ++resets_;
  endResetModel();
}

// The cards do not use this text; it gives the view and accessibility tools a readable name for
// the row.
QVariant EtfResultGridModel::data(const QModelIndex &index, int role) const {
  const EtfSummary *s = summaryAt(index.row());
  if (!s) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return s->ticker + QLatin1Char(' ') + s->name;
  return {};
}

// Draws nothing if the model is of another type or the row has no summary. The save and restore
// pair contains the pen, brush, font and render hint that paintCard changes.
void EtfResultCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
  const auto *model = qobject_cast<const EtfResultGridModel *>(index.model());
  const EtfSummary *s = model ? model->summaryAt(index.row()) : nullptr;
  if (!s) return;
  ++painted_;
  painter->save();
  // The view's cells divide the width evenly; the tile of column i stands
  // at i * (tile + gap), so the gaps fall between the columns only.
  const int column = cell_ > 0 ? int(option.rect.center().x() / cell_) : 0;
  const double left = column * double(tile_.width() + etf::kGridGap);
  const QRectF tile(left, option.rect.top(), tile_.width(), tile_.height());
  paintCard(*painter, tile, *s, option.widget, option.state & QStyle::State_MouseOver);
  painter->restore();
}

// Works from top to bottom with y as a running cursor: each block draws at y and then moves it on,
// so changing a height or skipping a block shifts everything below it.
void EtfResultCardDelegate::paintCard(QPainter &p, const QRectF &rect, const EtfSummary &s, const QWidget *context,
                                      bool hovered) {
  p.setRenderHint(QPainter::Antialiasing);
  const QColor text = etf::textColor(context);
  const QColor muted = etf::textColor(context, 0.68);
  // The card body, drawn once per look and size: a painted rounded tile of
  // this size is filled in slices on the toolkit's thread pool, which costs
  // more in hand-overs than in pixels when a screenful of cards paints.
  drawCardBody(p, rect, etf::textColor(context, hovered ? 0.22 : 0.1), color(palette::kWhite, hovered ? 0.07 : 0.04));
  const QRectF in = rect.adjusted(18, 20, -18, -14);
  double y = in.top();

  // Header: avatar, ticker and name, status badge.
  const QRectF avatar(in.left(), y, 44, 44);
  const auto grad = etf::issuerPalette(s);
  QLinearGradient g(avatar.topLeft(), avatar.bottomRight());
  g.setColorAt(0, color(grad.start));
  g.setColorAt(1, color(grad.end));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(avatar, 12, 12);
  bool drewImage = false;
  // Painting never waits for an image. A cached one is drawn, an unknown one is requested and the
  // initials stand in until the loader's finished signal repaints the view. Failed images are not
  // requested again, which would otherwise happen on every repaint.
  if (s.image && !s.image->isEmpty()) {
    const auto cached = ImageLoader::instance().cached(*s.image);
    if (cached && !cached->isNull()) {
      const QImage &image = *cached;
      p.setBrush(color(palette::kWhite, 0.14));
      p.drawRoundedRect(avatar.adjusted(4, 4, -4, -4), 10, 10);
      const QRectF box = avatar.adjusted(6, 6, -6, -6);
      // The box is 32 px square, so a 200 by 100 image becomes 32 by 16 and is then centred in it.
      const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
      p.drawImage(QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), image);
      drewImage = true;
    } else if (!ImageLoader::instance().hasFailed(*s.image)) {
      ImageLoader::instance().request(*s.image);
    }
  }
  if (!drewImage) {
    const QString shortLabel = etf::issuerShortLabel(s);
    drawLine(p, avatar.adjusted(4, 0, -4, 0), shortLabel, font(context, shortLabel.size() < 2 ? 16 : 12, 700),
             color(palette::kWhite), Qt::AlignCenter);
  }
  // Without a status badge the ticker may run to the inner right edge; with one it ends 12 px
  // before the badge.
  double badgeLeft = in.right();
  if (const auto badge = etf::statusBadge(s)) {
    const QFont bf = font(context, 11, 600);
    const QRectF r = drawPill(p, QPointF(in.right(), y + 2), badge->label, bf, color(badge->text), color(badge->background),
                              color(badge->background), true);
    badgeLeft = r.left() - 12;
  }
  const double textLeft = avatar.right() + 12;
  drawLine(p, QRectF(textLeft, y - 2, badgeLeft - textLeft, 26), s.ticker, font(context, 20, 600), text);
  p.setFont(font(context, 13));
  p.setPen(muted);
  const QRectF nameRect(textLeft, y + 32, in.right() - textLeft, 36);
  const QFontMetricsF nm(font(context, 13));
  QString name = s.name;
  // The name is cut by its total length over two lines before wrapping: in a 200 px rectangle,
  // anything longer than 392 px gets an ellipsis.
  if (nm.horizontalAdvance(name) > nameRect.width() * 2 - 8) name = nm.elidedText(name, Qt::ElideRight, nameRect.width() * 2 - 8);
  p.drawText(nameRect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, name);
  // The name area ends 68 px below the top and the avatar at 44, so the next block starts at 88.
  y = std::max(avatar.bottom(), nameRect.bottom()) + 20;

  // Context badges.
  const QFont cf = font(context, 11, 600);
  double x = in.left();
  // Draws one badge at the shared x and moves x past it, so the order of the calls is the order on
  // screen. Accent and gain badges are solid, while the others are translucent. When no text
  // colour is given, blue uses white and the rest use their own colour.
  const auto contextBadge = [&](const QString &label, style::Argb c, std::optional<style::Argb> t) {
    QColor fill, border, tc;
    if (c == palette::kEtfAccent || c == palette::kEtfGain) {
      fill = border = color(c);
      tc = color(t.value_or(c));
    } else if (c == palette::kEtfBlue) {
      fill = color(c, 0.18), border = color(c, 0.24), tc = t ? color(*t) : color(palette::kWhite);
    } else {
      fill = color(c, 0.12), border = color(c, 0.24), tc = color(t.value_or(c));
    }
    const QRectF r = drawPill(p, QPointF(x, y), label, cf, tc, fill, border);
    x = r.right() + 10;
  };
  bool anyBadge = false;
  if (s.assetClass) contextBadge(*s.assetClass, palette::kEtfAccent, palette::kEtfOnAccent), anyBadge = true;
  if (s.currency) contextBadge(s.currency->trimmed().toUpper(), palette::kEtfSlate, std::nullopt), anyBadge = true;
  if (s.country) contextBadge(etf::domicileLabel(*s.country), palette::kEtfBlue, std::nullopt), anyBadge = true;
  // The badge row takes height only if at least one badge was drawn; the 28 px gap below it is
  // added either way.
  if (anyBadge) y += 24;
  y += 28;

  // Key figures.
  const double colW = (in.width() - 20) / 3;
  const QString figures[3][2] = {{QStringLiteral("Price"), etf::priceText(s)},
                                 {QStringLiteral("TER (p.a.)"), etf::expenseRatioText(s.expenseRatio)},
                                 {QStringLiteral("AUM"), etf::aumText(s)}};
  for (int i = 0; i < 3; ++i) {
    const double cx = in.left() + i * (colW + 10);
    drawLine(p, QRectF(cx, y, colW, 14), figures[i][0].toUpper(), font(context, 10, 600), muted);
    drawLine(p, QRectF(cx, y + 18, colW, 18), figures[i][1], font(context, 13, 500, true), text);
  }
  y += 40;
  // Without a distribution label the whole block is skipped, and what follows moves up by 54 px.
  if (const auto distribution = etf::distributionLabel(s.distributionType)) {
    y += 14;
    drawLine(p, QRectF(in.left(), y, in.width(), 14), QStringLiteral("DISTRIBUTION"), font(context, 10, 600), muted);
    drawLine(p, QRectF(in.left(), y + 18, in.width(), 18), *distribution, font(context, 13, 500), text);
    y += 40;
  }

  // Overlap score.
  y += 24;
  drawLine(p, QRectF(in.left(), y, in.width() / 2, 20), QStringLiteral("Overlap Score"), font(context, 12, 500), muted);
  drawLine(p, QRectF(in.left() + in.width() / 2, y, in.width() / 2, 20), etf::overlapText(s.screening),
           font(context, 15, 600, true), text, Qt::AlignRight | Qt::AlignVCenter);
  y += 28;
  const QRectF track(in.left(), y, in.width(), 6);
  p.setPen(Qt::NoPen);
  p.setBrush(color(palette::kWhite, 0.08));
  p.drawRoundedRect(track, 3, 3);
  // The fill is a share of the track, so 0.25 of a 320 px track paints 80 px. At zero only the
  // empty track shows, since a bar without width would have nothing to round.
  if (const double fill = etf::overlapFill(s.screening); fill > 0) {
    p.setBrush(color(palette::kEtfViolet));
    p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * fill, 6)), 3, 3);
  }
  y += 22;

  // Valuation tilt.
  const auto [over, under] = etf::tiltTexts(s.screening.valuationTilt);
  const double tileW = (in.width() - 12) / 2;
  // The tiles take the height that is left, held between 56 and 72 px: 60 stays 60, 40 becomes 56
  // and 100 becomes 72.
  const double tileH = std::max(56.0, std::min(72.0, in.bottom() - y));
  const std::tuple<QString, QString, style::Argb> tiles[2] = {{QStringLiteral("Overvalued"), over, palette::kEtfLoss},
                                                              {QStringLiteral("Undervalued"), under, palette::kEtfAccent}};
  for (int i = 0; i < 2; ++i) {
    const QRectF tile(in.left() + i * (tileW + 12), y, tileW, tileH);
    p.setPen(Qt::NoPen);
    p.setBrush(color(palette::kWhite, 0.04));
    p.drawRoundedRect(tile, 18, 18);
    const QRectF t = tile.adjusted(12, 10, -12, -10);
    drawLine(p, QRectF(t.left(), t.top(), t.width(), 14), std::get<0>(tiles[i]).toUpper(), font(context, 10, 600), muted);
    drawLine(p, QRectF(t.left(), t.top() + 18, t.width(), 22), std::get<1>(tiles[i]), font(context, 16, 600, true),
             color(std::get<2>(tiles[i])));
  }
}

EtfResultGrid::EtfResultGrid(QWidget *parent) : QListView(parent) {
  setObjectName(QStringLiteral("etf-explorer-results"));
  model_ = new EtfResultGridModel(this);
  delegate_ = new EtfResultCardDelegate(this);
  setModel(model_);
  setItemDelegate(delegate_);
  setViewMode(QListView::IconMode);
  setFlow(QListView::LeftToRight);
  setWrapping(true);
  setResizeMode(QListView::Adjust);
  setMovement(QListView::Static);
  setUniformItemSizes(true);
  setSpacing(0);
  setSelectionMode(QAbstractItemView::NoSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The view is always made as tall as its rows, so neither bar has anything to scroll.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  // Tracking and the hover attribute make the view repaint cards as the pointer moves without a
  // pressed button, which the hovered look in paintCard needs.
  setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_Hover);
  viewport()->setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(this, &QListView::clicked, this, [this](const QModelIndex &index) { Q_EMIT resultOpened(index.row()); });
  // An image can belong to any card, so the whole viewport is repainted. Using the viewport as
  // context ends the connection when it is destroyed.
  connect(&ImageLoader::instance(), &ImageLoader::finished, viewport(), [this] { viewport()->update(); });
}

void EtfResultGrid::setResults(const QList<EtfSummary> &results) {
  model_->setResults(results);
  relayout(width());
}

// Rounds the rows up: seven results in three columns give (7 + 2) / 3 = 3. Every row, the last one
// included, carries a gap below it, matching the grid cell height set in relayout.
int EtfResultGrid::heightForWidth(int width) const {
  const etf::GridLayout l = etf::gridLayout(width, int(model_->rowCount()));
  const int rows = (model_->rowCount() + l.columns - 1) / l.columns;
  return rows == 0 ? 0 : rows * (l.tileHeight + etf::kGridGap);
}

QSize EtfResultGrid::sizeHint() const { return QSize(QListView::sizeHint().width(), heightForWidth(width())); }

void EtfResultGrid::resizeEvent(QResizeEvent *event) {
  QListView::resizeEvent(event);
  // relayout fixes the height and so causes another resize; reacting to width changes alone keeps
  // that from calling it again.
  if (event->oldSize().width() != event->size().width()) relayout(event->size().width());
}

// The delegate gets the tile size before the view lays out its items, so cells and painted cards
// agree.
void EtfResultGrid::relayout(int width) {
  const etf::GridLayout l = etf::gridLayout(width, int(model_->rowCount()));
  const bool changed = l.tileWidth != layout_.tileWidth || l.tileHeight != layout_.tileHeight || l.columns != layout_.columns;
  layout_ = l;
  // Integer division rounds down, so the columns always fit: 1000 px in three columns gives 333
  // each and 999 in total.
  const int cell = width / std::max(1, l.columns);
  delegate_->setTileSize(QSize(l.tileWidth, l.tileHeight), cell);
  setGridSize(QSize(cell, l.tileHeight + etf::kGridGap));
  const int h = heightForWidth(width);
  if (height() != h) setFixedHeight(h);
  // A full layout is forced only when the tile size or column count changed; added or reset rows
  // are already announced by the model's signals.
  if (changed) doItemsLayout();
}

}  // namespace tarvolo
