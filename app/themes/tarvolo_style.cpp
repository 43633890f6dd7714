/*
 * Draws the app's standard controls from the current AppTheme and leaves everything else to
 * Fusion, which it wraps. Per-widget choices such as button kind, switch look, surface or error
 * state are stored as dynamic properties by the free setters, and the style reads them back when
 * it measures and paints. Colours are looked up through themeOf at paint time, while fonts, the
 * calendar's formats and its style sheet are stored on the widgets by polish, so a theme change
 * needs a repolish. Sizes and painting share the same metrics and must change together.
 */
#include "themes/tarvolo_style.h"

#include "style/metrics.h"
#include "style/palette.h"
#include "themes/app_theme.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTextCharFormat>

#include <cmath>

namespace tarvolo {

namespace metrics = style::metrics;
using style::Argb;
using style::WidgetStates;

namespace {

// Keys of the dynamic properties that carry per-widget choices, so plain Qt widgets can be used
// without subclasses. Setters and getters must share these constants, because a misspelt key would
// simply read as unset.
constexpr char kVariantProperty[] = "tarvoloButtonVariant";
constexpr char kSwitchProperty[] = "tarvoloSwitch";
constexpr char kSurfaceProperty[] = "tarvoloSurface";
constexpr char kErrorProperty[] = "tarvoloInputError";

// Alphas of the toolkit defaults we keep for what the themes leave open.
constexpr double kDisabledFillAlpha = 0.12;
constexpr double kDisabledLabelAlpha = 0.38;
constexpr double kHoverAlpha = 0.08;
constexpr double kPressedAlpha = 0.12;
constexpr double kCheckStroke = 2.0;

// Rounds to the nearest pixel, halves away from zero: 2.5 becomes 3, where a plain cast would give
// 2.
int px(double v) { return int(std::lround(v)); }

// Only disabled and selected take part in choosing state colours; hover and press are painted as
// separate overlays. The caller decides what counts as selected, since a partly checked box does
// too.
WidgetStates statesOf(const QStyleOption *o, bool selected) {
  return {.disabled = !(o->state & QStyle::State_Enabled), .selected = selected};
}

// The font is set on the button itself because Qt measures the label with the widget's font before
// the style paints it. The variant is read from the button's property, so that must be stored
// first.
void refreshFont(QPushButton *b) {
  const AppTheme &t = themeOf(b);
  const ButtonVariant v = buttonVariant(b);
  style::TextStyle st = v == ButtonVariant::text       ? t.textButton.text
                        : v == ButtonVariant::outlined ? t.outlinedButton.text
                        : v == ButtonVariant::filled   ? t.filledButton.text
                                                       : t.elevatedButton.text;
  b->setFont(toQFont(st, t));
}

style::Insets buttonPadding(const AppTheme &t, ButtonVariant v) {
  switch (v) {
    case ButtonVariant::text: return t.textButton.padding;
    case ButtonVariant::outlined: return t.outlinedButton.padding;
    case ButtonVariant::filled: return t.filledButton.padding;
    // Leaves the switch for the return below, which also covers a stored number that matches no
    // variant.
    case ButtonVariant::elevated: break;
  }
  return t.elevatedButton.padding;
}

// Label colour of a button kind; the themes leave it to us.
Argb buttonLabel(const AppTheme &t, ButtonVariant v, bool enabled) {
  if (!enabled) return t.scheme.onSurface.withAlpha(kDisabledLabelAlpha);
  return (v == ButtonVariant::elevated || v == ButtonVariant::filled) ? t.scheme.onPrimary : t.scheme.primary;
}

// Paints the button in two layers: the resting capsule of its kind, then a translucent wash of the
// label colour for hover or press. The label comes separately, from CE_PushButtonLabel.
void drawButtonBevel(const AppTheme &t, ButtonVariant v, const QStyleOption *o, QPainter *p) {
  const bool enabled = o->state & QStyle::State_Enabled;
  const QRectF r = QRectF(o->rect);
  style::BoxDecoration box;
  box.radius = metrics::pillRadius;
  switch (v) {
    case ButtonVariant::elevated:
      box.fill = enabled ? t.elevatedButton.background : t.scheme.onSurface.withAlpha(kDisabledFillAlpha);
      break;
    case ButtonVariant::filled:
      box.fill = enabled ? t.scheme.primary : t.scheme.onSurface.withAlpha(kDisabledFillAlpha);
      break;
    case ButtonVariant::outlined:
      box.border = t.outlinedButton.side;
      break;
    case ButtonVariant::text:
      break;
  }
  // A text button at rest has neither fill nor border, so nothing is painted.
  if (v != ButtonVariant::text || (o->state & (QStyle::State_MouseOver | QStyle::State_Sunken))) {
    paintBox(*p, r, box);
  }
  if (enabled && (o->state & (QStyle::State_MouseOver | QStyle::State_Sunken))) {
    // A pressed button is usually under the pointer as well, so the press is tested first: the
    // wash is then 0.12 of the label colour rather than 0.08.
    const double a = (o->state & QStyle::State_Sunken) ? kPressedAlpha : kHoverAlpha;
    paintBox(*p, r, {.fill = buttonLabel(t, v, true).withAlpha(a), .radius = metrics::pillRadius});
  }
}

void drawCheckBox(const AppTheme &t, const QStyleOption *o, QPainter *p) {
  // A partly checked box counts as selected and gets the same fill as a checked one; only the mark
  // drawn on it differs.
  const bool checked = o->state & (QStyle::State_On | QStyle::State_NoChange);
  const WidgetStates s = statesOf(o, checked);
  const QRectF r = QRectF(o->rect).adjusted(0.5, 0.5, -0.5, -0.5);
  const CheckboxTheme &c = t.checkbox;
  if ((o->state & QStyle::State_MouseOver) && (o->state & QStyle::State_Enabled)) {
    // The hover halo reaches a third of the box beyond each side: a box 18 wide gets a circle 30
    // wide. It is painted first so that it lies behind the box, and it extends past the
    // indicator's rectangle.
    const double grow = r.width() / 3;
    paintBox(*p, r.adjusted(-grow, -grow, grow, grow), {.fill = c.overlay, .radius = metrics::pillRadius});
  }
  style::BoxDecoration box{.fill = c.fill.resolve(s), .radius = c.radius};
  // A filled box needs no outline; an empty one shows the side.
  if (!checked) box.border = c.side;
  paintBox(*p, r, box);
  if (!checked) return;
  // The pen and render hint set here must not leak into whatever the caller paints next with the
  // same painter.
  p->save();
  p->setRenderHint(QPainter::Antialiasing, true);
  QPen pen(c.checkColor.resolve(s).toQColor(), kCheckStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p->setPen(pen);
  if (o->state & QStyle::State_NoChange) {
    // Partly checked: a level dash across the middle, from 28% to 72% of the width.
    p->drawLine(QPointF(r.left() + r.width() * 0.28, r.center().y()), QPointF(r.right() - r.width() * 0.28, r.center().y()));
  } else {
    QPainterPath path;
    // The tick is given as fractions of the box so that it scales with it. In a box of 100 by 100
    // it runs from (25, 52) down to (43, 70) and up to (76, 33).
    path.moveTo(r.left() + r.width() * 0.25, r.top() + r.height() * 0.52);
    path.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.70);
    path.lineTo(r.left() + r.width() * 0.76, r.top() + r.height() * 0.33);
    p->drawPath(path);
  }
  p->restore();
}

void drawRadio(const AppTheme &t, const QStyleOption *o, QPainter *p) {
  const bool on = o->state & QStyle::State_On;
  const WidgetStates s = statesOf(o, on);
  // Everything below is measured from this slightly smaller rectangle, one pixel in on each side.
  const QRectF r = QRectF(o->rect).adjusted(1, 1, -1, -1);
  p->save();
  p->setRenderHint(QPainter::Antialiasing, true);
  if ((o->state & QStyle::State_MouseOver) && (o->state & QStyle::State_Enabled)) {
    const double grow = r.width() / 3;
    p->setPen(Qt::NoPen);
    p->setBrush(t.radio.overlay.toQColor());
    p->drawEllipse(r.adjusted(-grow, -grow, grow, grow));
  }
  const QColor fill = t.radio.fill.resolve(s).toQColor();
  const double ring = kCheckStroke;
  p->setPen(QPen(fill, ring));
  p->setBrush(Qt::NoBrush);
  // A pen is centred on its path, so the ellipse moves in by half the stroke. With a stroke of 2
  // that is 1 pixel, and the ring's outer edge lands exactly on r.
  p->drawEllipse(r.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
  if (on) {
    p->setPen(Qt::NoPen);
    p->setBrush(fill);
    // An inset of 27% on both sides leaves a dot 46% as wide as the button: 9.2 for a width of 20.
    // It shares the ring's colour.
    const double inset = r.width() * 0.27;
    p->drawEllipse(r.adjusted(inset, inset, -inset, -inset));
  }
  p->restore();
}

// Replaces the check box indicator when isSwitch is true. The track is painted first, then the
// hover halo, then the thumb, so the thumb stays on top.
void drawSwitch(const AppTheme &t, const QStyleOption *o, QPainter *p) {
  const bool on = o->state & QStyle::State_On;
  const WidgetStates s = statesOf(o, on);
  const SwitchTheme &sw = t.switchTheme;
  const QRectF track = QRectF(o->rect).adjusted(0.5, 0.5, -0.5, -0.5);
  style::BoxDecoration box{.fill = sw.track.resolve(s), .radius = metrics::pillRadius};
  const Argb outline = sw.trackOutline.resolve(s);
  // A theme turns the outline off for a state by giving it a transparent colour.
  if (!outline.isTransparent()) box.border = style::BorderSide{outline, metrics::hairlineWidth};
  paintBox(*p, track, box);
  // The thumb is a circle with the same gap on every side. For a track 40 wide and 20 high with an
  // inset of 2, its diameter is 16; its left edge sits at 2 when off and at 40 - 2 - 16 = 22 when
  // on.
  const double d = track.height() - 2 * metrics::switchThumbInset;
  const double x = on ? track.right() - metrics::switchThumbInset - d : track.left() + metrics::switchThumbInset;
  const QRectF thumb(x, track.top() + metrics::switchThumbInset, d, d);
  p->save();
  p->setRenderHint(QPainter::Antialiasing, true);
  p->setPen(Qt::NoPen);
  if ((o->state & QStyle::State_MouseOver) && (o->state & QStyle::State_Enabled)) {
    p->setBrush(sw.overlay.toQColor());
    p->drawEllipse(thumb.adjusted(-d / 3, -d / 3, d / 3, d / 3));
  }
  p->setBrush(sw.thumb.resolve(s).toQColor());
  p->drawEllipse(thumb);
  p->restore();
}

void drawLineEdit(const AppTheme &t, const QStyleOption *o, QPainter *p, const QWidget *w) {
  const InputDecorationTheme &in = t.inputDecoration;
  const bool enabled = o->state & QStyle::State_Enabled;
  const bool focused = o->state & QStyle::State_HasFocus;
  const bool error = hasInputError(w);
  // Disabled wins over error, and error wins over plain focus. A disabled field with an error
  // therefore shows the disabled border, and a focused one with an error has a border of its own.
  const style::RoundedBorder &b = !enabled ? in.disabledBorder
                                  : error  ? (focused ? in.focusedErrorBorder : in.errorBorder)
                                  : focused ? in.focusedBorder
                                            : in.enabledBorder;
  // An unfilled field gets no fill at all, so what lies behind it shows through.
  style::BoxDecoration box{.fill = in.filled ? std::optional<Argb>(in.fill) : std::nullopt,
                           .border = b.side,
                           .radius = b.radius};
  paintBox(*p, QRectF(o->rect), box);
}

// The one place where a Surface is matched to theme values, used for frames as well as for menu
// panels. Surface::none yields an empty box; drawControl filters it out beforehand and lets Fusion
// draw the frame.
const style::BoxDecoration surfaceBox(const AppTheme &t, Surface s) {
  auto fromShape = [](Argb fill, const style::RoundedBorder &shape) {
    return style::BoxDecoration{.fill = fill, .border = shape.side, .radius = shape.radius};
  };
  switch (s) {
    case Surface::card: return fromShape(t.card.color, t.card.shape);
    case Surface::dialog: return fromShape(t.dialog.background, t.dialog.shape);
    case Surface::menu: return fromShape(t.popupMenu.color, t.popupMenu.shape);
    case Surface::snackBar: return fromShape(t.snackBar.background, t.snackBar.shape);
    case Surface::datePicker: return fromShape(t.datePicker.background, t.datePicker.shape);
    case Surface::none: break;
  }
  return {};
}

// Formats a colour for a Qt style sheet. Alpha is written as a byte, not a fraction: black with
// alpha 128 becomes rgba(0,0,0,128).
QString rgba(Argb c) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

}  // namespace

void setButtonVariant(QPushButton *button, ButtonVariant variant) {
  if (!button) return;
  // Stored before refreshFont, which reads the variant back from this property.
  button->setProperty(kVariantProperty, int(variant));
  button->setFlat(variant == ButtonVariant::text);
  refreshFont(button);
  // Padding, minimum size and font depend on the variant, so the layout has to ask for the size
  // hint again; update() alone would only repaint.
  button->updateGeometry();
  button->update();
}

ButtonVariant buttonVariant(const QWidget *button) {
  // Buttons that were never given a variant, and a null pointer, count as elevated, so an ordinary
  // QPushButton is themed without any setup.
  if (!button) return ButtonVariant::elevated;
  const QVariant v = button->property(kVariantProperty);
  return v.isValid() ? ButtonVariant(v.toInt()) : ButtonVariant::elevated;
}

void makeSwitch(QCheckBox *checkBox) {
  if (!checkBox) return;
  // From here on pixelMetric reports the switch track's size for this check box and drawPrimitive
  // paints a switch. Its behaviour and signals remain those of a QCheckBox.
  checkBox->setProperty(kSwitchProperty, true);
  checkBox->updateGeometry();
  checkBox->update();
}

bool isSwitch(const QWidget *widget) { return widget && widget->property(kSwitchProperty).toBool(); }

void setSurface(QFrame *frame, Surface surface) {
  if (!frame) return;
  frame->setProperty(kSurfaceProperty, int(surface));
  // StyledPanel leaves the look of the frame to the style, whose CE_ShapedFrame branch then paints
  // the surface.
  frame->setFrameShape(surface == Surface::none ? QFrame::NoFrame : QFrame::StyledPanel);
  frame->update();
}

Surface surfaceOf(const QWidget *widget) {
  if (!widget) return Surface::none;
  const QVariant v = widget->property(kSurfaceProperty);
  return v.isValid() ? Surface(v.toInt()) : Surface::none;
}

void setInputError(QWidget *input, bool error) {
  if (!input) return;
  input->setProperty(kErrorProperty, error);
  // A repaint is enough: the error state changes only which border is drawn, not the padding or
  // the size.
  input->update();
}

bool hasInputError(const QWidget *input) { return input && input->property(kErrorProperty).toBool(); }

// The theme must define the selected day's background and the disabled day's foreground, since
// both optionals are dereferenced without a check. The grid colour blends page and picker by the
// picker's alpha: at 255 it is the picker's colour alone, at 0 the page's.
QString datePickerStyleSheet(const AppTheme &t) {
  const DatePickerTheme &d = t.datePicker;
  // The day grid is a scrolling view that cannot show what lies under it: it
  // takes the picker's colour laid over the page, which is what the picker's
  // own (possibly translucent) surface shows.
  const style::Argb gridBackground =
      style::lerp(t.pageBackground, d.background.withAlphaByte(0xFF), d.background.alpha() / 255.0);
  // Each arg call fills the lowest-numbered markers still left, so the calls must follow the
  // numbering, with the grid background last as %12. A repeated marker such as %2 is replaced
  // everywhere at once.
  return QStringLiteral(
             "QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; border: none; }"
             "QCalendarWidget QToolButton { color: %2; background: transparent; border: none;"
             " font-size: %3px; font-weight: %4; padding: %5px %6px; }"
             "QCalendarWidget QToolButton:hover { background: %7; border-radius: %8px; }"
             "QCalendarWidget QAbstractItemView { background: %12; color: %9; outline: none;"
             " selection-background-color: %10; selection-color: %2; }"
             "QCalendarWidget QAbstractItemView:disabled { color: %11; }"
             "QCalendarWidget QSpinBox { background: %1; color: %2; }")
      .arg(rgba(d.background), rgba(d.headerForeground))
      .arg(px(d.headerHelp.size))
      .arg(d.headerHelp.weight)
      .arg(px(d.buttonPadding.top))
      .arg(px(d.buttonPadding.left))
      .arg(rgba(d.dayOverlay))
      .arg(px(d.dayRadius))
      .arg(rgba(d.dayForeground.otherwise), rgba(*d.dayBackground.selected), rgba(*d.dayForeground.disabled))
      .arg(rgba(gridBackground));
}

// The proxy takes ownership of the Fusion style, which handles whatever the overrides below pass
// on.
TarvoloStyle::TarvoloStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

// Runs when Qt first prepares a widget and again on every repolish after a theme change, so each
// step must be repeatable. It stores on the widget those theme values that Qt reads from there
// rather than asking the style while painting.
void TarvoloStyle::polish(QWidget *w) {
  QProxyStyle::polish(w);
  if (auto *b = qobject_cast<QPushButton *>(w)) {
    // With WA_Hover Qt repaints the widget when the pointer enters or leaves; without it the hover
    // overlays could appear late or stay behind.
    b->setAttribute(Qt::WA_Hover, true);
    refreshFont(b);
  } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w) || qobject_cast<QTabBar *>(w)) {
    w->setAttribute(Qt::WA_Hover, true);
  } else if (auto *m = qobject_cast<QMenu *>(w)) {
    // Rounded corners need the corners outside the panel to stay clear.
    m->setAttribute(Qt::WA_TranslucentBackground, true);
    const AppTheme &t = themeOf(m);
    m->setFont(toQFont(t.popupMenu.itemText, t));
  } else if (auto *c = qobject_cast<QCalendarWidget *>(w)) {
    const AppTheme &t = themeOf(c);
    // Setting a sheet re-polishes the widget: only set it when it changes.
    if (const QString sheet = datePickerStyleSheet(t); c->styleSheet() != sheet) c->setStyleSheet(sheet);
    // The cells are see-through: the picker's own surface (translucent in the
    // dark theme) shows under the weekday row and the days, instead of the
    // palette's base colours that the calendar would fill them with.
    QTextCharFormat weekday;
    weekday.setForeground(t.datePicker.weekday.color.value_or(t.scheme.onSurface).toQColor());
    weekday.setBackground(Qt::transparent);
    weekday.setFont(toQFont(t.datePicker.weekday, t));
    c->setHeaderTextFormat(weekday);
    // Every weekday gets the same format, which replaces the calendar's own colouring of weekend
    // days.
    QTextCharFormat day;
    day.setBackground(Qt::transparent);
    day.setForeground(t.datePicker.dayForeground.otherwise.toQColor());
    day.setFont(toQFont(t.datePicker.day, t));
    for (Qt::DayOfWeek dow : {Qt::Monday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday, Qt::Friday, Qt::Saturday,
                              Qt::Sunday}) {
      c->setWeekdayTextFormat(dow, day);
    }
    // Sets only colour and weight; the rest of today's look comes from the weekday format above.
    QTextCharFormat today;
    today.setForeground(t.datePicker.todayForeground.toQColor());
    today.setFontWeight(t.datePicker.day.weight);
    c->setDateTextFormat(QDate::currentDate(), today);
    // The month buttons took their icons when the calendar was made, perhaps
    // under another theme: give them this theme's chevrons.
    const bool rtl = c->isRightToLeft();
    // In a right-to-left layout the previous month lies to the right, so the arrows swap. Passing
    // the calendar to standardIcon selects the picker's header colour, and a button that is not
    // found is skipped.
    for (const auto &[name, icon] : {std::pair{"qt_calendar_prevmonth", rtl ? SP_ArrowRight : SP_ArrowLeft},
                                     std::pair{"qt_calendar_nextmonth", rtl ? SP_ArrowLeft : SP_ArrowRight}}) {
      if (auto *b = c->findChild<QAbstractButton *>(QLatin1String(name))) b->setIcon(standardIcon(icon, nullptr, c));
    }
  }
}

