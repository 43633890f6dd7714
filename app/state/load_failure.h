#pragma once

#include <QString>

#include <exception>
#include <utility>

namespace tarvolo {

// What a screen says when a load failed and its Part names no text of its
// own. The exception's text never reaches a screen; it goes to the log.
inline constexpr char kSomethingWentWrongText[] = "Something went wrong. Please try again.";

// How a holder tells one failed load.
struct LoadFailure {
  LoadFailure() = default;
  explicit LoadFailure(QString line, QString text = {}) : logLine(std::move(line)), userText(std::move(text)) {}

  // The error line: this text followed by the failure's details. Empty: "Load failed: ".
  QString logLine;
  // The text the holder's error field or state gets. Empty: kSomethingWentWrongText.
  QString userText;
  // Whether the failure is written to the log and handed to the crash
  // reporter (an expected outcome, such as a 404 read as an empty list, is not).
  bool log = true;
  bool report = true;
  // An outcome the holder expects (a 404 read as an empty list): when this
  // says so, the failure is neither logged nor reported.
  bool (*expected)(const std::exception_ptr &error) = nullptr;
};

// A failed load as the holder's failure handler sees it: the failure (to
// tell a 404 from the rest) and the text for the screen.
struct LoadError {
  std::exception_ptr error;
  QString userText;
};

namespace load_detail {
// Logs and reports `error` as `how` says (the one place a load's failure is told).
void tell(const LoadFailure &how, const std::exception_ptr &error);
// True when `error` is the stop of a superseded or closed request.
bool isCancellation(const std::exception_ptr &error);
inline QString userText(const LoadFailure &how) {
  return how.userText.isEmpty() ? QString::fromUtf8(kSomethingWentWrongText) : how.userText;
}
}  // namespace load_detail

}  // namespace tarvolo
