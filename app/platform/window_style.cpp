/*
 * Implements the window frame and window appearance interfaces by writing each call down as text
 * instead of acting on a window. A call becomes one entry, such as setTitleBarStyle(hidden),
 * appended in call order and read back through recordedCalls(). The frame and the appearance keep
 * separate lists, so the order between calls to the two is not kept.
 */
#include "platform/window_style.h"

#include "platform/platform_registry.h"

namespace tarvolo::platform {

void RecordingWindowFrame::registerWith(Registrar &registrar) {
  registrar.provide<WindowFrame>(std::make_shared<RecordingWindowFrame>());
}

void RecordingWindowFrame::setTitleBarStyle(const QString &style) {
  calls_ << QStringLiteral("setTitleBarStyle(%1)").arg(style);
}

void RecordingWindowFrame::setWindowButtonsVisible(bool visible) {
  calls_ << QStringLiteral("setWindowButtonsVisible(%1)").arg(visible ? QStringLiteral("true") : QStringLiteral("false"));
}

void RecordingWindowAppearance::registerWith(Registrar &registrar) {
  registrar.provide<WindowAppearance>(std::make_shared<RecordingWindowAppearance>());
}

void RecordingWindowAppearance::initialize(bool enableWindowDelegate) {
  calls_ << QStringLiteral("initialize(%1)").arg(enableWindowDelegate ? QStringLiteral("true") : QStringLiteral("false"));
}

void RecordingWindowAppearance::setMaterial(const QString &material) {
  calls_ << QStringLiteral("setMaterial(%1)").arg(material);
}

void RecordingWindowAppearance::enableFullSizeContentView() { calls_ << QStringLiteral("enableFullSizeContentView"); }

void RecordingWindowAppearance::makeTitlebarTransparent() { calls_ << QStringLiteral("makeTitlebarTransparent"); }

void RecordingWindowAppearance::hideTitle() { calls_ << QStringLiteral("hideTitle"); }

void RecordingWindowAppearance::addToolbar() { calls_ << QStringLiteral("addToolbar"); }

void RecordingWindowAppearance::setToolbarStyle(const QString &style) {
  calls_ << QStringLiteral("setToolbarStyle(%1)").arg(style);
}

void RecordingWindowAppearance::setFullScreenPresentationOptions(const QStringList &options) {
  // The options share one entry, joined by commas: a and b give
  // setFullScreenPresentationOptions(a,b), and an empty list leaves the brackets empty.
  calls_ << QStringLiteral("setFullScreenPresentationOptions(%1)").arg(options.join(QLatin1Char(',')));
}

}  // namespace tarvolo::platform