void TarvoloStyle::unpolish(QWidget *w) {
  if (auto *m = qobject_cast<QMenu *>(w)) m->setAttribute(Qt::WA_TranslucentBackground, false);
  QProxyStyle::unpolish(w);
}

// A case that returns replaces Fusion's drawing completely, even where it paints nothing; a case
// that breaks falls through to Fusion at the end.
void TarvoloStyle::drawPrimitive(PrimitiveElement el, const QStyleOption *o, QPainter *p, const QWidget *w) const {
  const AppTheme &t = themeOf(w);
  switch (el) {
    case PE_FrameFocusRect:
      return;  // focus shows through the controls' own states
    case PE_IndicatorCheckBox:
      // A switch is still a QCheckBox, so Qt requests the same primitive for both and only the
      // property tells them apart.
      if (isSwitch(w)) {
        drawSwitch(t, o, p);
      } else {
        drawCheckBox(t, o, p);
      }
      return;
    case PE_IndicatorRadioButton:
      drawRadio(t, o, p);
      return;
    case PE_PanelLineEdit:
      drawLineEdit(t, o, p, w);
      return;
    case PE_FrameLineEdit:
      return;  // drawn with the panel
    case PE_PanelMenu:
      paintBox(*p, QRectF(o->rect), surfaceBox(t, Surface::menu));
      return;
    case PE_FrameMenu:
      return;  // the panel carries the hairline
    case PE_FrameTabBarBase:
      return;  // no divider under the tabs
    case PE_PanelButtonCommand:
      // Other widgets can request this panel too; those keep Fusion's look.
      if (qobject_cast<const QPushButton *>(w)) {
        drawButtonBevel(t, buttonVariant(w), o, p);
        return;
      }
      break;
    default:
      break;
  }
  QProxyStyle::drawPrimitive(el, o, p, w);
}

