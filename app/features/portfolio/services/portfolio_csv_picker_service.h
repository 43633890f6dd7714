#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tarvolo {

namespace platform {
class FilePicker;
}

// A picked CSV file: its name and its content decoded as UTF-8 (bad bytes
// replaced), untrimmed.
struct PortfolioCsvSelection {
  QString fileName;
  QString text;
};

// Picks one ".csv" file through the platform's file picker, content loaded.
// None when cancelled, when nothing came, or when the text is blank.
class PortfolioCsvPickerService {
 public:
  PortfolioCsvPickerService() = default;  // the registered picker
  explicit PortfolioCsvPickerService(std::shared_ptr<platform::FilePicker> picker) : picker_(std::move(picker)) {}

  QCoro::Task<std::optional<PortfolioCsvSelection>> pickCsv();

 private:
  std::shared_ptr<platform::FilePicker> picker_;
};

}  // namespace tarvolo
