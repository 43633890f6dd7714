#pragma once

#include <QWidget>

namespace tarvolo {

struct AppTheme;

// Every shared element of the theme layer, once per theme, side by side.
class GalleryWindow : public QWidget {
  Q_OBJECT
 public:
  explicit GalleryWindow(QWidget *parent = nullptr);

 private:
  QWidget *buildPane(const AppTheme &theme, const QString &name);
};

}  // namespace tarvolo
