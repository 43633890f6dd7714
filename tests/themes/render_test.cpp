/*
 * Draws themed widgets and compares the resulting pixels, geometry and palettes with fixed colours
 * and sizes. Most pixel checks go through the fixture's render, which pins a theme on a fresh
 * host, lets pending events run and returns an image of the widget alone, so item rectangles can
 * be used as image coordinates directly. Two helpers measure how far a pixel, or the best pixel of
 * an area, lies from a colour. The later tests work without that image: they place snack bars on a
 * page of their own and look up palettes and themes along the parent chain.
 */
#include "themes/app_theme_dark.h"
#include "themes/app_theme_defaults.h"
#include "themes/app_theme_light.h"
#include "themes/apply_theme.h"
#include "themes/tarvolo_style.h"
#include "themes/theme_context.h"
#include "environment/environment.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/navigation/pill_segment_row.h"
#include "widgets/navigation/pill_tab_bar.h"
#include "widgets/navigation/underlined_segment_row.h"
#include "widgets/state/error/error_state_widget.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTableView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace tarvolo {
namespace {

using style::Argb;

// The largest difference in any one channel, with alpha ignored. For 0xFFC15BDA against 0xFFC5EE43
// the channels differ by 4, 147 and 151, so the result is 151; a tolerance of 3 therefore bounds
// red, green and blue separately.
int channelDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Smallest distance to `target` of any pixel in `area`.
int closest(const QImage &img, const QRect &area, QRgb target) {
  // 255 is the largest distance possible, and also the answer when the area does not touch the
  // image.
  int best = 255;
  // Clipping keeps the pixel reads inside the image when a rounded-out rectangle reaches past its
  // edge.
  const QRect r = area.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) best = std::min(best, channelDistance(img.pixel(x, y), target));
  }
  return best;
}

// A shown host in `theme` holding `w`; the image is the host's rendering of it.
class Rendered : public ::testing::Test {
 protected:
  // Sets the application-wide theme once for the suite. Widgets without a pinned theme above them
  // fall back to it, which the last test relies on.
  static void SetUpTestSuite() { applyTheme(*qApp, AppThemeDark::theme()); }

