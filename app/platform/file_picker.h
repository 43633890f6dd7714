#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarvolo::platform {

class Registrar;

struct FilePickRequest {
  QString title;
  QStringList allowedExtensions;  // without dots; empty: any file
  bool allowMultiple = false;
  bool withData = false;          // load each file's content
};

struct PickedFile {
  QString name;
  QString path;
  qint64 size = 0;
  std::optional<QByteArray> bytes;  // only when asked for
};

// The platform's file picker. No value when the user cancelled.
class FilePicker {
 public:
  virtual ~FilePicker() = default;
  virtual QCoro::Task<std::optional<QList<PickedFile>>> pickFiles(const FilePickRequest &request) = 0;
};

// The name filter of a file dialog for a list of extensions ("Files (*.csv)").
QString fileDialogNameFilter(const QStringList &extensions);

// File picking through a QFileDialog. The chooser (the dialog by default) is
// given the title, the name filter and whether several files may be chosen,
// and answers with the chosen paths.
class DialogFilePicker : public FilePicker {
 public:
  using Chooser = std::function<QStringList(const QString &title, const QString &nameFilter, bool multiple)>;

  explicit DialogFilePicker(Chooser chooser = {});

  static void registerWith(Registrar &registrar);

  QCoro::Task<std::optional<QList<PickedFile>>> pickFiles(const FilePickRequest &request) override;

 private:
  Chooser chooser_;
};

}  // namespace tarvolo::platform
