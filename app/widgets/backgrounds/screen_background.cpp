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
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace tarvolo {

namespace {

// A background picture, decoded once on a worker and then kept. Decoding the
// 1600 x 1000 PNG took about 15 ms, three quarters of the first paint of the
// first screen; a page painted before it arrives shows its plain page colour
// and is repainted when it does.
struct Picture {
  QImage image;
  bool decoding = false;
  bool failed = false;
  std::vector<QPointer<QWidget>> waiting;  // painted without it
};

QHash<QString, Picture> &pictures() {
  static QHash<QString, Picture> all;
  return all;
}

void addWaiting(std::vector<QPointer<QWidget>> &waiting, const QWidget *context) {
  if (!context) return;
  QWidget *widget = const_cast<QWidget *>(context);
  if (std::none_of(waiting.begin(), waiting.end(), [widget](const QPointer<QWidget> &w) { return w == widget; }))
    waiting.emplace_back(widget);
}

void repaintWaiting(std::vector<QPointer<QWidget>> &waiting) {
  const std::vector<QPointer<QWidget>> all = std::exchange(waiting, {});
  for (const QPointer<QWidget> &widget : all)
    if (widget) widget->update();
}

// Decoded into the format a pixmap paints with, so that painting it converts
// nothing.
QImage decodePicture(const QString &path) {
  QImage image(path);
  if (image.isNull()) return image;
  return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

// Fitted to the width; on a page taller than the picture it grows to cover
// the height too, so the picture never ends in an edge across the page.
QSize fittedSize(const QSize &picture, const QSizeF &page) {
  const double scale = std::max(page.width() / picture.width(), page.height() / picture.height());
  return {int(std::ceil(picture.width() * scale)), int(std::ceil(picture.height() * scale))};
}

// The picture smoothly scaled to the size it is drawn at, in device pixels.
// A smooth scale of the whole picture cost more than the rest of a page's
// paint, and the toolkit spreads it over its thread pool while the UI thread
// waits: it is made on a worker, one size at a time, and the last few sizes
// are kept (one per page size in use). Until a size has arrived its pages
// draw the picture unsmoothed, which costs about what the blit does, and are
// repainted when it comes.
struct ScaleKey {
  qint64 source = 0;
  QSize size;
  double ratio = 1;
  bool operator==(const ScaleKey &) const = default;
};

struct ScaledBackground {
  ScaleKey key;
  QPixmap pixmap;
};

struct Scaling {
  std::vector<ScaledBackground> kept;
  std::optional<ScaleKey> inFlight;
  std::optional<std::pair<ScaleKey, QImage>> next;  // the last size asked for meanwhile
  std::vector<QPointer<QWidget>> waiting;
};

Scaling &scaling() {
  static Scaling all;
  return all;
}

constexpr std::size_t kKeptSizes = 3;

const QPixmap *keptScaled(const ScaleKey &key) {
  for (const ScaledBackground &k : scaling().kept)
    if (k.key == key) return &k.pixmap;
  return nullptr;
}

void keepScaled(const ScaleKey &key, QImage scaled) {
  Scaling &s = scaling();
  if (scaled.isNull() || keptScaled(key)) return;
  if (s.kept.size() == kKeptSizes) s.kept.erase(s.kept.begin());
  QPixmap pixmap = QPixmap::fromImage(std::move(scaled));
  pixmap.setDevicePixelRatio(key.ratio);
  s.kept.push_back({key, std::move(pixmap)});
}

QImage scaledPicture(const QImage &source, const QSize &deviceSize) {
  return source.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QCoro::Task<> scaleOnWorker(ScaleKey key, QImage source) {
  Scaling &s = scaling();
  s.inFlight = key;
  auto scale = [source = std::move(source), size = key.size * key.ratio] { return scaledPicture(source, size); };
  try {
    QImage scaled = co_await runInWorker(std::move(scale));
    keepScaled(key, std::move(scaled));
  } catch (const std::exception &) {
    // Left unscaled: the pages keep drawing the picture unsmoothed.
  }
  s.inFlight.reset();
  repaintWaiting(s.waiting);
  if (auto next = std::exchange(s.next, std::nullopt); next && !keptScaled(next->first))
    fireAndForget(scaleOnWorker(next->first, std::move(next->second)));
}

void requestScaled(const ScaleKey &key, const QImage &source, const QWidget *context) {
  Scaling &s = scaling();
  addWaiting(s.waiting, context);
  if (s.inFlight == key) return;
  if (s.inFlight) {
    s.next.emplace(key, source);
    return;
  }
  fireAndForget(scaleOnWorker(key, source));
}

// A page size to scale the picture for as soon as it is decoded.
struct PageSize {
  QSize size;
  double ratio = 1;
};

QCoro::Task<> decodeOnWorker(QString asset, std::optional<PageSize> page) {
  auto decode = [path = QStringLiteral(":/") + asset, page] {
    std::pair<QImage, QImage> done{decodePicture(path), QImage()};
    if (page && !done.first.isNull())
      done.second = scaledPicture(done.first, fittedSize(done.first.size(), QSizeF(page->size)) * page->ratio);
    return done;
  };
  std::pair<QImage, QImage> done;
  try {
    done = co_await runInWorker(std::move(decode));
  } catch (const std::exception &) {
    done = {};  // no picture: the page colour alone, as for a missing file
  }
  Picture &picture = pictures()[asset];
  picture.decoding = false;
  picture.image = std::move(done.first);
  picture.failed = picture.image.isNull();
  if (page && !done.second.isNull())
    keepScaled({picture.image.cacheKey(), fittedSize(picture.image.size(), QSizeF(page->size)), page->ratio}, std::move(done.second));
  repaintWaiting(picture.waiting);
}

void startDecoding(const QString &asset, Picture &picture, std::optional<PageSize> page = std::nullopt) {
  if (picture.decoding || picture.failed || !picture.image.isNull()) return;
  picture.decoding = true;
  fireAndForget(decodeOnWorker(asset, page));
}

// The picture of `asset`, or null while it is decoded (`context` is then
// repainted when it arrives) or when it does not decode.
const QImage *backgroundImage(const QString &asset, const QWidget *context) {
  Picture &picture = pictures()[asset];
  if (!picture.image.isNull()) return &picture.image;
  startDecoding(asset, picture);
  if (picture.decoding) addWaiting(picture.waiting, context);
  return nullptr;
}
}  // namespace

ScreenBackground::ScreenBackground(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_StyledBackground, false); }

void ScreenBackground::preload(bool darkMode) {
  const QString asset = Environment::backgroundImagePathForDarkMode(darkMode);
  startDecoding(asset, pictures()[asset]);
}

void ScreenBackground::preload(bool darkMode, const QSize &pageSize, double ratio) {
  if (pageSize.isEmpty()) return preload(darkMode);
  const QString asset = Environment::backgroundImagePathForDarkMode(darkMode);
  Picture &picture = pictures()[asset];
  if (picture.image.isNull()) return startDecoding(asset, picture, PageSize{pageSize, ratio});
  const ScaleKey key{picture.image.cacheKey(), fittedSize(picture.image.size(), QSizeF(pageSize)), ratio};
  if (!keptScaled(key)) requestScaled(key, picture.image, nullptr);
}

bool ScreenBackground::isPictureReady(const QWidget *context) {
  const auto it = pictures().constFind(Environment::backgroundImagePath(context));
  return it != pictures().cend() && !it->image.isNull();
}

void ScreenBackground::forgetPictures() {
  for (Picture &picture : pictures()) {
    picture.image = QImage();
    picture.failed = false;
  }
  scaling().kept.clear();
}

void ScreenBackground::paint(QPainter &p, const QRectF &rect, const QWidget *context) {
  p.fillRect(rect, themeOf(context).pageBackground.toQColor());
  const QImage *image = backgroundImage(Environment::backgroundImagePath(context), context);
  if (!image || image->width() == 0 || image->height() == 0) return;
  const QSize size = fittedSize(image->size(), rect.size());
  if (size.isEmpty()) return;
  const QPointF topLeft(std::round(rect.right() - size.width()), rect.top());
  const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const ScaleKey key{image->cacheKey(), size, ratio};
  if (const QPixmap *scaled = keptScaled(key)) {
    p.drawPixmap(topLeft, *scaled);
    return;
  }
  requestScaled(key, *image, context);
  const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(QRectF(topLeft, QSizeF(size)), *image);
  p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void ScreenBackground::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paint(p, QRectF(rect()), this);
}

}  // namespace tarvolo
