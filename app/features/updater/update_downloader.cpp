/*
 * Downloads an installer over HTTPS into a temporary folder and returns its path, SHA-256 and
 * size. download writes and hashes the reply piece by piece; problems found on the way are stored
 * in failure and thrown once the transfer has ended. Only a successful download moves its folder
 * into folder_, which deletes it when reset or destroyed unless keepDownload was called. isIntact
 * later checks the file against the recorded size and hash.
 */
#include "features/updater/update_downloader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTemporaryDir>
#include <QCoro/QCoroSignal>

namespace tarvolo {

namespace {

bool isHttps(const QUrl &url) {
  return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
         !url.host().isEmpty();
}

constexpr qint64 kChunkBytes = 256 * 1024;

}  // namespace

UpdateDownloader::UpdateDownloader(std::optional<QSslConfiguration> tls) : tls_(std::move(tls)) {}

UpdateDownloader::~UpdateDownloader() = default;

// Created on first use. A QNetworkAccessManager belongs to the thread that creates it, so later
// downloads have to run on that thread too.
QNetworkAccessManager &UpdateDownloader::network() {
  if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
  return *network_;
}

// Replaces characters outside the ASCII set with underscores, path separators included, so the
// name stays inside the folder: "../My App.dmg" becomes ".._My_App.dmg" and then "_My_App.dmg". A
// name of dots alone gets the fallback.
QString UpdateDownloader::safeFileName(const QString &name) {
  QString out;
  for (QChar c : name) {
    const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                    (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                    c == QLatin1Char('-') || c == QLatin1Char('_');
    out.append(ok ? c : QLatin1Char('_'));
  }
  while (out.startsWith(QLatin1Char('.'))) out.remove(0, 1);  // no hidden file, no "." or ".."
  if (out.isEmpty()) out = QStringLiteral("TarvoloSetup");
  return out.left(128);
}

// Has an effect only after a successful download; before that there is no folder to keep.
void UpdateDownloader::keepDownload() {
  if (folder_) folder_->setAutoRemove(false);
}

void UpdateDownloader::discardDownload() { folder_.reset(); }

bool UpdateDownloader::isIntact(const DownloadedInstaller &installer) {
  QFile file(installer.filePath);
  if (installer.filePath.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
  // The cheap size comparison comes first and saves hashing a truncated file.
  if (file.size() != installer.size) return false;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return false;
  return hash.result() == installer.sha256;
}

// The parameters are taken by value because the coroutine outlives the caller's expression while
// it is suspended.
QCoro::Task<DownloadedInstaller> UpdateDownloader::download(QUrl url, QString fileName) {
  if (!isHttps(url)) {
    throw UpdateDownloadError("refused to download the update from a non-HTTPS address: " +
                              url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toStdString());
  }
  // Drops the previous download first, so unless it was kept, the path returned for it stops being
  // valid here, even if the new download fails.
  discardDownload();
  // The folder stays a local until the end, so each throw below also removes the folder and what
  // was written to it.
  auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tarvolo-update-XXXXXX"));
  if (!folder->isValid()) throw UpdateDownloadError("could not create a folder for the update: " + folder->errorString().toStdString());
  // QTemporaryDir creates the folder for its owner only; say so explicitly.
  QFile::setPermissions(folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString path = folder->filePath(safeFileName(fileName));

  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    throw UpdateDownloadError("could not create the update file: " + file.errorString().toStdString());
  }
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

  QNetworkRequest request(url);
  // Redirects are followed, but not from HTTPS to HTTP. The address can therefore change, which is
  // why check looks at the reply's own URL.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // The timeout counts time without any progress, not the whole download, so a slow but steady
  // transfer goes on.
  request.setTransferTimeout(int(stallTimeout_.count()));
  if (tls_) request.setSslConfiguration(*tls_);
  QPointer<QNetworkReply> reply = network().get(request);
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply.data(), [](QNetworkReply *r) {
    if (r) r->deleteLater();
  });

  QCryptographicHash hash(QCryptographicHash::Sha256);
  qint64 written = 0;
  std::optional<std::string> failure;
  // Stops the transfer once the current signal has been handled (aborting
  // from inside the reply's own signal makes it report its error twice).
  auto stop = [&reply] {
    if (reply) QMetaObject::invokeMethod(reply.data(), &QNetworkReply::abort, Qt::QueuedConnection);
  };
  // Empties the reply's buffer in chunks of at most 256 KiB. A chunk is hashed only after it was
  // written in full, so the hash and the byte count describe the same data.
  auto drain = [&] {
    while (reply && reply->bytesAvailable() > 0) {
      const QByteArray chunk = reply->read(kChunkBytes);
      if (chunk.isEmpty()) break;
      if (file.write(chunk) != chunk.size()) {
        failure = "could not write the update file: " + file.errorString().toStdString();
        stop();
        return;
      }
      hash.addData(chunk);
      written += chunk.size();
    }
  };
  // A missing status reads as 0 and is let through here; the reply's error is examined after the
  // transfer. A 404 becomes a failure at once.
  auto check = [&] {
    // Only a 200 answer that stayed on HTTPS is an installer.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!isHttps(reply->url())) {
      failure = "the update download left HTTPS";
    } else if (status != 0 && status != 200) {
      failure = "the update download answered with status " + std::to_string(status);
    }
    if (failure) stop();
  };

  // The headers are checked once, as soon as a status is there and before any byte is drained, so
  // the body of an error page never reaches the file.
  bool headersChecked = false;
  auto onData = [&] {
    if (failure || !reply) return;
    if (!headersChecked && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
      headersChecked = true;
      check();
      if (failure) return;
    }
    drain();
  };
  QObject::connect(reply.data(), &QNetworkReply::metaDataChanged, reply.data(), onData);
  QObject::connect(reply.data(), &QNetworkReply::readyRead, reply.data(), onData);
  // A reply that has already finished won't emit the signal again, and waiting for it would never
  // end.
  if (!reply->isFinished()) co_await qCoro(reply.data(), &QNetworkReply::finished);
  if (reply) {
    // The handlers refer to locals of this coroutine, so they are cut off before the remaining
    // work is done by hand.
    QObject::disconnect(reply.data(), nullptr, nullptr, nullptr);
    if (!failure) {
      // Checked again for replies that ended without a status having been seen; drain then fetches
      // the bytes still buffered.
      check();
      if (!failure) drain();
    }
    // A failure recorded earlier takes precedence, because the abort it caused would show up here
    // as a mere cancellation.
    if (!failure && reply->error() != QNetworkReply::NoError) {
      failure = "the update download failed: " + reply->errorString().toStdString();
    }
  } else if (!failure) {
    failure = "the update download was cancelled";
  }
  file.close();
  if (!failure && written == 0) failure = "the update download was empty";
  if (failure) {
    QFile::remove(path);
    throw UpdateDownloadError(*failure);
  }
  // From here on the folder outlives this call, and the returned path stays valid as long as
  // folder_ holds it.
  folder_ = std::move(folder);
  co_return DownloadedInstaller{path, hash.result(), written};
}

}  // namespace tarvolo
