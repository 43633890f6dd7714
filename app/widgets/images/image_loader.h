#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace tarvolo {

// The one loader of remote pictures (logos, avatars, post images). A picture
// is looked up by its address in memory, then on disk, and only then
// downloaded; at most `maxParallel` downloads run at once, the others wait in
// line. An address that failed (refused, unreachable, no picture, too large)
// is not asked for again in this run. Only http and https addresses are
// fetched, and at most `maxBytes` of each.
class ImageLoader : public QObject {
  Q_OBJECT
 public:
  enum class Status { unknown, queued, loading, loaded, failed };

  static constexpr int kDefaultMaxParallel = 6;
  static constexpr qint64 kDefaultMaxBytes = 8 * 1024 * 1024;
  // A file of the disk cache older than this is downloaded again.
  static constexpr std::chrono::hours kDiskFreshness{24 * 7};

  static ImageLoader &instance();

  // The picture when it is in memory (no disk read, no request).
  std::optional<QImage> cached(const QString &url) const;
  Status status(const QString &url) const;
  bool hasFailed(const QString &url) const { return status(url) == Status::failed; }

  // Makes the picture available: at once from memory, else from disk, else
  // by a download in line. `finished` reports the address (its key) when it
  // is known to be loaded or failed, always on a later turn of the event
  // loop; an address already known reports nothing.
  void request(const QString &url, qint64 maxBytes = kDefaultMaxBytes);

  // Puts a picture into the memory cache under an address (pictures made
  // here, tests and benchmarks).
  void insert(const QString &url, QImage image);

  void setMaxParallel(int count);
  int maxParallel() const { return maxParallel_; }
  int activeDownloads() const { return int(active_.size()); }
  // Tests: the highest number of downloads that ran at once since the last reset.
  int peakParallel() const { return peakParallel_; }

  // The folder of the disk cache (the app's cache folder by default; empty: none).
  void setDiskCacheDirectory(const QString &path);
  QString diskCacheDirectory() const { return diskDir_; }
  // Forgets the memory cache and the failed addresses (not the disk files).
  void clearMemory();
  // Tests: clearMemory, the counters, the limit and the download line.
  void resetForTesting();

  // The address as the caches key it (fully encoded).
  static QString keyOf(const QString &url);

 Q_SIGNALS:
  void finished(const QString &url, bool loaded);

 private:
  ImageLoader();
  ~ImageLoader() override;

  struct Job {
    QString key;
    QUrl url;
    qint64 maxBytes = kDefaultMaxBytes;
  };

  bool readFromDisk(const QString &key, qint64 maxBytes);
  void writeToDisk(const QString &key, const QByteArray &data) const;
  QString diskPathOf(const QString &key) const;
  void pump();
  void start(Job job);
  void complete(const QString &key, std::optional<QImage> image, const QByteArray &data);
  bool store(const QString &key, QImage image);
  static std::optional<QImage> decode(const QByteArray &data);

  std::unique_ptr<QNetworkAccessManager> network_;
  QCache<QString, QImage> memory_;
  QSet<QString> failed_;
  QSet<QString> queuedKeys_;
  std::deque<Job> queue_;
  QHash<QString, QNetworkReply *> active_;
  QString diskDir_;
  int maxParallel_ = kDefaultMaxParallel;
  int peakParallel_ = 0;
};

}  // namespace tarvolo