// Follows the same pattern as drawPrimitive: return once the themed drawing is done, break to let
// Fusion draw.
void TarvoloStyle::drawControl(ControlElement el, const QStyleOption *o, QPainter *p, const QWidget *w) const {
  const AppTheme &t = themeOf(w);
  switch (el) {
    case CE_PushButtonBevel:
      if (qobject_cast<const QPushButton *>(w)) {
        drawButtonBevel(t, buttonVariant(w), o, p);
        return;
      }
      break;
    case CE_PushButtonLabel:
      if (const auto *b = qstyleoption_cast<const QStyleOptionButton *>(o); b && qobject_cast<const QPushButton *>(w)) {
        // The option is const, so the colour is passed in through the palette of a copy. Fusion
        // still lays out and draws the label itself.
        QStyleOptionButton copy(*b);
        const QColor label = buttonLabel(t, buttonVariant(w), b->state & State_Enabled).toQColor();
        copy.palette.setColor(QPalette::ButtonText, label);
        copy.palette.setColor(QPalette::Disabled, QPalette::ButtonText, label);
        copy.state &= ~(State_Sunken | State_On);  // no press shift of the label
        QProxyStyle::drawControl(el, &copy, p, w);
        return;
      }
      break;
    case CE_ShapedFrame:
      // Frames without a surface keep their normal Fusion frame.
      if (const Surface s = surfaceOf(w); s != Surface::none) {
        paintBox(*p, QRectF(o->rect), surfaceBox(t, s));
        return;
      }
      break;
    case CE_TabBarTabShape:
      if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(o)) {
        // Selection is tested before hover, so the selected tab does not change under the pointer.
        // Any other tab at rest paints nothing and lets the background show.
        if (tab->state & State_Selected) {
          paintBox(*p, QRectF(tab->rect), {.gradient = t.tabBar.indicator, .radius = t.tabBar.indicatorRadius});
        } else if (tab->state & State_MouseOver) {
          paintBox(*p, QRectF(tab->rect), {.fill = t.tabBar.overlay, .radius = t.tabBar.indicatorRadius});
        }
        return;
      }
      break;
    case CE_TabBarTabLabel:
      if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(o)) {
        const bool sel = tab->state & State_Selected;
        const style::TextStyle &st = sel ? t.tabBar.selectedLabel : t.tabBar.unselectedLabel;
        p->save();
        p->setFont(toQFont(st, t));
        // The label style's colour is optional; on primary stands in for it.
        p->setPen(st.color.value_or(t.scheme.onPrimary).toQColor());
        p->drawText(tab->rect, Qt::AlignCenter | Qt::TextShowMnemonic, tab->text);
        p->restore();
        return;
      }
      break;
    default:
      break;
  }
  QProxyStyle::drawControl(el, o, p, w);
}

