/*
 * Creates, appends to and replaces files that only their owner may access. Both ways of writing
 * first pass through makePrivateFolder, which builds missing folders and tightens the last one,
 * and then deal with the file's own rights. Failures come back as false, with a reason text only
 * from writePrivateFile.
 */
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace tarvolo::platform {

namespace {

// On Unix the Owner and User flags both map to the owner's mode bits, giving 0600; the execute
// flags below make that 0700 for folders.
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadUser | QFileDevice::WriteUser;
constexpr QFileDevice::Permissions kPrivateFolder = kPrivateFile | QFileDevice::ExeOwner | QFileDevice::ExeUser;
constexpr QFileDevice::Permissions kOthersRights = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                                   QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

}  // namespace

bool tightenToOwner(const QString &path) {
  const QFileDevice::Permissions rights = QFile::permissions(path);
  if (!(rights & kOthersRights)) return true;
  // Only group and other rights are masked out; the owner's own stay as they were.
  return QFile::setPermissions(path, rights & ~kOthersRights);
}

bool makePrivateFolder(const QString &folder) {
  const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
  // The missing levels, outermost first, each made for the owner only.
  QStringList missing;
  // Walks upwards until a level exists. For /a/b/c with only /a present, the list becomes /a/b,
  // /a/b/c.
  for (QString at = absolute; !QFileInfo::exists(at);) {
    missing.prepend(at);
    const QString parent = QFileInfo(at).absolutePath();
    // A root is its own parent, so the walk must stop there.
    if (parent == at) break;
    at = parent;
  }
  for (const QString &level : missing) {
    // A failed mkdir is accepted when the folder is there anyway, for instance because another
    // process made it meanwhile.
    if (!QDir().mkdir(level, kPrivateFolder) && !QFileInfo(level).isDir()) return false;
  }
  if (!QFileInfo(absolute).isDir()) return false;
  return tightenToOwner(absolute);
}

bool openPrivateForAppend(QFile &file) {
  if (!makePrivateFolder(QFileInfo(file.fileName()).absolutePath())) return false;
  // Must be asked before open, which creates the file.
  const bool existed = file.exists();
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append, kPrivateFile)) return false;
  if (existed) tightenToOwner(file.fileName());
  return true;
}

bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *error) {
  const auto fail = [error](const QString &reason) {
    if (error) *error = reason;
    return false;
  };
  if (!makePrivateFolder(QFileInfo(path).absolutePath())) return fail(QStringLiteral("the folder cannot be created"));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  // The new file takes the rights of the one it replaces, or the umask's:
  // owner only, whatever they were.
  file.setPermissions(kPrivateFile);
  if (file.write(bytes) != bytes.size()) {
    // A short write drops the temporary file and leaves the old content in place.
    file.cancelWriting();
    return fail(file.errorString());
  }
  if (!file.commit()) return fail(file.errorString());
  tightenToOwner(path);
  return true;
}

}  // namespace tarvolo::platform
