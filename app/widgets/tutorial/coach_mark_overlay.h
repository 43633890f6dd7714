#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

#include "style/style_types.h"
#include "utils/async/next_turn_call.h"

#include <functional>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace tarvolo {

class TutorialAnchor;

// What a coach mark shows next to its highlight.
struct CoachMarkContent {
  enum class Kind {
    text,            // title over description; taps go through to the overlay
    scrollableText,  // the same in a vertical scroll view
    card,            // on a dark rounded card
    tradeCard,       // the card with the trade details' text styles
  };
  QString title;
  QString description;
  Kind kind = Kind::text;
  // The texts' styles, computed by the tutorial from its host when it builds
  // its targets; unset: those of tutorialTitleStyle / tutorialDescriptionStyle
  // (the trade card: its own title and tradeTutorialDescriptionStyle).
  std::optional<style::TextStyle> titleStyle;
  std::optional<style::TextStyle> descriptionStyle;
};

enum class CoachMarkContentAlign { bottom, right };

// One highlighted element.
struct CoachMarkTarget {
  QString identify;                  // names the target ("menu_portfolio")
  TutorialAnchor *anchor = nullptr;  // where the element is
  std::optional<QRect> rect;         // window coordinates, instead of the anchor's box
  std::optional<int> maxHeight;      // the anchor's box cut to this height from its top
  // With an anchor: the highlight cut from the anchor's box (window
  // coordinates), measured again whenever the window is resized; `rect` then
  // holds its first measure.
  std::function<QRect(const QRect &)> shape;
  double radius = 8;
  CoachMarkContentAlign align = CoachMarkContentAlign::bottom;
  CoachMarkContent content;
  bool advanceOnTargetTap = true;
  bool advanceOnOverlayTap = true;
};

struct CoachMarkSettings {
  int focusMs = 400;    // the highlight moving onto a target
  int unfocusMs = 50;   // and off it before the next
  double padding = 10;  // around the element's box
};

// Dims the window of its context, cuts a rounded highlight around one target
// at a time and shows the target's text beside it; a tap on the highlight
// (or, where allowed, on the dim) moves on. Closes itself after the last
// target. Lives as a child of the context's window and deletes itself when
// closed.
class CoachMarkOverlay : public QWidget {
  Q_OBJECT
 public:
  struct Handlers {
    std::function<void()> onFinish;  // after the last target, or when the next cannot be found
    std::function<bool()> onSkip;    // the current target was lost; true closes
    std::function<void(const CoachMarkTarget &)> onClickTarget;
    std::function<void(const CoachMarkTarget &)> onClickOverlay;
    std::function<QCoro::Task<>(const CoachMarkTarget &)> beforeFocus;  // awaited before each target
  };

  CoachMarkOverlay(QList<CoachMarkTarget> targets, Handlers handlers, CoachMarkSettings settings = {});
  ~CoachMarkOverlay() override;

  // Opens over the window of `context` on the next turn of the event loop.
  void showIn(QWidget *context);
  // Moves to the next target, or finishes after the last.
  void next();
  // Runs the finish handler, then closes.
  void finish();
  // Closes without running any handler.
  void remove();

  const QList<CoachMarkTarget> &targets() const { return targets_; }
  int currentIndex() const { return index_; }
  bool isClosed() const { return closed_; }
  // The highlight of the current target, in this widget's coordinates.
  QRectF highlightRect() const { return highlight_; }
  QWidget *contentBlock() const { return content_; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // The area a frame of the highlight's move changes, from the hole `before` it.
  QRegion movedHighlightArea(const QRectF &before) const;
  QCoro::Task<> focusTarget(int index);
  std::optional<QRectF> targetRect(const CoachMarkTarget &target) const;
  void layoutContent();
  // Moves the highlight (and the text beside it) to where the target is now.
  void followTarget();
  // Follows the moves of `element` (and of its ancestors) in the window.
  void watchPlaceOf(QWidget *element);
  void buildContent(const CoachMarkTarget &target);
  void skip();
  void close();

  QList<CoachMarkTarget> targets_;
  Handlers handlers_;
  CoachMarkSettings settings_;
  int index_ = -1;
  bool closed_ = false;
  bool moving_ = false;
  QRectF highlight_;
  QRectF from_;
  QRectF to_;
  QPointer<QWidget> watchedElement_;
  std::vector<QPointer<QWidget>> placeWatched_;
  // followTarget once the events of this turn have run.
  NextTurnCall followTargetLater_{this, [this] { followTarget(); }};
  QPointer<QWidget> previousFocus_;
  QWidget *content_ = nullptr;
  QVariantAnimation *animation_ = nullptr;
};

// The texts of the coach marks, from the theme of `context`: the title in the
// medium title style, white and bold; the description in the large body
// style, white and regular.
style::TextStyle tutorialTitleStyle(const QWidget *context);
style::TextStyle tutorialDescriptionStyle(const QWidget *context);
// The trade card's description: white at 90 %, 14, regular.
style::TextStyle tradeTutorialDescriptionStyle();

// The content blocks of the tutorials. The two text blocks ignore pointer
// input, so a tap on their text acts like a tap on the dim.
QWidget *buildTutorialText(const QString &title, const QString &description, const style::TextStyle &titleStyle,
                           const style::TextStyle &descriptionStyle, QWidget *parent);
QWidget *buildScrollableTutorialText(const QString &title, const QString &description,
                                     const style::TextStyle &titleStyle, const style::TextStyle &descriptionStyle,
                                     QWidget *parent);
// Title and description on a dark rounded card (the options finder's tips too).
QWidget *buildTutorialCard(const QString &title, const QString &description, const style::TextStyle &titleStyle,
                           const style::TextStyle &descriptionStyle, QWidget *parent);
// The card with a white bold 18 title.
QWidget *buildTradeTutorialCard(const QString &title, const QString &description,
                                const style::TextStyle &descriptionStyle, QWidget *parent);
// The block of `content` (its kind and styles), for a host of `context`.
QWidget *buildCoachMarkContent(const CoachMarkContent &content, QWidget *parent);

}  // namespace tarvolo