// These numbers drive both layout and the rectangles that the draw functions receive, so changing
// one moves and resizes the control.
int TarvoloStyle::pixelMetric(PixelMetric m, const QStyleOption *o, const QWidget *w) const {
  switch (m) {
    case PM_IndicatorWidth:
      // Indicator size depends on the widget: the same metric serves check boxes and switches,
      // which is why makeSwitch asks for a new layout.
      return px(isSwitch(w) ? metrics::switchTrackWidth : metrics::checkboxSize);
    case PM_IndicatorHeight:
      return px(isSwitch(w) ? metrics::switchTrackHeight : metrics::checkboxSize);
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
      return px(metrics::radioSize);
    case PM_MenuVMargin:
      // Qt has one vertical and one horizontal menu margin, so the theme's top and left values are
      // used for the opposite sides too.
      return px(themeOf(w).popupMenu.menuPadding.top);
    case PM_MenuHMargin:
      return px(themeOf(w).popupMenu.menuPadding.left);
    case PM_MenuPanelWidth:
      return px(metrics::hairlineWidth);
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
    case PM_TabBarBaseOverlap:
    case PM_TabBarBaseHeight:
      return 0;
    case PM_TabBarTabHSpace:
      // Qt adds this once to the tab's whole width, so it holds the padding of both sides; the
      // vertical metric works the same way.
      return px(2 * metrics::space20);
    case PM_TabBarTabVSpace:
      return px(2 * metrics::space6);
    case PM_ScrollBarExtent:
      return px(metrics::scrollBarWidth);
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
      return px(metrics::space8);
    default:
      break;
  }
  return QProxyStyle::pixelMetric(m, o, w);
}

