#pragma once

#include "features/profile/profile_style.h"

#include <QWidget>

namespace tarvolo {

// The profile header while it loads: a circle, two bars, the stats card with
// three placeholder columns and a button-sized bar, each shimmering.
class ProfileSkeleton : public QWidget {
  Q_OBJECT
 public:
  explicit ProfileSkeleton(const style::ProfileScreen &st, QWidget *parent = nullptr);
};

}  // namespace tarvolo
