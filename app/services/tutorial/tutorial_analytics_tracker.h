#pragma once

#include <QString>

namespace tarvolo {

// The usage events of one tutorial: its start and each slide shown.
class TutorialAnalyticsTracker {
 public:
  explicit TutorialAnalyticsTracker(QString tutorialName) : tutorialName_(std::move(tutorialName)) {}

  const QString &tutorialName() const { return tutorialName_; }

  // "tutorial_start_<name>" with "slide" 1 and "totalSlides".
  void trackStart(int totalSlides) const;
  // "tutorial_slide_<name>" with "slide" (counted from 1).
  void trackSlide(int slide) const;

 private:
  QString tutorialName_;
};

}  // namespace tarvolo