  // The host takes ownership of `w` through its layout, so callers pass a newly allocated widget
  // and never delete it. A further call replaces the host and destroys the previous widget with
  // it; pointers from an earlier render must not be used after that.
  QImage render(QWidget *w, const AppTheme &theme, QSize size) {
    host_ = std::make_unique<QWidget>();
    applyTheme(*host_, theme);
    host_->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(host_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(w);
    host_->resize(size);
    host_->show();
    // Runs the pending events, so that layout is settled before the widget is grabbed.
    QTest::qWait(0);
    // Earlier tests leave the (virtual) pointer where they clicked: render
    // the resting look, not the hover one.
    w->setAttribute(Qt::WA_UnderMouse, false);
    for (QWidget *child : w->findChildren<QWidget *>()) child->setAttribute(Qt::WA_UnderMouse, false);
    // This format has no transparency: pixel() reports alpha 0xFF, which lets the tests compare
    // with 0xFF… literals exactly.
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  // Lives until the next render or the end of the test, and keeps the rendered widget alive for
  // geometry queries made after the grab.
  std::unique_ptr<QWidget> host_;
};

TEST_F(Rendered, SelectedPillTabShowsTheBrandGradientEndsAndIdleTabsTheirThemeFill) {
  struct Case {
    const char *what;
    AppTheme theme;
    QRgb idle;
  };
  const Case cases[] = {
      {"dark", AppThemeDark::theme(), 0xFF3B3A44},          // fixed, not a scheme role
      {"light", AppThemeLight::theme(), 0xFFE4E4E4},        // the scheme's surface
  };
  for (const auto &c : cases) {
    auto *bar = new PillTabBar(QStringList{"Profile", "Trades"}, 0, {});
    const QImage img = render(bar, c.theme, QSize(400, 36));
    const QRectF sel = bar->itemRect(0);
    const int y = int(sel.center().y());
    const auto &g = AppThemeDefaults::brandGradient;
    // Samples just inside both ends. For a pill from 0 to 200 these are columns 4 and 195, whose
    // centres lie at 4.5 / 200 = 0.0225 and 195.5 / 200 = 0.9775 of the gradient.
    const int lx = int(sel.left()) + 4, rx = int(std::ceil(sel.right())) - 5;
    const QRgb left = g.at((lx + 0.5 - sel.left()) / sel.width()).value;
    const QRgb right = g.at((rx + 0.5 - sel.left()) / sel.width()).value;
    EXPECT_LE(channelDistance(img.pixel(lx, y), left), 3) << c.what << std::hex << " " << img.pixel(lx, y);
    EXPECT_LE(channelDistance(img.pixel(rx, y), right), 3) << c.what << std::hex << " " << img.pixel(rx, y);
    // The two ends really differ: pink on the left, violet on the right.
    EXPECT_LE(channelDistance(img.pixel(lx, y), 0xFFD44989), 8) << c.what;
    EXPECT_LE(channelDistance(img.pixel(rx, y), 0xFFBE5DE3), 8) << c.what;
    const QRectF idle = bar->itemRect(1);
    EXPECT_EQ(img.pixel(int(idle.left()) + 5, int(idle.center().y())), c.idle) << c.what;
  }
}

TEST_F(Rendered, SelectedSegmentLabelIsLimeAndOnlyThere) {
  const std::vector<std::pair<int, QString>> segs = {{0, "Companies"}, {1, "Sectors"}, {2, "Countries"}};
  auto *row = new PillSegmentRow<int>(segs, 1, {});
  const QImage img = render(row, AppThemeDark::theme(), QSize(600, 38));
  const QRgb lime = 0xFFC5EE43;
  // Text edges are blended with the background, so it is enough that one pixel comes close to
  // lime. The idle labels must have no pixel within 40 of it.
  EXPECT_LE(closest(img, row->itemRect(1).toAlignedRect(), lime), 2);
  EXPECT_GT(closest(img, row->itemRect(0).toAlignedRect(), lime), 40);
  EXPECT_GT(closest(img, row->itemRect(2).toAlignedRect(), lime), 40);
}

TEST_F(Rendered, UnderlineSitsUnderTheSelectedSectionOnly) {
  const std::vector<std::pair<int, QString>> segs = {{0, "Overview"}, {1, "Holdings"}, {2, "Exposure"}};
  auto *row = new UnderlinedSegmentRow<int>(segs, 2, {});
  const QImage img = render(row, AppThemeDark::theme(), QSize(600, 36));
  const QRectF sel = row->itemRect(2);
  // The last pixel row of the item: a bottom edge at 36.0 gives row 35, and the second underline
  // row is then 34.
  const int bottom = int(std::ceil(sel.bottom())) - 1;
  EXPECT_EQ(img.pixel(int(sel.center().x()), bottom), 0xFFC5EE43);
  EXPECT_EQ(img.pixel(int(sel.center().x()), bottom - 1), 0xFFC5EE43);  // 2 wide
  const QRectF other = row->itemRect(0);
  EXPECT_EQ(img.pixel(int(other.center().x()), bottom), 0xFF0B0B15);  // the page background
}

TEST_F(Rendered, ElevatedButtonIsAPrimaryCapsuleOnThePage) {
  auto *button = new QPushButton(QStringLiteral("Retry"));
  QImage img = render(button, AppThemeDark::theme(), QSize(300, 60));
  const int cy = button->height() / 2;
  // Half the height is the capsule's corner radius, so column r is where the round end meets the
  // straight part. At a height of 40, pixel (1, 1) is about 26 from the arc's centre at (20, 20)
  // and so lies outside the radius of 20.
  const int r = button->height() / 2;
  EXPECT_EQ(img.pixel(r, cy), 0xFFC15BDA);                   // inside the capsule
  EXPECT_EQ(img.pixel(1, 1), 0xFF0B0B15);                     // outside its rounded corner
  EXPECT_EQ(img.pixel(button->width() - r, cy), 0xFFC15BDA);
}

TEST_F(Rendered, ScrollBarsShowOnlyAThumbSizedByThePage) {
  auto *bar = new QScrollBar(Qt::Vertical);
  bar->setRange(0, 100);
  bar->setPageStep(100);  // half of the content shows
  bar->setFixedSize(8, 200);
  QImage img = render(bar, AppThemeDark::theme(), QSize(8, 200));
  // The option is filled by hand to ask the style for its geometry directly, at slider positions
  // the bar itself is never moved to.
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = Qt::Vertical;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.pageStep = bar->pageStep();
  option.sliderPosition = 0;
  option.rect = bar->rect();
  QStyle *style = bar->style();
  EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar).isEmpty());
  EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar).isEmpty());
  const QRect thumb = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
  // Without line buttons the track is the full 200, and the thumb takes pageStep / (range +
  // pageStep) of it: 200 * 100 / (100 + 100) = 100. At the maximum its top is therefore at 200 -
  // 100 = 100.
  EXPECT_EQ(thumb, QRect(0, 0, 8, 100));
  option.sliderPosition = 100;
  EXPECT_EQ(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar), QRect(0, 100, 8, 100));
  // The track below the thumb is the page's own colour; the thumb is lighter.
  const QRgb page = img.pixel(4, 190);
  EXPECT_EQ(channelDistance(page, 0xFF0B0B15), 0);
  // The bar was drawn at value 0, so the thumb covers rows 0 to 99: row 50 is thumb and row 190 is
  // track.
  EXPECT_GT(channelDistance(img.pixel(4, 50), page), 20);
}

