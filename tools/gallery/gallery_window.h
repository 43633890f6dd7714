#pragma once

#include <QWidget>

class QTabWidget;

namespace tarvolo {

struct AppTheme;

// Every shared element of the theme layer, once per theme, side by side, and
// further pages of elements in tabs.
class GalleryWindow : public QWidget {
  Q_OBJECT
 public:
  explicit GalleryWindow(QWidget *parent = nullptr);
  // Brings the page of that tab name to the front; false when there is none.
  bool showPage(const QString &name);
  // Shows only the panes of the theme of that name ("Dark", "Light"); empty shows both.
  void showThemes(const QString &name);

 private:
  QWidget *buildPane(const AppTheme &theme, const QString &name);

  QTabWidget *tabs_ = nullptr;
};

}  // namespace tarvolo
