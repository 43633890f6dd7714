#pragma once

#include <QString>

#include <variant>

namespace tarvolo {

// Nothing typed yet.
struct DataMistakeReportInitial {};
// The text changed; `canSubmit` when its trimmed form is not empty.
struct DataMistakeReportDraft {
  bool canSubmit = false;
};
struct DataMistakeReportSubmitting {};
struct DataMistakeReportSuccess {};
struct DataMistakeReportFailure {
  QString message;
};

using DataMistakeReportStateValue = std::variant<DataMistakeReportInitial, DataMistakeReportDraft, DataMistakeReportSubmitting,
                                                 DataMistakeReportSuccess, DataMistakeReportFailure>;

// The report screen's state. It has no value equality: every emit reaches
// the screen, also a draft like the one before (each carries a new serial).
struct DataMistakeReportState {
  DataMistakeReportStateValue value;
  unsigned long serial = 0;

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(value);
  }
  // "Send" is enabled only on a draft that can be sent.
  bool canSend() const {
    const auto *draft = std::get_if<DataMistakeReportDraft>(&value);
    return draft && draft->canSubmit;
  }
  bool operator==(const DataMistakeReportState &other) const { return serial == other.serial; }
};

}  // namespace tarvolo
