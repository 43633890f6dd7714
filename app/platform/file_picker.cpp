/*
 * Lets the user pick files and returns their names, absolute paths, sizes and, on request,
 * contents. pickFiles builds the name filter, asks the chooser for paths and then turns each path
 * into a PickedFile. The filter function is a free function, also used by the file panels.
 */
#include "platform/file_picker.h"

#include "platform/platform_registry.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <stdexcept>

namespace tarvolo::platform {

// Leading dots are stripped, so "csv" and ".txt" give "Files (*.csv *.txt)". If nothing is left,
// as with a lone ".", the filter allows every file instead of matching none.
QString fileDialogNameFilter(const QStringList &extensions) {
  if (extensions.isEmpty()) return QStringLiteral("All files (*)");
  QStringList patterns;
  for (QString ext : extensions) {
    while (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    if (!ext.isEmpty()) patterns << QStringLiteral("*.") + ext;
  }
  if (patterns.isEmpty()) return QStringLiteral("All files (*)");
  return QStringLiteral("Files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

namespace {
QStringList openFileDialogChooser(const QString &title, const QString &filter, bool multiple) {
  QWidget *parent = QApplication::activeWindow();
  if (multiple) return QFileDialog::getOpenFileNames(parent, title, QString(), filter);
  const QString path = QFileDialog::getOpenFileName(parent, title, QString(), filter);
  return path.isEmpty() ? QStringList() : QStringList{path};
}
}  // namespace

DialogFilePicker::DialogFilePicker(Chooser chooser) : chooser_(std::move(chooser)) {
  if (!chooser_) chooser_ = &openFileDialogChooser;
}

void DialogFilePicker::registerWith(Registrar &registrar) {
  registrar.provide<FilePicker>(std::make_shared<DialogFilePicker>());
}

QCoro::Task<std::optional<QList<PickedFile>>> DialogFilePicker::pickFiles(const FilePickRequest &request) {
  QStringList paths = chooser_(request.title, fileDialogNameFilter(request.allowedExtensions), request.allowMultiple);
  paths.removeAll(QString());
  if (paths.isEmpty()) co_return std::nullopt;
  // A custom chooser may answer with several paths even when one was asked for; only the first is
  // kept.
  if (!request.allowMultiple) paths = paths.mid(0, 1);
  QList<PickedFile> files;
  for (const QString &path : paths) {
    const QFileInfo info(path);
    PickedFile file{info.fileName(), info.absoluteFilePath(), info.size(), std::nullopt};
    if (request.withData) {
      QFile in(path);
      // One unreadable file fails the whole pick: the exception reaches whoever awaits the task,
      // and files read before it are discarded.
      if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("Could not read " + info.fileName().toStdString() + ": " +
                                 in.errorString().toStdString());
      file.bytes = in.readAll();
      // The file may have changed since its size was looked up, so the size is set to match the
      // bytes read.
      file.size = file.bytes->size();
    }
    files.append(std::move(file));
  }
  co_return files;
}

}  // namespace tarvolo::platform
