#pragma once

#include "style/metrics.h"
#include "style/palette.h"
#include "style/typography.h"

#include <QColor>
#include <QFuture>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <random>
#include <utility>

class QLabel;
class QTimer;
class QVariantAnimation;

namespace tarvolo {

// Look of the splash screen, next to the code it styles.
struct SplashScreenStyle {
  // The splash's own deep violet under the background image.
  QColor background = style::palette::kSplashNight.toQColor();
  QString fontFamily = QString::fromLatin1(style::kFontFamily.data(), qsizetype(style::kFontFamily.size()));

  int iconWidth = 100;
  int iconRadius = 100;  // larger than half the width: the icon shows as a circle

  int titleSize = 32;  // the toolkit's large headline size (no theme during start-up)
  int titleWeight = style::weight::bold;
  QColor titleColor = style::palette::kWhite.toQColor();

  int statusBoxHeight = 40;
  int statusSize = 16;  // the toolkit's large body size
  int statusWeight = style::weight::medium;
  QColor statusColor = style::palette::kWhite.withAlpha(0.9).toQColor();

  int spinnerSize = 24;
  double spinnerStroke = 2;
  QColor spinnerColor = style::palette::kWhite.withAlpha(0.8).toQColor();

  int iconToTitle = int(style::metrics::space24);
  int titleToStatus = int(style::metrics::space16);
  int statusToSpinner = int(style::metrics::space24);
};

// How fast the status texts cycle.
struct SplashScreenTiming {
  std::chrono::milliseconds messagePeriod{800};
  std::chrono::milliseconds animationDuration{800};
};

// A value running between 0 and 1 over a fixed duration, forward or in
// reverse; the time a run takes is proportional to the distance left. A run
// that a newer call interrupts never reports completion.
class SplashAnimationController {
 public:
  SplashAnimationController(std::chrono::milliseconds duration, QObject *owner);
  ~SplashAnimationController();
  SplashAnimationController(const SplashAnimationController &) = delete;
  SplashAnimationController &operator=(const SplashAnimationController &) = delete;

  double value() const { return value_; }
  bool isRunning() const;

  void forward();
  void reverse();
  void reset();  // stops and sets the value to 0
  void stop();

  std::function<void()> onChanged;    // after every change of the value
  std::function<void()> onDismissed;  // a reverse ran all the way to 0

 private:
  void runTo(double target);
  void finish();

  std::chrono::milliseconds duration_;
  QVariantAnimation *animation_;
  double value_ = 0.0;
  double target_ = 0.0;
};

// One centred line of text in a box of fixed height, painted with an opacity
// and a vertical offset (the status line slides and fades with these).
class SplashText : public QWidget {
 public:
  SplashText(const QFont &font, const QColor &color, int boxHeight, QWidget *parent = nullptr);

  void setText(const QString &text);
  QString text() const { return text_; }
  void setOpacity(double opacity);
  double opacity() const { return opacity_; }
  // Vertical offset as a fraction of the text's own height.
  void setOffsetFraction(double dy);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QFont font_;
  QColor color_;
  int boxHeight_;
  QString text_;
  double opacity_ = 1.0;
  double offset_ = 0.0;
};

// An endless circular progress indicator.
class SplashSpinner : public QWidget {
 public:
  SplashSpinner(const SplashScreenStyle &st, QWidget *parent = nullptr);
  ~SplashSpinner() override;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QColor color_;
  double stroke_;
  int size_;
  QVariantAnimation *spin_;
};

// The first screen: app icon, product name, playful status texts that change
// every 800 ms and a spinner, over the background image. Reads no app state
// and works before the environment is initialised.
class SplashScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char kFirstMessage[] = "Waking up...";
  static constexpr const char kProductName[] = "Tarvolo";
  // The icon at 256 pixels: enough for the 100-pixel icon at a device pixel
  // ratio of 2.5, and a sixteenth of the 1024-pixel picture's memory to decode
  // before the first frame.
  static constexpr const char kIconPath[] = ":/assets/app_icon/256.png";

  explicit SplashScreen(QWidget *parent = nullptr);
  SplashScreen(const SplashScreenStyle &st, const SplashScreenTiming &timing, QWidget *parent = nullptr);
  ~SplashScreen() override;

  // The 19 status texts in their stored order.
  static const QStringList &loadingMessages();

  // "Waking up..." followed by the 19 texts shuffled uniformly (Fisher-Yates).
  template <typename Rng>
  static QStringList buildDisplayOrder(Rng &rng) {
    QStringList order = loadingMessages();
    for (qsizetype n = order.size(); n >= 2; --n) {
      std::uniform_int_distribution<qsizetype> pick(0, n - 1);
      order.swapItemsAt(n - 1, pick(rng));
    }
    order.insert(0, QString::fromLatin1(kFirstMessage));
    return order;
  }

  const QStringList &displayOrder() const { return shuffledMessages_; }
  int currentMessageIndex() const { return currentMessageIndex_; }
  QString currentMessage() const { return shuffledMessages_.value(currentMessageIndex_); }
  double textOpacity() const;
  // Vertical offset of the status text as a fraction of its height.
  double textOffset() const;
  bool isReversing() const { return reversing_; }

  // What the message timer runs on every tick: the current text starts to
  // leave; when that reverse completes the next text enters.
  void onMessageTick();

 Q_SIGNALS:
  void messageIndexChanged(int index);
  // Once, on the event loop's turn after the first frame was painted: what
  // the splash does not need can start then.
  void firstFramePainted();

 public:
  bool hasPaintedFirstFrame() const { return firstFramePainted_; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  void onFadeDismissed();
  void refreshStatusText();
  const QImage &backgroundFor(const QSize &size);

  SplashScreenStyle st_;
  QStringList shuffledMessages_;
  int currentMessageIndex_ = 0;
  bool mounted_ = true;
  bool reversing_ = false;

  QTimer *messageTimer_ = nullptr;
  SplashAnimationController slideController_;
  SplashAnimationController fadeController_;

  QLabel *icon_ = nullptr;
  SplashText *title_ = nullptr;
  SplashText *status_ = nullptr;
  SplashSpinner *spinner_ = nullptr;

  QFuture<QImage> backgroundDecode_;  // until the first paint takes it
  QImage backgroundSource_;
  QImage backgroundScaled_;
  bool firstFramePainted_ = false;
  QSize backgroundScaledFor_;
};

}  // namespace tarvolo
