#pragma once

#include "navigation/tutorial_keys.h"
#include "widgets/tutorial/coach_mark_overlay.h"

#include <QList>

#include <span>

namespace tarvolo {

// One slide of a tutorial that shows all its targets in one overlay.
struct TutorialSlide {
  const char *identify;
  TutorialAnchor TutorialKeys::*anchor;
  const char *title;
  const char *description;
};

// The slides' targets, in order, on their anchors (whether those are on
// screen is the overlay's business), with the text styles of `context`.
inline QList<CoachMarkTarget> slideTargets(std::span<const TutorialSlide> slides, CoachMarkContent::Kind kind,
                                           double radius, CoachMarkContentAlign align, const QWidget *context) {
  auto &keys = TutorialKeys::instance();
  QList<CoachMarkTarget> targets;
  for (const TutorialSlide &slide : slides) {
    CoachMarkTarget target;
    target.identify = QString::fromLatin1(slide.identify);
    target.anchor = &(keys.*slide.anchor);
    target.radius = radius;
    target.align = align;
    target.content = {QString::fromUtf8(slide.title), QString::fromUtf8(slide.description), kind,
                      tutorialTitleStyle(context), tutorialDescriptionStyle(context)};
    targets.append(target);
  }
  return targets;
}

// The slide number (from 1) of `target` among `targets`, or 0.
inline int slideNumber(const QList<CoachMarkTarget> &targets, const CoachMarkTarget &target) {
  for (int i = 0; i < targets.size(); ++i)
    if (targets[i].identify == target.identify) return i + 1;
  return 0;
}

}  // namespace tarvolo
