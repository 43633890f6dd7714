#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace tarvolo::platform {

class Registrar;

// The system share sheet. Linux has none: the text goes to the clipboard and
// the outcome is "copied".
class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Throws std::invalid_argument for an empty text.
  virtual QCoro::Task<QString> share(const QString &text) = 0;
};

class ClipboardShareSheet : public ShareSheet {
 public:
  static void registerWith(Registrar &registrar);
  QCoro::Task<QString> share(const QString &text) override;
};

}  // namespace tarvolo::platform
