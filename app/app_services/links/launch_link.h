#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolo {

// The in-app location of a link the app was started with: the desktop's way
// of handing an app a link ("Tarvolo /heatmap", "Tarvolo tarvolo://company/AAPL",
// what a desktop entry's "%u" passes). The first argument that reads as a
// location counts; options ("-x", "--x") are skipped. A location is a path of
// letters, digits and "-", "_", "." in non-empty segments, none of them "." or
// "..", at most 200 characters; anything else is no location.
std::optional<QString> launchLocationFrom(const QStringList &arguments);

// The location kept until a signed-in main container can open it. Parking
// replaces an earlier one; taking hands it out once.
void parkLaunchLocation(std::optional<QString> location);
std::optional<QString> takeLaunchLocation();

}  // namespace tarvolo