QSize TarvoloStyle::sizeFromContents(ContentsType type, const QStyleOption *o, const QSize &size,
                                     const QWidget *w) const {
  // The incoming size is that of the contents alone, and the theme's padding is added to it. A
  // label 50 wide with 16 on each side gives a button 82 wide.
  if (type == CT_PushButton && qobject_cast<const QPushButton *>(w)) {
    const AppTheme &t = themeOf(w);
    const ButtonVariant v = buttonVariant(w);
    const style::Insets pad = buttonPadding(t, v);
    QSize s(size.width() + px(pad.horizontal()), size.height() + px(pad.vertical()));
    if (v == ButtonVariant::text) {
      // The minimum applies after the padding, to the finished button.
      s = s.expandedTo(QSize(px(t.textButton.minWidth), px(t.textButton.minHeight)));
    }
    return s;
  }
  // Must use the same padding as the SE_LineEditContents rectangle below; otherwise the field
  // would reserve a different amount of room than its text is inset by.
  if (type == CT_LineEdit && qobject_cast<const QLineEdit *>(w)) {
    const style::Insets pad = themeOf(w).inputDecoration.contentPadding;
    return QSize(size.width() + px(pad.horizontal()), size.height() + px(pad.vertical()));
  }
  return QProxyStyle::sizeFromContents(type, o, size, w);
}

