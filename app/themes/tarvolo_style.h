#pragma once

#include <QProxyStyle>

class QCheckBox;
class QFrame;
class QPushButton;

namespace tarvolo {

struct AppTheme;

// The four button kinds of the component themes; a plain QPushButton is elevated.
enum class ButtonVariant { elevated, filled, outlined, text };
void setButtonVariant(QPushButton *button, ButtonVariant variant);
ButtonVariant buttonVariant(const QWidget *button);

// A QCheckBox drawn as a switch (track and thumb) instead of a check box.
void makeSwitch(QCheckBox *checkBox);
bool isSwitch(const QWidget *widget);

// Flat themed surfaces drawn by a QFrame: fill, hairline border, corner radius.
enum class Surface { none, card, dialog, menu, snackBar, datePicker };
void setSurface(QFrame *frame, Surface surface);
Surface surfaceOf(const QWidget *widget);

// Marks an input as invalid: it draws the error borders.
void setInputError(QWidget *input, bool error);
bool hasInputError(const QWidget *input);

// Qt style that draws the app's controls from the theme of each widget
// (themeOf): capsule buttons, filled outlined inputs, check boxes, radios,
// switches, menus, tab bars, scroll bars and surfaces. Everything else is Fusion's.
class TarvoloStyle : public QProxyStyle {
  Q_OBJECT
 public:
  TarvoloStyle();

  void polish(QWidget *widget) override;
  void unpolish(QWidget *widget) override;
  using QProxyStyle::polish;
  using QProxyStyle::unpolish;

  void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                   const QWidget *widget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                         const QWidget *widget) const override;
  QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;
  // Scroll bars: no arrow buttons, a clear track and a rounded thumb.
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                          const QWidget *widget = nullptr) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                       const QWidget *widget = nullptr) const override;
  int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                QStyleHintReturn *returnData = nullptr) const override;
  QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                     const QWidget *widget = nullptr) const override;
};

// Style sheet of the date picker (QCalendarWidget) under `theme`.
QString datePickerStyleSheet(const AppTheme &theme);

}  // namespace tarvolo
