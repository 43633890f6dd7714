#pragma once

#include "features/home/announcements/models/announcement_dismissal_store.h"
#include "models/announcements/app_announcement.h"

#include <QSet>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QTimer;
class QVBoxLayout;

namespace tarvolo {

class CrossFadeSlot;

// The first announcement not dismissed on this device, as a card at the top
// of the home; no space without one. Dismissing fades the card and stores the
// id a second later (not at all when the section goes first).
class HomeAnnouncementsSection : public QWidget {
  Q_OBJECT
 public:
  using OnOpen = std::function<void(const AppAnnouncement &)>;
  using OnVisibilityChanged = std::function<void(bool)>;

  HomeAnnouncementsSection(OnOpen onOpen, OnVisibilityChanged onVisibilityChanged, QWidget *parent = nullptr,
                           std::optional<AnnouncementDismissalStore> store = std::nullopt,
                           std::chrono::milliseconds dismissDelay = std::chrono::seconds(1));
  ~HomeAnnouncementsSection() override;

  void setAnnouncements(std::vector<AppAnnouncement> announcements);
  // The shown announcement; none when all are dismissed or none came.
  const AppAnnouncement *current() const;
  bool isDismissing() const { return isDismissing_; }
  void dismissCurrent();
  void openCurrent();
  // The card shown (none without a current announcement) and its place.
  QWidget *card() const { return card_; }
  CrossFadeSlot *cardSlot() const { return slot_; }

 private:
  void rebuild();
  void reportVisibility();

  OnOpen onOpen_;
  OnVisibilityChanged onVisibilityChanged_;
  AnnouncementDismissalStore store_;
  std::vector<AppAnnouncement> announcements_;
  QSet<QString> dismissedIds_;
  QTimer *dismissTimer_ = nullptr;
  QString dismissingId_;
  bool isDismissing_ = false;
  std::optional<bool> lastReportedVisible_;
  QVBoxLayout *layout_ = nullptr;
  CrossFadeSlot *slot_ = nullptr;
  QWidget *card_ = nullptr;
  QString cardId_;
};

}  // namespace tarvolo
