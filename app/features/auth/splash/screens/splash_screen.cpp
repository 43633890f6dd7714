#include "features/auth/splash/screens/splash_screen.h"

#include "models/common/memory_advice.h"
#include "utils/async/worker_pool.h"
#include "widgets/images/rounded_picture.h"

#include <QEasingCurve>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tarvolo {

namespace {

constexpr double kSlideFrom = 0.3;  // the text rises from 30 % of its height below

// The toolkit's standard "ease in" and "ease out" cubic curves.
QEasingCurve cubicBezier(QPointF c1, QPointF c2) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(c1, c2, QPointF(1.0, 1.0));
  return curve;
}

const QEasingCurve &easeIn() {
  static const QEasingCurve curve = cubicBezier({0.42, 0.0}, {1.0, 1.0});
  return curve;
}

const QEasingCurve &easeOutCubic() {
  static const QEasingCurve curve(QEasingCurve::OutCubic);
  return curve;
}

// Maps t onto [begin, end] as the unit interval, clamped.
double interval(double t, double begin, double end) {
  return std::clamp((t - begin) / (end - begin), 0.0, 1.0);
}

QFont fontOf(const QString &family, int pixelSize, int weight) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}


QImage decodeInHugePages(const QString &path);
QString splashBackgroundPath();

}  // namespace

// ---------------------------------------------------------------------------
// SplashAnimationController

SplashAnimationController::SplashAnimationController(std::chrono::milliseconds duration, QObject *owner)
    : duration_(duration), animation_(new QVariantAnimation(owner)) {
  animation_->setEasingCurve(QEasingCurve::Linear);
  QObject::connect(animation_, &QVariantAnimation::valueChanged, animation_, [this](const QVariant &v) {
    value_ = v.toDouble();
    if (onChanged) onChanged();
  });
  QObject::connect(animation_, &QAbstractAnimation::finished, animation_, [this] {
    value_ = target_;
    finish();
  });
}

SplashAnimationController::~SplashAnimationController() {
  // The owner outlives its members; take the animation down first so that no
  // callback reaches a half-destroyed owner.
  onChanged = nullptr;
  onDismissed = nullptr;
  delete animation_;
}

bool SplashAnimationController::isRunning() const {
  return animation_->state() == QAbstractAnimation::Running;
}

void SplashAnimationController::forward() { runTo(1.0); }
void SplashAnimationController::reverse() { runTo(0.0); }

void SplashAnimationController::stop() { animation_->stop(); }

void SplashAnimationController::reset() {
  animation_->stop();
  value_ = 0.0;
  target_ = 0.0;
  if (onChanged) onChanged();
}

void SplashAnimationController::runTo(double target) {
  // Stopping does not emit `finished`: an interrupted run never completes.
  animation_->stop();
  target_ = target;
  const double distance = std::abs(target - value_);
  const auto ms = static_cast<int>(std::lround(static_cast<double>(duration_.count()) * distance));
  if (ms <= 0) {
    value_ = target;
    if (onChanged) onChanged();
    finish();
    return;
  }
  animation_->setStartValue(value_);
  animation_->setEndValue(target);
  animation_->setDuration(ms);
  animation_->start();
}

void SplashAnimationController::finish() {
  if (target_ == 0.0 && onDismissed) onDismissed();
}

// ---------------------------------------------------------------------------
// SplashText

SplashText::SplashText(const QFont &font, const QColor &color, int boxHeight, QWidget *parent)
    : QWidget(parent), font_(font), color_(color), boxHeight_(boxHeight) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(boxHeight_ > 0 ? boxHeight_ : qCeil(QFontMetricsF(font_).height()));
}

void SplashText::setText(const QString &text) {
  if (text == text_) return;
  text_ = text;
  update();
}

void SplashText::setOpacity(double opacity) {
  opacity = std::clamp(opacity, 0.0, 1.0);
  if (opacity == opacity_) return;
  opacity_ = opacity;
  update();
}

void SplashText::setOffsetFraction(double dy) {
  if (dy == offset_) return;
  offset_ = dy;
  update();
}

