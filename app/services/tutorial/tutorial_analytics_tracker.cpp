/*
 * Sends a tutorial's usage events through the environment, with the tutorial's name as the end of
 * each event name.
 */
#include "services/tutorial/tutorial_analytics_tracker.h"

#include "models/common/json.h"
#include "environment/environment.h"

namespace tarvolo {

void TutorialAnalyticsTracker::trackStart(int totalSlides) const {
  Json properties = Json::object();
  // A start counts as slide 1: "intro" with 5 slides gives "tutorial_start_intro" with "slide" 1
  // and "totalSlides" 5.
  properties["slide"] = 1;
  properties["totalSlides"] = totalSlides;
  Environment::instance().trackEvent(QStringLiteral("tutorial_start_") + tutorialName_, properties);
}

void TutorialAnalyticsTracker::trackSlide(int slide) const {
  Environment::instance().trackEvent(QStringLiteral("tutorial_slide_") + tutorialName_, Json{{"slide", slide}});
}

}  // namespace tarvolo