TEST_F(Rendered, ErrorSymbolIsDrawnInTheErrorColour) {
  auto *view = new ErrorStateWidget(QStringLiteral("Failed"), {});
  const QImage img = render(view, AppThemeDark::theme(), QSize(400, 420));
  // The icon's position is mapped into the view because the image covers the view, not the icon's
  // direct parent.
  const QRect icon(view->icon()->mapTo(view, QPoint(0, 0)), view->icon()->size());
  EXPECT_LE(closest(img, icon, 0xFFFF7D6B), 1);
}

TEST_F(Rendered, SnackBarFloatsAboveTheBottomAndItsActionRunsOnce) {
  auto page = std::make_unique<QWidget>();
  applyTheme(*page, AppThemeDark::theme());
  page->resize(800, 600);
  page->show();
  int undo = 0;
  SnackBar *bar = SnackBar::showMessage(page.get(), QStringLiteral("Saved"), {QStringLiteral("Undo"), [&] { ++undo; }});
  ASSERT_NE(bar, nullptr);
  bar->keepShown();
  QTest::qWait(0);
  // QRect::bottom() is the last row inside the rectangle, one less than top plus height. A gap of
  // 16 on a page 600 high thus gives 583.
  EXPECT_EQ(bar->geometry().bottom(), 600 - 16 - 1);
  EXPECT_NEAR(bar->geometry().center().x(), 400, 1);
  EXPECT_LE(bar->width(), 560);
  EXPECT_EQ(bar->messageLabel()->palette().color(QPalette::WindowText), QColor::fromRgba(0xFFFCFAFC));
  EXPECT_EQ(SnackBar::current(page.get()), bar);

  // A second bar replaces the first.
  QPointer<SnackBar> first = bar;
  SnackBar *second = SnackBar::showMessage(page.get(), QStringLiteral("Removed"), {QStringLiteral("Undo"), [&] { ++undo; }});
  second->keepShown();
  QTest::qWait(0);
  // Carries out pending deleteLater calls, so the replaced bar is really destroyed before the
  // QPointer is read.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(SnackBar::current(page.get()), second);
  QTest::mouseClick(second->actionButton(), Qt::LeftButton);
  // Both bars' actions raise the same counter, so 1 also shows that replacing the first bar did
  // not run its action.
  EXPECT_EQ(undo, 1);
  EXPECT_EQ(SnackBar::current(page.get()), nullptr);

  // Page resizes move a shown bar with it.
  SnackBar *third = SnackBar::showMessage(page.get(), QStringLiteral("Again"));
  third->keepShown();
  page->resize(1000, 700);
  QTest::qWait(0);
  EXPECT_EQ(third->geometry().bottom(), 700 - 16 - 1);
}

