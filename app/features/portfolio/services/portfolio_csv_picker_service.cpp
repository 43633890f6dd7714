/*
 * Asks a file picker for one CSV file and returns its name and decoded text. Cancelling, missing
 * content and blank text all give an empty result, while having no picker at all is an exception.
 */
#include "features/portfolio/services/portfolio_csv_picker_service.h"

#include "platform/file_picker.h"
#include "platform/platform_registry.h"

#include <QStringDecoder>

#include <stdexcept>

namespace tarvolo {

QCoro::Task<std::optional<PortfolioCsvSelection>> PortfolioCsvPickerService::pickCsv() {
  // An injected picker wins; otherwise the registry is asked on each call, so a picker registered
  // after this service was built is still found.
  std::shared_ptr<platform::FilePicker> picker = picker_ ? picker_ : platform::PlatformRegistry::instance().get<platform::FilePicker>();
  if (!picker) throw std::runtime_error("No file picker is available");
  platform::FilePickRequest request;
  request.title = QStringLiteral("Choose CSV File");
  request.allowedExtensions = {QStringLiteral("csv")};
  request.allowMultiple = false;
  request.withData = true;
  const std::optional<QList<platform::PickedFile>> files = co_await picker->pickFiles(request);
  if (!files || files->isEmpty()) co_return std::nullopt;
  const platform::PickedFile &file = files->first();
  // Content was requested through withData, but the bytes are optional and may still be absent.
  if (!file.bytes) co_return std::nullopt;
  QStringDecoder decoder(QStringDecoder::Utf8);  // malformed bytes become U+FFFD
  const QString text = decoder(*file.bytes);
  if (text.trimmed().isEmpty()) co_return std::nullopt;
  co_return PortfolioCsvSelection{file.name, text};
}

}  // namespace tarvolo
