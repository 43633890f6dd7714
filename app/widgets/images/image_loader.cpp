/*
 * Finds pictures by address in a memory cache, in a folder of files or on the network. `request()`
 * stops at an address that is already known, then tries the disk, and otherwise queues a job,
 * which `pump()` starts once a download slot is free. When the reply ends, its bytes are decoded,
 * `complete()` files the result and emits `finished`, and `pump()` fills the freed slot. The
 * lookups share the key made by `keyOf()`, and a key moves from `queuedKeys_` to `active_` and
 * then to `memory_` or `failed_`.
 */
#include "widgets/images/image_loader.h"

#include "platform/private_files.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>

#include <algorithm>

namespace tarvolo {

namespace {

// In KiB, the unit in which `store()` counts the cost of a picture: 64 * 1024 KiB is 64 MiB.
constexpr qsizetype kMemoryBudgetKiB = 64 * 1024;
constexpr int kTransferTimeoutMs = 30000;
// Pictures larger than any view shows are refused before decoding.
constexpr qint64 kMaxPixels = 40'000'000;

bool isFetchable(const QUrl &url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

ImageLoader &ImageLoader::instance() {
  static ImageLoader *loader = new ImageLoader;  // lives for the process, past static destruction
  return *loader;
}

ImageLoader::ImageLoader() : memory_(kMemoryBudgetKiB) {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  // Without a cache location `diskDir_` stays empty, `diskPathOf()` then returns an empty path,
  // and both disk steps do nothing.
  if (!base.isEmpty()) diskDir_ = base + QStringLiteral("/images");
}

ImageLoader::~ImageLoader() = default;

QString ImageLoader::keyOf(const QString &url) { return QUrl(url.trimmed()).toString(QUrl::FullyEncoded); }

std::optional<QImage> ImageLoader::cached(const QString &url) const {
  if (const QImage *image = memory_.object(keyOf(url))) return *image;
  return std::nullopt;
}

ImageLoader::Status ImageLoader::status(const QString &url) const {
  const QString key = keyOf(url);
  // A picture evicted from the memory cache is in none of these sets, so its address reads as
  // unknown again and can be requested anew.
  if (memory_.contains(key)) return Status::loaded;
  if (failed_.contains(key)) return Status::failed;
  if (active_.contains(key)) return Status::loading;
  if (queuedKeys_.contains(key)) return Status::queued;
  return Status::unknown;
}

void ImageLoader::setMaxParallel(int count) {
  // At least one, since `pump()` would start nothing with a limit of zero. A lower limit leaves
  // running downloads alone and only holds back new ones.
  maxParallel_ = std::max(1, count);
  pump();
}

void ImageLoader::insert(const QString &url, QImage image) {
  const QString key = keyOf(url);
  // Happens for a null image too, which makes a failed address requestable again without storing
  // anything.
  failed_.remove(key);
  if (!image.isNull()) store(key, std::move(image));
}

void ImageLoader::setDiskCacheDirectory(const QString &path) { diskDir_ = path; }

void ImageLoader::clearMemory() {
  memory_.clear();
  failed_.clear();
}

void ImageLoader::resetForTesting() {
  for (QNetworkReply *reply : std::as_const(active_)) {
    // Must come before `abort()`, which emits the reply's `finished` signal at once: the handler
    // would remove entries from `active_` while this loop walks it.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
  active_.clear();
  queue_.clear();
  queuedKeys_.clear();
  clearMemory();
  maxParallel_ = kDefaultMaxParallel;
  peakParallel_ = 0;
}

void ImageLoader::request(const QString &url, qint64 maxBytes) {
  const QString key = keyOf(url);
  if (memory_.contains(key) || failed_.contains(key) || active_.contains(key) || queuedKeys_.contains(key)) return;
  const QUrl address(key, QUrl::StrictMode);
  if (!isFetchable(address)) {
    failed_.insert(key);
    QMetaObject::invokeMethod(this, [this, key] { Q_EMIT finished(key, false); }, Qt::QueuedConnection);
    return;
  }
  // Reads and decodes within this call, so `cached()` can return the picture as soon as
  // `request()` returns, before `finished` is emitted.
  if (readFromDisk(key, maxBytes)) {
    // Reported on the next turn: a caller painting a view must not be re-entered.
    QMetaObject::invokeMethod(this, [this, key] { Q_EMIT finished(key, true); }, Qt::QueuedConnection);
    return;
  }
  queuedKeys_.insert(key);
  queue_.push_back(Job{key, address, maxBytes});
  pump();
}

void ImageLoader::pump() {
  while (int(active_.size()) < maxParallel_ && !queue_.empty()) {
    Job job = std::move(queue_.front());
    queue_.pop_front();
    queuedKeys_.remove(job.key);
    start(std::move(job));
  }
}

void ImageLoader::start(Job job) {
  if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
  QNetworkRequest request(job.url);
  request.setTransferTimeout(kTransferTimeoutMs);
  // Follows redirects, except one that leads from https to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply *reply = network_->get(request);
  active_.insert(job.key, reply);
  peakParallel_ = std::max(peakParallel_, int(active_.size()));
  const QString key = job.key;
  const qint64 maxBytes = job.maxBytes;
  connect(reply, &QNetworkReply::downloadProgress, this, [reply, maxBytes](qint64 received, qint64 total) {
    // `total` is -1 when the server gives no length, so the bytes received are checked as well; a
    // known length stops the download early.
    if (received > maxBytes || total > maxBytes) {
      reply->setProperty("tooLarge", true);
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, key] {
    reply->deleteLater();
    // Only the reply filed under the key may settle it.
    if (active_.value(key) != reply) return;
    // Removed before `complete()` emits `finished`, so a listener that asks for another picture
    // from there already finds the slot free.
    active_.remove(key);
    std::optional<QImage> image;
    QByteArray data;
    if (!reply->property("tooLarge").toBool() && reply->error() == QNetworkReply::NoError) {
      data = reply->readAll();
      image = decode(data);
    }
    complete(key, std::move(image), data);
    pump();
  });
}

void ImageLoader::complete(const QString &key, std::optional<QImage> image, const QByteArray &data) {
  if (!image) {
    failed_.insert(key);
    Q_EMIT finished(key, false);
    return;
  }
  // Keeps the bytes as downloaded, so a later read from disk goes through the same `decode()` as a
  // download.
  writeToDisk(key, data);
  store(key, *image);
  Q_EMIT finished(key, true);
}

bool ImageLoader::store(const QString &key, QImage image) {
  // A 1000 x 1000 picture of 4 bytes a pixel costs 4,000,000 / 1024 = 3906. Pictures under 1 KiB
  // count as 1, so that they use up budget too.
  const qsizetype cost = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
  // The cache owns the new image; when the cost alone exceeds the budget, it deletes the image at
  // once and returns false.
  return memory_.insert(key, new QImage(std::move(image)), cost);
}

std::optional<QImage> ImageLoader::decode(const QByteArray &data) {
  QByteArray copy = data;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  // The size comes from the header, before any pixels are decoded, and is multiplied in 64 bits to
  // avoid overflow. 8000 x 5000 just passes; a format that reports no size is decoded without this
  // check.
  if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels) return std::nullopt;
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  return image;
}

QString ImageLoader::diskPathOf(const QString &key) const {
  if (diskDir_.isEmpty()) return {};
  // The digest gives a file name of fixed length, without the slashes and other characters of an
  // address.
  const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
  return diskDir_ + QLatin1Char('/') + QString::fromLatin1(digest);
}

bool ImageLoader::readFromDisk(const QString &key, qint64 maxBytes) {
  const QString path = diskPathOf(key);
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  if (!info.isFile() || info.size() > maxBytes) return false;
  const auto age = std::chrono::seconds(info.lastModified().secsTo(QDateTime::currentDateTime()));
  // A stale file stays in place and is replaced when a new download succeeds. One dated in the
  // future has a negative age and counts as fresh.
  if (age > kDiskFreshness) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  std::optional<QImage> image = decode(file.readAll());
  if (!image) return false;
  return store(key, std::move(*image));
}

void ImageLoader::writeToDisk(const QString &key, const QByteArray &data) const {
  const QString path = diskPathOf(key);
  if (path.isEmpty() || data.isEmpty()) return;
  // Pictures of people (avatars) are as private as the rest of the user's files.
  platform::writePrivateFile(path, data);
}

}  // namespace tarvolo
