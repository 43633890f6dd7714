/*
 * Shows a company's logo on a rounded plate, or its initials once the picture has failed to load.
 * `setLogo` asks the shared image loader for the picture, and `refresh` turns the loader's answer
 * into a status, both at once and again when the loader reports the key as finished. Painting
 * reads that status and hands the content to `paintCompanyLogo`, which keeps scaled, clipped
 * pixmaps in a cache shared by the logos. Requests and results are matched by the loader's key,
 * which also begins the pixmap cache key.
 */
#include "widgets/images/company_logo.h"

#include "themes/app_theme.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/images/image_loader.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

// Scaled and clipped pictures by address, size in device pixels and radius.
QCache<QString, QPixmap> &scaledPictures() {
  // The limit of 8192 KiB is 8 MiB of pixels, and holds only as long as the costs given at
  // insertion are in KiB too.
  static QCache<QString, QPixmap> cache(8 * 1024);  // cost in KiB
  return cache;
}

// Scales the picture to fit `area` with its proportions kept, working in device pixels: a 200 by
// 100 image in a 40 by 40 area fits as 40 by 20, and at a ratio of 2 becomes an 80 by 40 pixmap.
// The minimum of 1 keeps a very thin picture from giving a null pixmap.
QPixmap roundedFit(const QImage &image, QSizeF area, double radius, double dpr) {
  const QSizeF fitted = QSizeF(image.size()).scaled(area, Qt::KeepAspectRatio);
  const QSize pixels(std::max(1, int(std::lround(fitted.width() * dpr))), std::max(1, int(std::lround(fitted.height() * dpr))));
  QPixmap out(pixels);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const QRectF target(QPointF(0, 0), QSizeF(pixels));
  const double r = std::clamp(radius * dpr, 0.0, std::min(target.width(), target.height()) / 2);
  QPainterPath clip;
  clip.addRoundedRect(target, r, r);
  p.setClipPath(clip);
  p.drawImage(target, image);
  p.end();
  // Set only after painting; set earlier, the painter would work in logical units and the
  // device-pixel rectangle and radius would come out too large.
  out.setDevicePixelRatio(dpr);
  return out;
}

}  // namespace

QString companyLogoLetters(const QString &label) {
  const QStringList words = label.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QString letters;
  for (const QString &word : words) {
    const QChar first = word.front();
    // The first word counts whatever it starts with, later ones only with a letter or digit:
    // "Johnson & Johnson" gives "JJ", and a label of "&" alone still gives "&".
    if (letters.isEmpty() || first.isLetterOrNumber()) letters.append(first);
    if (letters.size() == 2) break;
  }
  return letters.toUpper();
}

void paintCompanyLogo(QPainter &p, const QRectF &box, double radius, const CompanyLogoContent &content,
                      const QString &cacheKey, const AppTheme &theme, const style::CompanyLogo &st) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const double r = std::clamp(radius, 0.0, std::min(box.width(), box.height()) / 2);
  const QRectF inner = box.adjusted(st.borderWidth / 2, st.borderWidth / 2, -st.borderWidth / 2, -st.borderWidth / 2);
  // Without a URL only the outline is drawn: no plate, no picture and no letters.
  if (content.hasUrl) {
    p.setPen(Qt::NoPen);
    p.setBrush(st.fill.toQColor());
    p.drawRoundedRect(inner, r, r);
    const QRectF area = box.adjusted(st.innerMargin, st.innerMargin, -st.innerMargin, -st.innerMargin);
    if (content.image && !content.image->isNull() && !area.isEmpty()) {
      const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
      const double clipRadius = std::max(0.0, r - st.clipInset);
      // Holds whatever shapes the scaled pixmap, with `cacheKey` standing for the picture itself.
      // A new input to `roundedFit` has to be added here, or stale pixmaps would be drawn.
      const QString key = QStringLiteral("%1|%2x%3|%4|%5")
                              .arg(cacheKey)
                              .arg(area.width())
                              .arg(area.height())
                              .arg(dpr)
                              .arg(clipRadius);
      // The cache owns this pixmap and may delete it at a later insertion, so the pointer is used
      // at once and not kept.
      QPixmap *pixmap = scaledPictures().object(key);
      if (!pixmap) {
        pixmap = new QPixmap(roundedFit(*content.image, area.size(), clipRadius, dpr));
        // Four bytes a pixel, in KiB: 80 by 40 costs 12. The minimum of 1 makes tiny pixmaps count
        // towards the limit.
        const qsizetype cost = std::max<qsizetype>(1, qsizetype(pixmap->width()) * pixmap->height() * 4 / 1024);
        // When the cost exceeds the whole cache, QCache deletes the pixmap and returns false, so
        // the pointer is dangling and has to be dropped.
        if (!scaledPictures().insert(key, pixmap, cost)) pixmap = nullptr;
      }
      if (pixmap) {
        const QSizeF logical = QSizeF(pixmap->size()) / pixmap->devicePixelRatio();
        p.drawPixmap(QPointF(area.center().x() - logical.width() / 2, area.center().y() - logical.height() / 2), *pixmap);
      } else {
        // A picture too large for the cache is scaled afresh at each paint.
        const QPixmap once = roundedFit(*content.image, area.size(), clipRadius, dpr);
        const QSizeF logical = QSizeF(once.size()) / once.devicePixelRatio();
        p.drawPixmap(QPointF(area.center().x() - logical.width() / 2, area.center().y() - logical.height() / 2), once);
      }
    } else if (content.failed && !content.letters.isEmpty()) {
      // Letters wait for a failure; while the picture is still loading, the plate stays empty.
      style::TextStyle text;
      text.size = std::max(1.0, box.height() * st.letterScale);
      text.weight = st.letterWeight;
      p.setFont(toQFont(text, theme));
      p.setPen(theme.scheme.onSurfaceVariant.withAlpha(st.letterAlpha).toQColor());
      p.drawText(box, Qt::AlignCenter, content.letters);
    }
  }
  // The outline goes last so that it lies over the plate and the picture.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(theme.scheme.outlineVariant.withAlpha(st.borderAlpha).toQColor(), st.borderWidth));
  p.drawRoundedRect(inner, r, r);
  p.restore();
}

