#pragma once

#include "features/options/search_results/blocs/desktop_view_settings_cubit.h"
#include "features/options/search_results/widgets/desktop_view_settings_style.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tarvolo {

class GlyphIcon;

// The bar above the options search results: "Grid", "List" and the "Only
// best trades" switch. It keeps its own holder, made from the values it
// was created with; later changes of the creating view do not reach it.
class DesktopViewSettingsWidgetBloc : public QWidget {
  Q_OBJECT
 public:
  struct Callbacks {
    std::function<void()> onGridChosen;
    std::function<void()> onListChosen;
    std::function<void(bool)> onOnlyBestTradesChanged;
  };

  DesktopViewSettingsWidgetBloc(Callbacks callbacks, bool showGrid, bool shouldShowOnlyBestTrades, QWidget *parent = nullptr);
  DesktopViewSettingsWidgetBloc(const style::DesktopViewSettings &st, Callbacks callbacks, bool showGrid,
                                bool shouldShowOnlyBestTrades, QWidget *parent = nullptr);

  DesktopViewSettingsCubit &cubit() const { return *cubit_; }
  QPushButton *gridButton() const { return grid_; }
  QPushButton *listButton() const { return list_; }
  QCheckBox *bestTradesSwitch() const { return switch_; }
  GlyphIcon *gridIcon() const { return gridIcon_; }
  GlyphIcon *listIcon() const { return listIcon_; }

 private:
  void render();

  style::DesktopViewSettings st_;
  Callbacks callbacks_;
  DesktopViewSettingsCubit *cubit_ = nullptr;
  QPushButton *grid_ = nullptr;
  QPushButton *list_ = nullptr;
  GlyphIcon *gridIcon_ = nullptr;
  GlyphIcon *listIcon_ = nullptr;
  QCheckBox *switch_ = nullptr;
};

}  // namespace tarvolo
