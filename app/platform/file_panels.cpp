/*
 * Answers open, save and folder requests by handing them to a chooser function, which is a set of
 * QFileDialog calls unless another is given. The public methods fix the request's kind, and the
 * chooser selects its dialog by that kind. The three single-path methods share first, while
 * openFiles keeps the whole list. Nothing here is awaited, so the chooser runs to its end inside
 * the call.
 */
#include "platform/file_panels.h"

#include "platform/file_picker.h"
#include "platform/platform_registry.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace tarvolo::platform {

namespace {
QStringList filePanelDialogChooser(const FilePanelRequest &request, const QString &filter) {
  QWidget *parent = QApplication::activeWindow();
  QString path;
  switch (request.kind) {
    case FilePanelRequest::Kind::openFiles:
      return QFileDialog::getOpenFileNames(parent, request.title, request.initialDirectory, filter);
    case FilePanelRequest::Kind::openFile:
      path = QFileDialog::getOpenFileName(parent, request.title, request.initialDirectory, filter);
      break;
    case FilePanelRequest::Kind::openDirectory:
      path = QFileDialog::getExistingDirectory(parent, request.title, request.initialDirectory);
      break;
    case FilePanelRequest::Kind::save: {
      // The save dialog takes folder and proposed name as one path: "/home/u" and "a.csv" start it
      // at "/home/u/a.csv".
      const QString start = request.suggestedName.isEmpty()
                                ? request.initialDirectory
                                : QDir(request.initialDirectory).filePath(request.suggestedName);
      path = QFileDialog::getSaveFileName(parent, request.title, start, filter);
      break;
    }
  }
  // A cancelled dialog gives an empty path, which must become an empty list and not a list with
  // one empty entry.
  return path.isEmpty() ? QStringList() : QStringList{path};
}
}  // namespace

DialogFilePanels::DialogFilePanels(Chooser chooser) : chooser_(std::move(chooser)) {
  if (!chooser_) chooser_ = &filePanelDialogChooser;
}

void DialogFilePanels::registerWith(Registrar &registrar) {
  registrar.provide<FilePanels>(std::make_shared<DialogFilePanels>());
}

// Takes the request by value so that it can set the kind; whatever kind the caller filled in is
// overridden.
std::optional<QString> DialogFilePanels::first(FilePanelRequest request, FilePanelRequest::Kind kind) {
  request.kind = kind;
  const QStringList paths = chooser_(request, fileDialogNameFilter(request.allowedExtensions));
  if (paths.isEmpty() || paths.front().isEmpty()) return std::nullopt;
  return paths.front();
}

QCoro::Task<std::optional<QString>> DialogFilePanels::openFile(const FilePanelRequest &request) {
  co_return first(request, FilePanelRequest::Kind::openFile);
}

QCoro::Task<QStringList> DialogFilePanels::openFiles(const FilePanelRequest &request) {
  FilePanelRequest copy = request;
  copy.kind = FilePanelRequest::Kind::openFiles;
  QStringList paths = chooser_(copy, fileDialogNameFilter(copy.allowedExtensions));
  // Empty entries from a chooser are dropped, so an empty result means that nothing was chosen.
  paths.removeAll(QString());
  co_return paths;
}

QCoro::Task<std::optional<QString>> DialogFilePanels::chooseDirectory(const FilePanelRequest &request) {
  co_return first(request, FilePanelRequest::Kind::openDirectory);
}

QCoro::Task<std::optional<QString>> DialogFilePanels::saveFile(const FilePanelRequest &request) {
  co_return first(request, FilePanelRequest::Kind::save);
}

}  // namespace tarvolo::platform
