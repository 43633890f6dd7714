#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace tarvolo {

// A place for one view that cross-fades when its view is replaced: the old
// view's last picture lies over the new view and fades out over `durationMs`.
// The slot owns its view; `setContent` deletes the previous one at once, so
// nothing of it stays alive during the fade.
class CrossFadeSlot : public QWidget {
  Q_OBJECT
 public:
  explicit CrossFadeSlot(int durationMs = 180, QWidget *parent = nullptr);
  ~CrossFadeSlot() override;

  // Replaces the view; `fade` false swaps at once (a first view never fades).
  void setContent(QWidget *content, bool fade = true);
  QWidget *content() const { return content_; }
  // Fades `previous` (a picture of what stood here) out over the current view:
  // for a slot built anew in place of another one.
  void fadeFrom(const QPixmap &previous);
  // The picture of what the slot shows now, for a slot that replaces it.
  QPixmap snapshot();
  bool isFading() const;

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  int durationMs_;
  QWidget *content_ = nullptr;
  QPointer<QWidget> veil_;
  QVariantAnimation *fade_ = nullptr;
};

}  // namespace tarvolo
