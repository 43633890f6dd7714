#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarvolo::platform {

class Registrar;

struct FilePanelRequest {
  enum class Kind { openFile, openFiles, openDirectory, save };
  Kind kind = Kind::openFile;
  QString title;
  QStringList allowedExtensions;  // without dots; empty: any file
  QString suggestedName;          // save panels
  QString initialDirectory;
};

// Open and save panels. Each yields the chosen paths; nothing (or an empty
// list) when the user cancelled.
class FilePanels {
 public:
  virtual ~FilePanels() = default;
  virtual QCoro::Task<std::optional<QString>> openFile(const FilePanelRequest &request) = 0;
  virtual QCoro::Task<QStringList> openFiles(const FilePanelRequest &request) = 0;
  virtual QCoro::Task<std::optional<QString>> chooseDirectory(const FilePanelRequest &request) = 0;
  virtual QCoro::Task<std::optional<QString>> saveFile(const FilePanelRequest &request) = 0;
};

// QFileDialog panels; the chooser (the dialogs by default) answers a request
// with the chosen paths.
class DialogFilePanels : public FilePanels {
 public:
  using Chooser = std::function<QStringList(const FilePanelRequest &request, const QString &nameFilter)>;

  explicit DialogFilePanels(Chooser chooser = {});

  static void registerWith(Registrar &registrar);

  QCoro::Task<std::optional<QString>> openFile(const FilePanelRequest &request) override;
  QCoro::Task<QStringList> openFiles(const FilePanelRequest &request) override;
  QCoro::Task<std::optional<QString>> chooseDirectory(const FilePanelRequest &request) override;
  QCoro::Task<std::optional<QString>> saveFile(const FilePanelRequest &request) override;

 private:
  std::optional<QString> first(FilePanelRequest request, FilePanelRequest::Kind kind);

  Chooser chooser_;
};

}  // namespace tarvolo::platform