QRect TarvoloStyle::subElementRect(SubElement el, const QStyleOption *o, const QWidget *w) const {
  if (el == SE_LineEditContents) {
    const style::Insets pad = themeOf(w).inputDecoration.contentPadding;
    // Vertical centring is QLineEdit's own; only the sides need the padding.
    return o->rect.adjusted(px(pad.left), 0, -px(pad.right), 0);
  }
  return QProxyStyle::subElementRect(el, o, w);
}

// Lays out the scroll bar without arrow buttons. Qt uses these rectangles to find what the mouse
// hit and drawComplexControl uses them to place the thumb, so both always agree.
QRect TarvoloStyle::subControlRect(ComplexControl cc, const QStyleOptionComplex *o, SubControl sc, const QWidget *w) const {
  const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(o);
  if (cc != CC_ScrollBar || !bar) return QProxyStyle::subControlRect(cc, o, sc, w);
  const QRect track = bar->rect;
  const bool horizontal = bar->orientation == Qt::Horizontal;
  const int length = horizontal ? track.width() : track.height();
  const int range = bar->maximum - bar->minimum;
  const int minThumb = px(metrics::space24);
  int thumb = length;
  // The thumb covers the same share of the track as the page does of the content: length 200,
  // range 300 and page step 100 give 200 * 100 / 400 = 50. The 64-bit product avoids overflow on
  // long content. The inner min keeps the lower bound from exceeding the upper one on a very short
  // track, which std::clamp does not allow.
  if (range > 0) thumb = std::clamp(int(qint64(length) * bar->pageStep / (range + bar->pageStep)), std::min(minThumb, length), length);
  // Maps the position onto the room the thumb can move in. With the 50-pixel thumb on a track of
  // 200, position 150 of 300 gives a start of 75.
  const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - thumb, bar->upsideDown);
  const auto along = [&](int from, int size) {
    return horizontal ? QRect(track.left() + from, track.top(), size, track.height())
                      : QRect(track.left(), track.top() + from, track.width(), size);
  };
  switch (sc) {
    case SC_ScrollBarSubLine:
    case SC_ScrollBarAddLine:
      // An empty rectangle can't be hit, so the arrow buttons don't exist for the mouse either.
      return {};
    case SC_ScrollBarGroove:
      return track;
    case SC_ScrollBarSlider:
      return along(start, thumb);
    case SC_ScrollBarSubPage:
      // The two page areas and the thumb fill the track without gap or overlap: in the example
      // above 0 to 75, 75 to 125 and 125 to 200.
      return along(0, start);
    case SC_ScrollBarAddPage:
      return along(start + thumb, length - start - thumb);
    default:
      return QProxyStyle::subControlRect(cc, o, sc, w);
  }
}