QSize SplashText::sizeHint() const {
  const QFontMetricsF fm(font_);
  return QSize(qCeil(fm.horizontalAdvance(text_)), height());
}

void SplashText::paintEvent(QPaintEvent *) {
  if (text_.isEmpty() || opacity_ <= 0.0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setOpacity(opacity_);
  p.setFont(font_);
  p.setPen(color_);
  const QFontMetricsF fm(font_);
  const double textHeight = fm.height();
  QRectF line(0, (height() - textHeight) / 2.0, width(), textHeight);
  line.translate(0, offset_ * textHeight);
  p.drawText(line, Qt::AlignCenter, text_);
}

// ---------------------------------------------------------------------------
// SplashSpinner

SplashSpinner::SplashSpinner(const SplashScreenStyle &st, QWidget *parent)
    : QWidget(parent),
      color_(st.spinnerColor),
      stroke_(st.spinnerStroke),
      size_(st.spinnerSize),
      spin_(new QVariantAnimation(this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(size_, size_);
  spin_->setStartValue(0.0);
  spin_->setEndValue(1.0);
  spin_->setDuration(1333);
  spin_->setLoopCount(-1);
  connect(spin_, &QVariantAnimation::valueChanged, this, [this] { update(); });
  spin_->start();
}

SplashSpinner::~SplashSpinner() { spin_->stop(); }

QSize SplashSpinner::sizeHint() const { return QSize(size_, size_); }

void SplashSpinner::paintEvent(QPaintEvent *) {
  const double t = spin_->currentValue().toDouble();
  // The arc turns once per cycle while it grows and shrinks between a short
  // stub and three quarters of the circle.
  const double sweep = 10.0 + 260.0 * (0.5 - 0.5 * std::cos(2.0 * M_PI * t));
  const double start = -360.0 * t * 2.0;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(color_, stroke_, Qt::SolidLine, Qt::FlatCap);
  p.setPen(pen);
  const double inset = stroke_ / 2.0;
  const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  p.drawArc(box, static_cast<int>(start * 16), static_cast<int>(-sweep * 16));
}

// ---------------------------------------------------------------------------
// SplashScreen

const QStringList &SplashScreen::loadingMessages() {
  static const QStringList messages = {
      QStringLiteral("Talking to servers..."),    QStringLiteral("Doing serious thinking..."),
      QStringLiteral("Talking to market gods..."), QStringLiteral("Checking futures..."),
      QStringLiteral("Reading tea leaves..."),    QStringLiteral("Consulting the oracle..."),
      QStringLiteral("Analyzing trends..."),      QStringLiteral("Counting tendies..."),
      QStringLiteral("Calibrating algorithms..."), QStringLiteral("Summoning bulls..."),
      QStringLiteral("Feeding the bears..."),     QStringLiteral("Checking VIX levels..."),
      QStringLiteral("Loading option chains..."), QStringLiteral("Calculating Greeks..."),
      QStringLiteral("Finding alpha..."),         QStringLiteral("Maximizing gains..."),
      QStringLiteral("Minimizing risks..."),      QStringLiteral("Preparing charts..."),
      QStringLiteral("Almost there..."),
  };
  return messages;
}

SplashScreen::SplashScreen(QWidget *parent) : SplashScreen(SplashScreenStyle{}, SplashScreenTiming{}, parent) {}

SplashScreen::SplashScreen(const SplashScreenStyle &st, const SplashScreenTiming &timing, QWidget *parent)
    : QWidget(parent),
      st_(st),
      slideController_(timing.animationDuration, this),
      fadeController_(timing.animationDuration, this) {
  // The picture is decoded on a worker while the rest of the start-up runs
  // (building the window, the fonts, the first layout); the first paint takes
  // it from there. Decoding it in that paint was a fifth of the time to the
  // first frame.
  backgroundDecode_ = QtConcurrent::run(&workerPool(), [] { return decodeInHugePages(splashBackgroundPath()); });
  // A fresh generator from the system's entropy: a new order at every start.
  std::random_device entropy;
  std::mt19937 rng(entropy());
  shuffledMessages_ = buildDisplayOrder(rng);

  setAutoFillBackground(false);

  icon_ = new QLabel(this);
  icon_->setObjectName(QStringLiteral("splash-icon"));
  icon_->setFixedSize(st_.iconWidth, st_.iconWidth);
  const QPixmap source(QString::fromLatin1(kIconPath));
  if (!source.isNull()) {
    const double dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    const QSize px(qRound(st_.iconWidth * dpr), qRound(st_.iconWidth * source.height() / double(source.width()) * dpr));
    QPixmap rounded = roundedPicture(source, px, st_.iconRadius * dpr);
    rounded.setDevicePixelRatio(dpr);
    icon_->setFixedSize(st_.iconWidth, qRound(px.height() / dpr));
    icon_->setPixmap(rounded);
  }

  title_ = new SplashText(fontOf(st_.fontFamily, st_.titleSize, st_.titleWeight), st_.titleColor, 0, this);
  title_->setObjectName(QStringLiteral("splash-title"));
  title_->setText(QString::fromLatin1(kProductName));

  status_ = new SplashText(fontOf(st_.fontFamily, st_.statusSize, st_.statusWeight), st_.statusColor,
                           st_.statusBoxHeight, this);
  status_->setObjectName(QStringLiteral("splash-status"));

  spinner_ = new SplashSpinner(st_, this);
  spinner_->setObjectName(QStringLiteral("splash-spinner"));

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addStretch(1);
  column->addWidget(icon_, 0, Qt::AlignHCenter);
  column->addSpacing(st_.iconToTitle);
  column->addWidget(title_);
  column->addSpacing(st_.titleToStatus);
  column->addWidget(status_);
  column->addSpacing(st_.statusToSpinner);
  column->addWidget(spinner_, 0, Qt::AlignHCenter);
  column->addStretch(1);

  slideController_.onChanged = [this] { refreshStatusText(); };
  fadeController_.onChanged = [this] { refreshStatusText(); };
  fadeController_.onDismissed = [this] { onFadeDismissed(); };

  refreshStatusText();
  slideController_.forward();
  fadeController_.forward();

  messageTimer_ = new QTimer(this);
  messageTimer_->setInterval(timing.messagePeriod);
  connect(messageTimer_, &QTimer::timeout, this, &SplashScreen::onMessageTick);
  messageTimer_->start();
}

SplashScreen::~SplashScreen() {
  mounted_ = false;
  messageTimer_->stop();
  slideController_.stop();
  fadeController_.stop();
  slideController_.onChanged = nullptr;
  fadeController_.onChanged = nullptr;
  fadeController_.onDismissed = nullptr;
}

double SplashScreen::textOpacity() const {
  // Every text fades in over the first half of its entrance and, while the
  // controller reverses, fades out along the same curve; "Waking up..." is no
  // different. (A switch to a separate fade-out curve whenever the controller
  // is not running forward would blank each text at the end of its entrance.)
  return easeIn().valueForProgress(interval(fadeController_.value(), 0.0, 0.5));
}

double SplashScreen::textOffset() const {
  return kSlideFrom * (1.0 - easeOutCubic().valueForProgress(slideController_.value()));
}

void SplashScreen::onMessageTick() {
  if (!mounted_) return;
  // A reverse already running restarts from where it is; only this newest
  // reverse will advance the text when it completes.
  reversing_ = true;
  fadeController_.reverse();
}

void SplashScreen::onFadeDismissed() {
  if (!mounted_) return;
  reversing_ = false;
  currentMessageIndex_ = (currentMessageIndex_ + 1) % static_cast<int>(shuffledMessages_.size());
  slideController_.reset();
  fadeController_.reset();
  slideController_.forward();
  fadeController_.forward();
  refreshStatusText();
  Q_EMIT messageIndexChanged(currentMessageIndex_);
}

void SplashScreen::refreshStatusText() {
  if (!mounted_ || !status_) return;
  status_->setText(currentMessage());
  status_->setOpacity(textOpacity());
  status_->setOffsetFraction(textOffset());
}

namespace {

// An image whose pixels live in a block laid out for huge pages: the first
// frame touches the decoded picture and its scaled copy (10 MB at 1200 pixels
// wide), and on a virtual machine every fresh 4 KB page costs a fault.
QImage imageInHugePages(QSize size, QImage::Format format) {
  if (size.isEmpty() || format == QImage::Format_Invalid) return {};
  const QImage probe(1, 1, format);
  const qsizetype bytesPerLine = ((qsizetype(size.width()) * probe.depth() + 31) / 32) * 4;
  constexpr std::size_t kHuge = std::size_t(2) << 20;
  const std::size_t bytes = ((std::size_t(bytesPerLine) * std::size_t(size.height())) + kHuge - 1) / kHuge * kHuge;
  void *block = std::aligned_alloc(kHuge, bytes);
  if (!block) return QImage(size, format);
  adviseHugePages(block, bytes);
  QImage image(static_cast<uchar *>(block), size.width(), size.height(), bytesPerLine, format, [](void *b) { std::free(b); }, block);
  if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono || format == QImage::Format_MonoLSB) {
    image.setColorTable(probe.colorTable());
  }
  return image;
}

// The picture decoded straight into huge-page memory (the decoder fills an
// image of its own size and format in place); any other outcome falls back
// to a plain load.
QImage decodeInHugePages(const QString &path) {
  QImageReader reader(path);
  QImage image = imageInHugePages(reader.size(), reader.imageFormat());
  if (image.isNull() || !reader.read(&image)) return QImage(path);
  return image;
}

// Scaled to `width` with smooth filtering, into huge-page memory.
QImage scaledToWidthInHugePages(const QImage &source, int width) {
  const int height = std::max(1, qRound(double(source.height()) * width / source.width()));
  QImage scaled = imageInHugePages(QSize(width, height), QImage::Format_ARGB32_Premultiplied);
  if (scaled.isNull()) return source.scaledToWidth(width, Qt::SmoothTransformation);
  scaled.fill(Qt::transparent);
  QPainter p(&scaled);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(QRectF(0, 0, width, height), source);
  return scaled;
}

// Always the dark picture: the splash's texts and spinner are white, and on
// the light picture (which the start-up app's default light theme would
// choose) they cannot be read.
QString splashBackgroundPath() { return QStringLiteral(":/assets/screen_background4.png"); }  // the dark theme's picture

}  // namespace

const QImage &SplashScreen::backgroundFor(const QSize &size) {
  if (backgroundDecode_.isValid()) {
    // The decode began with the splash; what it has not done yet is waited for.
    backgroundSource_ = backgroundDecode_.result();
    backgroundDecode_ = QFuture<QImage>();
    backgroundScaledFor_ = QSize();
  }
  const double dpr = devicePixelRatioF();
  const QSize key(qRound(size.width() * dpr), qRound(size.height() * dpr));
  if (key != backgroundScaledFor_) {
    backgroundScaledFor_ = key;
    backgroundScaled_ = backgroundSource_.isNull() ? QImage() : scaledToWidthInHugePages(backgroundSource_, std::max(1, key.width()));
    backgroundScaled_.setDevicePixelRatio(dpr);
  }
  return backgroundScaled_;
}

void SplashScreen::paintEvent(QPaintEvent *) {
  {
    QPainter p(this);
    p.fillRect(rect(), st_.background);
    const QImage &image = backgroundFor(size());
    if (!image.isNull()) {
      // Scaled to the width, anchored top right.
      const double w = image.width() / image.devicePixelRatio();
      p.drawImage(QPointF(width() - w, 0), image);
    }
  }
  if (!firstFramePainted_) {
    firstFramePainted_ = true;
    QTimer::singleShot(0, this, [this] { Q_EMIT firstFramePainted(); });
  }
}

void SplashScreen::changeEvent(QEvent *event) {
  if (event->type() == QEvent::PaletteChange) {
    backgroundScaledFor_ = QSize();
    update();
  }
  QWidget::changeEvent(event);
}

}  // namespace tarvolo