CompanyLogo::CompanyLogo(std::optional<QString> logoUrl, QString label, double side, double radius, QWidget *parent)
    : QWidget(parent), side_(side), radius_(radius) {
  st_ = style::kCompanyLogo;
  st_.side = side;
  st_.radius = radius;
  setObjectName(QStringLiteral("company-logo"));
  setAttribute(Qt::WA_TranslucentBackground, true);
  setFixedSize(sizeHint());
  // The signal reports other logos' pictures too, hence the key check. Connecting before `setLogo`
  // makes the first request means its result can't be missed.
  connect(&ImageLoader::instance(), &ImageLoader::finished, this, [this](const QString &key, bool) {
    if (!key_.isEmpty() && key == key_) refresh();
  });
  setLogo(std::move(logoUrl), std::move(label));
}

CompanyLogo::CompanyLogo(const style::CompanyLogo &st, std::optional<QString> logoUrl, QString label, QWidget *parent)
    : CompanyLogo(std::move(logoUrl), std::move(label), st.side, st.radius, parent) {
  // The delegated constructor filled `st_` from the default style; the full style replaces it
  // here, before a paint can happen.
  st_ = st;
}

CompanyLogo::~CompanyLogo() = default;

QSize CompanyLogo::sizeHint() const {
  const int s = int(std::ceil(side_));
  return QSize(s, s);
}

void CompanyLogo::setSide(double side) {
  side_ = side;
  st_.side = side;
  setFixedSize(sizeHint());
  update();
}

void CompanyLogo::setRadius(double radius) {
  radius_ = radius;
  st_.radius = radius;
  update();
}

void CompanyLogo::setLogo(std::optional<QString> logoUrl, QString label) {
  const QString url = logoUrl ? logoUrl->trimmed() : QString();
  letters_ = companyLogoLetters(label);
  // Setting the same URL again makes no new request from here, but the letters are still replaced.
  // A missing, empty or blank URL counts as no logo.
  if (url != url_ || key_.isEmpty() != url.isEmpty()) {
    url_ = url;
    key_ = url.isEmpty() ? QString() : ImageLoader::keyOf(url);
    image_ = QImage();
    if (!key_.isEmpty()) ImageLoader::instance().request(url_);
  }
  refresh();
}

void CompanyLogo::refresh() {
  if (key_.isEmpty()) {
    image_ = QImage();
    setStatus(Status::none);
    return;
  }
  ImageLoader &loader = ImageLoader::instance();
  if (std::optional<QImage> image = loader.cached(url_)) {
    // Keeps the widget's own handle on the pixels, so the logo can still be painted after the
    // loader evicts the picture.
    image_ = std::move(*image);
    setStatus(Status::loaded);
  } else if (loader.hasFailed(url_)) {
    image_ = QImage();
    setStatus(Status::failed);
  } else {
    // Evicted from memory meanwhile, or still on its way: (again) in line.
    if (loader.status(url_) == ImageLoader::Status::unknown) loader.request(url_);
    setStatus(Status::loading);
  }
  // Needed even when the status is unchanged, for example when new letters arrive after a failure.
  update();
}

void CompanyLogo::setStatus(Status status) {
  if (status == status_) return;
  status_ = status;
  update();
  // Emitted after the status and picture are stored, so a slot called directly reads the new
  // state.
  Q_EMIT statusChanged();
}

void CompanyLogo::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QRectF box(0, 0, side_, side_);
  CompanyLogoContent content;
  content.hasUrl = !key_.isEmpty();
  // Points at the member just for the duration of this paint; in the other states no picture is
  // passed.
  content.image = status_ == Status::loaded ? &image_ : nullptr;
  content.failed = status_ == Status::failed;
  content.letters = letters_;
  paintCompanyLogo(p, box, radius_, content, key_, themeOf(this), st_);
}

}  // namespace tarvolo