// Paints only the thumb of a scroll bar; the track stays unpainted. Other complex controls go to
// Fusion.
void TarvoloStyle::drawComplexControl(ComplexControl cc, const QStyleOptionComplex *o, QPainter *p, const QWidget *w) const {
  const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(o);
  if (cc != CC_ScrollBar || !bar) {
    QProxyStyle::drawComplexControl(cc, o, p, w);
    return;
  }
  if (bar->maximum <= bar->minimum) return;  // nothing to scroll: no thumb
  const AppTheme &t = themeOf(w);
  // The thumb darkens only when it is itself the active part, not when the pointer is over the
  // rest of the track.
  const bool active = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
  // The inset affects the painting alone; the area that reacts to the mouse remains the full
  // rectangle. A thumb 8 wide is drawn 5 wide, with a corner radius of 2.5.
  const QRectF thumb = QRectF(subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, w)).adjusted(1.5, 1.5, -1.5, -1.5);
  if (thumb.isEmpty()) return;
  p->save();
  p->setRenderHint(QPainter::Antialiasing, true);
  p->setPen(Qt::NoPen);
  p->setBrush(t.scheme.onSurface.withAlpha(active ? 0.5 : 0.28).toQColor());
  const double radius = std::min(thumb.width(), thumb.height()) / 2;
  p->drawRoundedRect(thumb, radius, radius);
  p->restore();
}