TEST_F(Rendered, DatePickerCellsLieOnThePickersOwnColourInBothThemes) {
  for (const AppTheme &theme : {AppThemeDark::theme(), AppThemeLight::theme()}) {
    SCOPED_TRACE(theme.isDark() ? "dark" : "light");
    auto *calendar = new QCalendarWidget;
    // Without week numbers column 0 holds days, and row 0 holds the weekday names, which is what
    // the cell indexes below count on.
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setSelectedDate(QDate(2024, 5, 17));
    // The shown month is fixed so that the sampled cells do not depend on today's date.
    calendar->setCurrentPage(2024, 5);
    render(calendar, theme, {360, 300});
    auto *view = calendar->findChild<QTableView *>();
    ASSERT_NE(view, nullptr);
    // render is called above only to theme and lay out the calendar. The viewport is grabbed
    // separately because visualRect answers in viewport coordinates.
    const QImage img = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The picker's colour laid over the page: neither black nor the palette's
    // alternate base under the weekday row.
    const Argb bg = theme.datePicker.background;
    // Blends from the page towards the opaque picker colour by its alpha: 128 would go 128 / 255,
    // about half way, and an opaque picker gives its own colour unchanged.
    const QRgb expected = style::lerp(theme.pageBackground, bg.withAlphaByte(0xFF), bg.alpha() / 255.0).value;
    const QRect weekdayCell = view->visualRect(view->model()->index(0, 0));
    const QRect dayCell = view->visualRect(view->model()->index(3, 0));
    // One pixel in from the cell's corner, to read its background rather than the text in the
    // middle.
    EXPECT_LE(channelDistance(img.pixel(weekdayCell.topLeft() + QPoint(1, 1)), expected), 3);
    EXPECT_LE(channelDistance(img.pixel(dayCell.topLeft() + QPoint(1, 1)), expected), 3);
  }
}

TEST_F(Rendered, PalettesFollowTheThemePinnedOnASubtree) {
  QWidget dark, light;
  applyTheme(dark, AppThemeDark::theme());
  applyTheme(light, AppThemeLight::theme());
  // Never themed itself: its palette and theme below can only come from the parent it is created
  // under.
  auto *inner = new QLabel(QStringLiteral("x"), &light);
  EXPECT_EQ(dark.palette().color(QPalette::Window), QColor::fromRgba(0xFF0B0B15));
  EXPECT_EQ(dark.palette().color(QPalette::Base), QColor::fromRgba(0xFF2B274D));
  EXPECT_EQ(dark.palette().color(QPalette::WindowText), QColor::fromRgba(0xFFA6A6B5));
  EXPECT_EQ(dark.palette().color(QPalette::Highlight), QColor::fromRgba(Argb(0xFFC15BDA).withAlpha(0.28).value));
  EXPECT_EQ(inner->palette().color(QPalette::Window), QColor::fromRgba(0xFFDCE5E5));
  EXPECT_EQ(themeOf(inner).brightness, style::Brightness::light);
  EXPECT_TRUE(Environment::isDarkMode(&dark));
  EXPECT_FALSE(Environment::isDarkMode(inner));
}

// A pinned theme lasts as long as its widget: pinned again it is replaced,
// and once the widget is gone no widget made later (at the same address,
// say) finds it.
TEST_F(Rendered, APinnedThemeGoesWithItsWidget) {
  auto *host = new QWidget;
  auto *child = new QLabel(QStringLiteral("x"), host);
  setWidgetTheme(host, AppThemeLight::theme());
  EXPECT_EQ(themeOf(child).brightness, style::Brightness::light);
  setWidgetTheme(host, AppThemeDark::theme());
  EXPECT_EQ(themeOf(child).brightness, style::Brightness::dark);
  setWidgetTheme(host, AppThemeLight::theme());
  // Deletes `child` as well, so neither pointer may be used from here on.
  delete host;
  // Widgets made after it, wherever they land, see the application's theme.
  for (int i = 0; i < 8; ++i) {
    QWidget fresh;
    QLabel freshChild(&fresh);
    // Compares addresses: the lookup must return the application's theme object itself, not an
    // equal copy left from a pinned one.
    EXPECT_EQ(&themeOf(&freshChild), &applicationTheme());
  }
}

}  // namespace
}  // namespace tarvolo
