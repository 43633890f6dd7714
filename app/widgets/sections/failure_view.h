#pragma once

// The failure look of a section that does not sit in a SectionView (a tab
// whose sections its own slots build): the failure text, centred, and a
// "Retry" button under it when there is a retry. The same look as
// SectionView::showFailure.
//
//   if (state.error) return failureView(QStringLiteral("Could not load the trend"), [this] { reload(); });

#include <QString>

#include <functional>

class QWidget;

namespace tarvolo {

// `retry` empty: no button. The text is an object named "section-message",
// the button "section-retry".
QWidget *failureView(const QString &text, std::function<void()> retry, QWidget *parent = nullptr);

}  // namespace tarvolo