int TarvoloStyle::styleHint(StyleHint hint, const QStyleOption *o, const QWidget *w, QStyleHintReturn *r) const {
  switch (hint) {
    case SH_DialogButtonBox_ButtonsHaveIcons:
      return 0;
    case SH_Menu_Scrollable:
      // A menu taller than the screen scrolls instead of breaking into several columns.
      return 1;
    default:
      break;
  }
  return QProxyStyle::styleHint(hint, o, w, r);
}

QIcon TarvoloStyle::standardIcon(StandardPixmap icon, const QStyleOption *o, const QWidget *w) const {
  // The left and right arrows (the date picker's month buttons among them) are
  // chevrons in the theme's emphasis colour instead of Fusion's green arrows.
  if (icon != SP_ArrowLeft && icon != SP_ArrowRight) return QProxyStyle::standardIcon(icon, o, w);
  // A null widget is fine for the cast and gets the general emphasis colour.
  const AppTheme &t = themeOf(w);
  const QColor color = (qobject_cast<const QCalendarWidget *>(w) ? t.datePicker.headerForeground : t.scheme.onPrimary)
                           .toQColor();
  const int size = int(style::metrics::arrowIconSize);
  constexpr qreal kScale = 2;  // sharp on high-density screens too
  // The pixmap holds twice the pixels in each direction, and with the ratio set before the painter
  // opens, drawing still uses logical units. A size of 24 gives 48 by 48 pixels addressed as 24 by
  // 24.
  QPixmap pixmap(int(size * kScale), int(size * kScale));
  pixmap.setDevicePixelRatio(kScale);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(color, style::metrics::arrowIconStroke);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  // A chevron over the middle third of the box, pointing left or right.
  const double third = size / 3.0, mid = size / 2.0;
  // For a size of 24, third is 8 and mid is 12, so the left arrow runs from (16, 4) to its tip at
  // (8, 12) and back to (16, 20). The right arrow swaps the two x values.
  const double tip = icon == SP_ArrowLeft ? third : size - third;
  const double tail = icon == SP_ArrowLeft ? size - third : third;
  QPainterPath chevron;
  chevron.moveTo(tail, mid - third);
  chevron.lineTo(tip, mid);
  chevron.lineTo(tail, mid + third);
  p.drawPath(chevron);
  // Painting must be finished before the pixmap is handed to the icon, because the painter would
  // otherwise still be active on it at the return.
  p.end();
  return QIcon(pixmap);
}

}  // namespace tarvolo
