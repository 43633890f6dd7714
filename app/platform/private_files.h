#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace tarvolo::platform {

// Files that hold personal data (the preferences with the cached profile,
// crash reports, the analytics log, cached pictures) belong to the user
// alone: each is created with mode 0600 in a folder of mode 0700, and a file
// or folder found wider than that is tightened. Missing folders above the
// file's own are created 0700 as well; existing ones above it are left alone
// (they are the user's, such as ~/.config).

// Creates `folder` (and its missing parents) for its owner only, or tightens
// it when it exists. False when it cannot be made a folder.
bool makePrivateFolder(const QString &folder);
// Takes group and other rights off an existing file or folder; true when
// nothing was wider or the rights were changed.
bool tightenToOwner(const QString &path);
// Opens `file` for appending: its folder private, the file created 0600 or
// tightened when it existed wider.
bool openPrivateForAppend(QFile &file);
// Replaces `path` with `bytes` atomically (the old or the new content,
// never half), the file 0600 in a private folder. On failure `error` gets
// the reason.
bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

}  // namespace tarvolo::platform
