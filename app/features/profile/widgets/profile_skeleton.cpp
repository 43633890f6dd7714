/*
 * Stacks five placeholder shapes in one column and wraps each in its own SkeletonAnimation, so the
 * shimmer runs per shape. One private widget class draws the circle, the bars and the stats
 * columns by filling whatever rect the layout gives it. The constructor reads the sizes from the
 * style alone, so the skeleton can be built before any profile data exists.
 */
#include "features/profile/widgets/profile_skeleton.h"

#include "widgets/loaders/skeleton_animation.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

// One placeholder shape, painted in the skeleton's shape colour (the shimmer recolours it).
class ProfileSkeletonShape : public QWidget {
 public:
  enum class Kind { circle, bar, stats };
  ProfileSkeletonShape(Kind kind, QSize size, double radius, QWidget *parent = nullptr)
      : QWidget(parent), kind_(kind), radius_(radius) {
    // The height is always fixed, but a width of 0 leaves the width to the layout; the stats card
    // and the button bar use this to span the column.
    setFixedHeight(size.height());
    if (size.width() > 0) setFixedWidth(size.width());
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(style::kSkeleton.shape.toQColor());
    const QRectF box(rect());
    if (kind_ == Kind::circle) {
      p.drawEllipse(box);
    } else if (kind_ == Kind::bar) {
      p.drawRoundedRect(box, radius_, radius_);
    } else {
      // Three columns: a number over a label each.
      const double third = box.width() / 3;
      // In a box 300 wide and 100 high, the column centres fall at 50, 150 and 250. Each number is
      // then 30 wide from y 20 to 48, and each label 50 wide from y 60 to 78.
      for (int i = 0; i < 3; ++i) {
        const double cx = box.left() + third * (i + 0.5);
        const double r = style::metrics::space4;
        const double number = third * 0.3;
        const double label = third * 0.5;
        p.drawRoundedRect(QRectF(cx - number / 2, box.top() + box.height() * 0.2, number, box.height() * 0.28), r, r);
        p.drawRoundedRect(QRectF(cx - label / 2, box.top() + box.height() * 0.6, label, box.height() * 0.18), r, r);
      }
    }
  }

 private:
  Kind kind_;
  double radius_;
};

}  // namespace

ProfileSkeleton::ProfileSkeleton(const style::ProfileScreen &st, QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("profile-skeleton"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(st.gap));
  using Kind = ProfileSkeletonShape::Kind;
  const int avatar = int(std::lround(st.avatarSize));
  column->addWidget(new SkeletonAnimation(new ProfileSkeletonShape(Kind::circle, QSize(avatar, avatar), 0)), 0,
                    Qt::AlignHCenter);
  const QSize bar(int(std::lround(st.skeletonBarWidth)), int(std::lround(st.skeletonBarHeight)));
  column->addWidget(new SkeletonAnimation(new ProfileSkeletonShape(Kind::bar, bar, st.skeletonBarHeight / 2)), 0,
                    Qt::AlignHCenter);
  // The second bar is two thirds of the first in whole pixels, rounded down: 200 gives 133.
  column->addWidget(new SkeletonAnimation(new ProfileSkeletonShape(Kind::bar, QSize(bar.width() * 2 / 3, bar.height()),
                                                                   st.skeletonBarHeight / 2)),
                    0, Qt::AlignHCenter);
  column->addWidget(new SkeletonAnimation(new ProfileSkeletonShape(Kind::stats, QSize(0, int(st.statsHeight)), 0)));
  column->addWidget(new SkeletonAnimation(new ProfileSkeletonShape(Kind::bar, QSize(0, int(st.skeletonButtonHeight)),
                                                                   st.skeletonButtonHeight / 2)));
}

}  // namespace tarvolo
