#include "widgets/backgrounds/screen_background.h"

#include "themes/theme_context.h"
#include "environment/environment.h"
#include "utils/async/async.h"
#include "utils/async/one_shot_worker.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tarvolo {

namespace {

// A background picture, decoded once on a worker and then kept. Decoding the
// 1600 x 1000 PNG took about 15 ms, three quarters of the first paint of the
// first screen; a page painted before it arrives shows its plain page colour
// and is repainted when it does.
struct Picture {
  QPixmap pixmap;
  bool decoding = false;
  bool failed = false;
  std::vector<QPointer<QWidget>> waiting;  // painted without it
};

QHash<QString, Picture> &pictures() {
  static QHash<QString, Picture> all;
  return all;
}

// Decoded into the format a pixmap paints with, so that making the pixmap on
// the UI thread converts nothing.
QImage decodePicture(const QString &path) {
  QImage image(path);
  if (image.isNull()) return image;
  return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

QCoro::Task<> decodeOnWorker(QString asset) {
  auto decode = [path = QStringLiteral(":/") + asset] { return decodePicture(path); };
  QImage image;
  try {
    image = co_await runInWorker(std::move(decode));
  } catch (...) {
    image = QImage();  // no picture: the page colour alone, as for a missing file
  }
  Picture &picture = pictures()[asset];
  picture.decoding = false;
  picture.pixmap = QPixmap::fromImage(std::move(image));
  picture.failed = picture.pixmap.isNull();
  const std::vector<QPointer<QWidget>> waiting = std::exchange(picture.waiting, {});
  for (const QPointer<QWidget> &widget : waiting)
    if (widget) widget->update();
}

void startDecoding(const QString &asset, Picture &picture) {
  if (picture.decoding || picture.failed || !picture.pixmap.isNull()) return;
  picture.decoding = true;
  fireAndForget(decodeOnWorker(asset));
}

// The picture of `asset`, or null while it is decoded (`context` is then
// repainted when it arrives) or when it does not decode.
const QPixmap *backgroundPixmap(const QString &asset, const QWidget *context) {
  Picture &picture = pictures()[asset];
  if (!picture.pixmap.isNull()) return &picture.pixmap;
  startDecoding(asset, picture);
  if (picture.decoding && context) {
    QWidget *widget = const_cast<QWidget *>(context);
    if (std::none_of(picture.waiting.begin(), picture.waiting.end(), [widget](const QPointer<QWidget> &w) { return w == widget; }))
      picture.waiting.emplace_back(widget);
  }
  return nullptr;
}

// The picture scaled to the size it is drawn at, in device pixels. A smooth
// scale of the whole picture on every paint cost more than the rest of a
// page's paint; the few last sizes are kept (one per page size in use).
struct ScaledBackground {
  qint64 source = 0;
  QSize size;
  double ratio = 1;
  QPixmap pixmap;
};

const QPixmap &scaledBackground(const QPixmap &image, const QSize &size, double ratio) {
  static std::vector<ScaledBackground> kept;
  constexpr std::size_t kKept = 3;
  for (const ScaledBackground &k : kept) {
    if (k.source == image.cacheKey() && k.size == size && k.ratio == ratio) return k.pixmap;
  }
  if (kept.size() == kKept) kept.erase(kept.begin());
  QPixmap scaled = image.scaled(size * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  scaled.setDevicePixelRatio(ratio);
  kept.push_back({image.cacheKey(), size, ratio, std::move(scaled)});
  return kept.back().pixmap;
}
}  // namespace

ScreenBackground::ScreenBackground(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_StyledBackground, false); }

void ScreenBackground::preload(bool darkMode) {
  const QString asset = Environment::backgroundImagePathForDarkMode(darkMode);
  startDecoding(asset, pictures()[asset]);
}

bool ScreenBackground::isPictureReady(const QWidget *context) {
  const auto it = pictures().constFind(Environment::backgroundImagePath(context));
  return it != pictures().cend() && !it->pixmap.isNull();
}

void ScreenBackground::forgetPictures() {
  for (Picture &picture : pictures()) {
    picture.pixmap = QPixmap();
    picture.failed = false;
  }
}

void ScreenBackground::paint(QPainter &p, const QRectF &rect, const QWidget *context) {
  p.fillRect(rect, themeOf(context).pageBackground.toQColor());
  const QPixmap *image = backgroundPixmap(Environment::backgroundImagePath(context), context);
  if (!image || image->width() == 0) return;
  // Fitted to the width; on a page taller than the picture it grows to cover
  // the height too, so the picture never ends in an edge across the page.
  const double scale = std::max(rect.width() / image->width(), rect.height() / image->height());
  const QSize size(int(std::ceil(image->width() * scale)), int(std::ceil(image->height() * scale)));
  const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  p.drawPixmap(QPointF(std::round(rect.right() - size.width()), rect.top()), scaledBackground(*image, size, ratio));
}

void ScreenBackground::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paint(p, QRectF(rect()), this);
}

}  // namespace tarvolo
