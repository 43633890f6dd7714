#pragma once

#include <QSize>
#include <QString>

namespace tarvolo {

// One page of the onboarding: a screenshot, a title and a sentence.
struct OnboardingPage {
  QString imageAsset;  // "assets/screenshots/..."
  QString title;
  QString subtitle;
  double titleSize = 30;
  double subtitleSize = 20;
  QSize imageSize{360, 360};

  bool operator==(const OnboardingPage &) const = default;
};

}  // namespace tarvolo
