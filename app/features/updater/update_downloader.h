#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;
class QTemporaryDir;

namespace tarvolo {

// A failed or refused update download; the message is for the log.
class UpdateDownloadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A downloaded installer: the file in its private folder and the SHA-256 of
// what was written, so that a file changed after the download is refused.
struct DownloadedInstaller {
  QString filePath;
  QByteArray sha256;
  qint64 size = 0;
};

// Downloads an update installer. Only over HTTPS (redirects may not leave
// HTTPS), with a plain GET that carries no session token; any status other
// than 200 fails. The body is streamed into a new folder of its own under the
// system's temporary directory, readable by this user only and named at
// random (QTemporaryDir), so no other user or program can guess or pre-place
// the file. The file is never run: opening it is the caller's decision.
class UpdateDownloader {
 public:
  // `tls` replaces the default TLS settings (tests trust their own
  // certificate authority through it).
  explicit UpdateDownloader(std::optional<QSslConfiguration> tls = std::nullopt);
  ~UpdateDownloader();
  UpdateDownloader(const UpdateDownloader &) = delete;
  UpdateDownloader &operator=(const UpdateDownloader &) = delete;

  // Gives up when no data arrived for this long.
  void setStallTimeout(std::chrono::milliseconds timeout) { stallTimeout_ = timeout; }

  // Downloads `url` to `fileName` inside a fresh private folder. `fileName` is
  // reduced to a safe single name (letters, digits, ".", "-", "_"). Throws
  // UpdateDownloadError. A new download discards the previous one's folder.
  QCoro::Task<DownloadedInstaller> download(QUrl url, QString fileName);

  // True when `installer` still holds exactly what was downloaded.
  static bool isIntact(const DownloadedInstaller &installer);

  // Keeps the folder of the last download after this object goes (the
  // opened installer still needs its file).
  void keepDownload();
  // Removes the folder of the last download now.
  void discardDownload();

  static QString safeFileName(const QString &name);

 private:
  QNetworkAccessManager &network();

  std::optional<QSslConfiguration> tls_;
  std::unique_ptr<QNetworkAccessManager> network_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::chrono::milliseconds stallTimeout_{std::chrono::seconds(60)};
};

}  // namespace tarvolo
