/*
 * Checks the basic widgets by what they paint and by the geometry and styles they report. The
 * usual path is to build a widget, host it under a theme at a fixed size, grab its image, and
 * compare chosen pixels with colours computed from the theme or gradient. Sample points come from
 * the widget's own rectangles, which are read after hosting, and pixel comparisons allow a small
 * channel gap for rounding and soft edges. Behaviour such as taps and label changes is checked by
 * sending real mouse clicks or calling setters. A few tests skip hosting, where a static function
 * or a bare object already gives the answer.
 */
#include "support/elements_test_support.h"

#include "style/widget_styles.h"
#include "widgets/cards/surface_card_style.h"
#include "themes/theme_context.h"
#include "models/market/valuation_summary_model.h"
#include "widgets/badges/pill_badge.h"
#include "widgets/badges/valuation_badge.h"
#include "widgets/buttons/main_button.h"
#include "widgets/buttons/secondary_button.h"
#include "widgets/buttons/show_more_button.h"
#include "widgets/cards/surface_card.h"
#include "widgets/images/rounded_picture.h"
#include "widgets/text/gradient_text.h"

#include <QLabel>

namespace tarvolo::testing {
namespace {

using style::Argb;

class BaseElementsTest : public ElementsTest {};

TEST_F(BaseElementsTest, MainButtonFillsItsPillWithTheGradientOfItsTypeAndPicksTheLabelInk) {
  struct MainButtonCase {
    const char *name;
    GradientType type;
    bool dark;
    Argb left, right;  // the fill at the pill's two ends
    Argb label;
  };
  // The tertiary fill is the same in both themes, so its label ink alone has to follow the theme:
  // near white on dark, black on light. The secondary type keeps its dark ink in both.
  const MainButtonCase cases[] = {
      {"primary, dark", GradientType::primary, true, Argb(0xFFD44989), Argb(0xFFBE5DE3), Argb(0xFFFCFAFC)},
      {"secondary, dark", GradientType::secondary, true, Argb(0xFFC5EE43), Argb(0xFFAFD995), Argb(0xFF191820)},
      {"tertiary, dark", GradientType::tertiary, true, Argb(0xFF3A3A3A), Argb(0xFF3A3A3A), Argb(0xFFFCFAFC)},
      {"tertiary, light", GradientType::tertiary, false, Argb(0xFF3A3A3A), Argb(0xFF3A3A3A), Argb(0xFF000000)},
      {"secondary, light", GradientType::secondary, false, Argb(0xFFC5EE43), Argb(0xFFAFD995), Argb(0xFF191820)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    auto *button = new MainButton(QStringLiteral("Go"), [] {}, c.type);
    host(button, c.dark ? AppThemeDark::theme() : AppThemeLight::theme(), {300, 120});
    EXPECT_EQ(button->resolvedTextStyle().color, c.label);
    EXPECT_EQ(button->resolvedTextStyle().size, 16);
    const QImage img = grab(button);
    const QRectF pill = button->pillRect();
    // Sample just inside the straight part of the pill, on its middle line.
    const int y = int(pill.center().y());
    // The round caps are half the pill's height wide, so this is where the left one ends; both
    // samples are also far from the short label in the middle.
    const int xl = int(pill.left() + pill.height() / 2);
    const int xr = int(pill.right() - pill.height() / 2);
    const double span = pill.width();
    // The samples lie inside the ends, so the gradient is evaluated at their own fraction of the
    // width. In a pill 200 wide and 40 high they sit at 0.1 and 0.9, not at 0 and 1.
    const QRgb expectLeft = rgbOf(gradientFor(c.type).at((xl - pill.left()) / span));
    const QRgb expectRight = rgbOf(gradientFor(c.type).at((xr - pill.left()) / span));
    EXPECT_LE(channelGap(img.pixel(xl, y), expectLeft), 4);
    EXPECT_LE(channelGap(img.pixel(xr, y), expectRight), 4);
    // Ties the gradient's end stops to the colours in the table, exactly. The pixel checks above
    // take their expectation from gradientFor itself, so on their own they would accept a wrong
    // gradient painted faithfully.
    EXPECT_LE(channelGap(rgbOf(gradientFor(c.type).at(0)), rgbOf(c.left)), 0);
    EXPECT_LE(channelGap(rgbOf(gradientFor(c.type).at(1)), rgbOf(c.right)), 0);
  }
}

TEST_F(BaseElementsTest, PillButtonsReactToTapsOnTheirMarginAndDoNothingWithoutAnAction) {
  int mainTaps = 0;
  int secondaryTaps = 0;
  // The column is the Qt parent of the three buttons, so they are destroyed with it.
  auto *column = new QWidget;
  auto *layout = new QVBoxLayout(column);
  auto *main = new MainButton(QStringLiteral("Login"), [&] { ++mainTaps; }, GradientType::secondary, column);
  main->setMargin(style::Insets::all(12));
  auto *secondary = new SecondaryButton(QStringLiteral("Resend Code"), [&] { ++secondaryTaps; }, column);
  // An empty action in place of a callback: the click below must go through without trying to call
  // it.
  auto *inert = new MainButton(QStringLiteral("Nothing"), {}, GradientType::primary, column);
  layout->addWidget(main);
  layout->addWidget(secondary);
  layout->addWidget(inert);
  host(column, AppThemeDark::theme(), {320, 260});

  QTest::mouseClick(main, Qt::LeftButton, {}, QPoint(4, 4));  // inside the margin, outside the pill
  QTest::mouseClick(secondary, Qt::LeftButton, {}, secondary->rect().center());
  QTest::mouseClick(inert, Qt::LeftButton, {}, inert->rect().center());
  EXPECT_EQ(mainTaps, 1);
  EXPECT_EQ(secondaryTaps, 1);
  // Without an action the button must not look clickable either, hence the plain arrow cursor.
  EXPECT_FALSE(inert->hasOnTap());
  EXPECT_EQ(inert->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(BaseElementsTest, SecondaryButtonIsATransparentPillOutlinedInOnPrimary) {
  auto *button = new SecondaryButton(QStringLiteral("Cancel"), [] {});
  host(button, AppThemeDark::theme(), {300, 120});
  const QImage img = grab(button);
  const QRectF pill = button->pillRect();
  const QRgb page = pageColor();
  // The border is sampled at mid-width, where the top edge is straight. The fill is sampled one
  // pill height in from the left, past the rounded cap, and only 4 pixels down, above the label.
  const int x = int(pill.center().x());
  // Fill: the page shows through (away from the label).
  EXPECT_LE(channelGap(img.pixel(int(pill.left() + pill.height()), int(pill.top() + 4)), page), 2);
  // Border: on primary at alpha 0.6 over the page, on the top edge.
  const QRgb expected = blendOver(AppThemeDark::theme().scheme.onPrimary.withAlpha(0.6), page);
  // The gap is wider than for the fill because the outline is thin and its edge may be blended
  // with the page.
  EXPECT_LE(channelGap(img.pixel(x, int(pill.top())), expected), 12);
  EXPECT_EQ(button->resolvedTextStyle().color, AppThemeDark::theme().scheme.onPrimary);
}

// The order of choice is a given gradient, then a background colour, then a gradient built from
// the theme. Exactly one of fill and gradient is set in the result, so a colour passed along with
// a gradient is dropped.
TEST_F(BaseElementsTest, CardDecorationTakesTheGradientOverTheColourAndFallsBackToTheSurfaceGradient) {
  const AppTheme &theme = AppThemeDark::theme();
  const style::LinearGradient given = style::kLimeGradient;
  const Argb colour(0xFF123456);
  struct CardCase {
    const char *name;
    std::optional<Argb> background;
    std::optional<style::LinearGradient> gradient;
    bool expectFill;
    bool expectGivenGradient;
  };
  const CardCase cases[] = {
      {"colour only", colour, std::nullopt, true, false},
      {"colour and gradient", colour, given, false, true},
      {"neither", std::nullopt, std::nullopt, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const auto box = SurfaceCard::decoration(style::kSurfaceCard, theme, c.background, std::nullopt, 15, c.gradient, false);
    EXPECT_EQ(box.fill.has_value(), c.expectFill);
    if (c.expectFill) {
      EXPECT_EQ(*box.fill, colour);
    }
    // An assertion, since the branches below read the gradient when no fill is expected.
    ASSERT_EQ(box.gradient.has_value(), !c.expectFill);
    if (c.expectGivenGradient) {
      EXPECT_EQ(*box.gradient, given);
    } else if (box.gradient) {
      // The fallback is a faint veil, not a solid colour: onPrimary at 0.05 at the top, running to
      // onSurface at 0.1 at the bottom.
      EXPECT_EQ(box.gradient->axis, style::GradientAxis::topToBottom);
      EXPECT_EQ(box.gradient->at(0), theme.scheme.onPrimary.withAlpha(0.05));
      EXPECT_EQ(box.gradient->at(1), theme.scheme.onSurface.withAlpha(0.1));
    }
    EXPECT_FALSE(box.border.has_value());
    EXPECT_EQ(box.radius, 15);
  }
  // A border appears only when the last argument asks for it. With no colour given it is onSurface
  // at 0.18; a given colour is taken unchanged, as the red case shows.
  const auto bordered = SurfaceCard::decoration(style::kSurfaceCard, theme, std::nullopt, std::nullopt, 15, std::nullopt, true);
  ASSERT_TRUE(bordered.border.has_value());
  EXPECT_EQ(bordered.border->color, theme.scheme.onSurface.withAlpha(0.18));
  EXPECT_EQ(bordered.border->width, 1);
  const auto red = SurfaceCard::decoration(style::kSurfaceCard, theme, std::nullopt, Argb(0xFFFF0000), 14, std::nullopt, true);
  EXPECT_EQ(red.border->color, Argb(0xFFFF0000));

  // The card draws it with the border: a coloured card shows its colour inside.
  SurfaceCard::Look look;
  look.backgroundColor = colour;
  auto *card = new SurfaceCard(new QLabel(QStringLiteral(" ")), look);
  card->setFixedSize(120, 80);
  host(card, theme, {200, 200});
  // The centre of the 120 by 80 card, clear of border and corners; the label holds only a space,
  // so no glyph can cover the colour.
  EXPECT_LE(channelGap(grab(card).pixel(60, 40), rgbOf(colour)), 1);
}

// The app logo is a rounded square inside a transparent margin: cut to a
// circle of the whole picture it kept the square's flat sides (an octagon).
TEST_F(BaseElementsTest, ARoundedPictureDropsTheTransparentMarginAndIsRoundAtTheEdges) {
  QImage logo(200, 200, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels, so the margin has to be cleared before the square is
  // drawn.
  logo.fill(Qt::transparent);
  for (int y = 20; y < 180; ++y)
    for (int x = 20; x < 180; ++x) logo.setPixel(x, y, qRgb(200, 0, 0));
  EXPECT_EQ(opaqueBounds(logo), QRect(20, 20, 160, 160));
  // A radius of 50 on a 100 by 100 result makes a full circle. The 160 pixel square has to be
  // stretched over the whole result; scaled with its margin, it would leave 10 transparent pixels
  // on each side.
  const QImage round = roundedPicture(QPixmap::fromImage(logo), QSize(100, 100), 50).toImage();
  struct Probe {
    const char *where;
    QPoint at;
    bool opaque;
  };
  // Measured from the centre (50, 50) with radius 50: (18, 18) is about 45 away and inside, (13,
  // 13) about 52 and outside. The edge probes at 1 fail if the margin is kept.
  const Probe probes[] = {
      {"centre", {50, 50}, true},          {"middle of the top edge", {50, 1}, true},
      {"middle of the left edge", {1, 50}, true}, {"corner", {6, 6}, false},
      {"on the circle's diagonal, inside", {18, 18}, true}, {"just outside it", {13, 13}, false},
  };
  // Half opacity is the dividing line, because pixels on the rim are partly transparent.
  for (const Probe &p : probes) EXPECT_EQ(qAlpha(round.pixel(p.at)) > 128, p.opaque) << p.where;
  EXPECT_TRUE(roundedPicture(QPixmap(), QSize(10, 10), 5).toImage().pixelColor(5, 5).alpha() == 0) << "no picture: transparent";
}

TEST_F(BaseElementsTest, PillBadgeCutsALongLabelOnOneLine) {
  PillBadge::Colors colors;
  // Only the background is set, so the ink checked at the end is the default, onPrimary.
  colors.backgroundColor = Argb(0x3358B8FF);
  auto *badge = new PillBadge(QStringLiteral("Information Technology Services"), colors);
  badge->setFixedWidth(90);
  host(badge, AppThemeDark::theme(), {200, 100});
  // The cut text is kept apart from label(), which still returns the full string; comparing the
  // two lengths shows that something was removed.
  const QString shown = badge->shownLabel();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_LT(shown.size(), badge->label().size());
  EXPECT_EQ(badge->height(), badge->sizeHint().height());  // still one line
  EXPECT_EQ(badge->resolvedTextStyle().weight, 600);
  EXPECT_EQ(badge->resolvedTextStyle().color, AppThemeDark::theme().scheme.onPrimary);
}

TEST_F(BaseElementsTest, ValuationBadgeShowsTheVerdictOfTheTrimmedUpperCasedStatus) {
  struct VerdictCase {
    const char *status;
    const char *label;
    Argb color;
  };
  // Surrounding spaces and letter case do not matter, and a status that is not recognised falls
  // back to the neutral Fair Value verdict instead of leaving the badge blank.
  const VerdictCase cases[] = {
      {" undervalued ", "Undervalued", Argb(0xFF4BD38A)},
      {"OVERVALUED", "Overvalued", Argb(0xFFFF7D6B)},
      {"FAIR", "Fair Value", Argb(0xFF9DB0C2)},
      {"something else", "Fair Value", Argb(0xFF9DB0C2)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.status);
    ValuationSummary summary;
    summary.status = QString::fromUtf8(c.status);
    ValuationBadge badge(summary);
    EXPECT_EQ(badge.label(), QString::fromUtf8(c.label));
    EXPECT_EQ(badge.resolvedTextStyle().color, c.color);
    EXPECT_EQ(badge.resolvedTextStyle().weight, 700);
    // Background and border are the verdict's own colour at lower opacity, so changing that colour
    // moves all three together.
    EXPECT_EQ(badge.colors().backgroundColor, c.color.withAlpha(0.12));
    EXPECT_EQ(badge.colors().borderColor, c.color.withAlpha(0.35));
  }
}

// Mean row of the arrow's ink in its middle column, against its outer columns.
double inkRow(const QImage &img, const QRectF &box, int column) {
  // A mean of row numbers weighted by blue. Rows 10, 11 and 12 with blue 20, 20 and 200 give (200
  // + 220 + 2400) / 240 = 11.75, close to the inked row. The page's own blue pulls the result
  // towards the middle of the box, so use it only to compare columns, not as an exact position.
  double sum = 0, weight = 0;
  for (int y = int(box.top()); y <= int(box.bottom()); ++y) {
    const QRgb px = img.pixel(column, y);
    const double ink = qBlue(px);  // the arrow's violet is the bluest thing on a dark page
    sum += ink * y;
    weight += ink;
  }
  // A column with no blue at all has no mean; 0 avoids dividing by zero.
  return weight > 0 ? sum / weight : 0;
}

TEST_F(BaseElementsTest, ShowMoreButtonShowsTheLabelOfItsStateWithAnArrowPointingTheRightWay) {
  int presses = 0;
  // The first label belongs to the collapsed state and the second to the expanded one; false
  // starts the button expanded.
  auto *button = new ShowMoreButton(QStringLiteral("Learn more"), QStringLiteral("Show less"), false, [&] { ++presses; });
  host(button, AppThemeDark::theme(), {400, 120});
  EXPECT_EQ(button->currentLabel(), QStringLiteral("Show less"));
  QImage img = grab(button);
  QRectF arrow = button->arrowRect();
  const int mid = int(arrow.center().x());
  // A quarter of the way in, this column crosses the left arm of the arrow, while mid crosses its
  // apex. Rows grow downwards, so a smaller mean row lies higher on the screen.
  const int side = int(arrow.left() + arrow.width() * 0.25);
  EXPECT_LT(inkRow(img, arrow, mid), inkRow(img, arrow, side));  // apex above the arms: up

  button->setCollapsed(true);
  EXPECT_EQ(button->currentLabel(), QStringLiteral("Learn more"));
  // Image and arrow box are both taken again, since the other label has its own width and can move
  // the arrow.
  img = grab(button);
  arrow = button->arrowRect();
  EXPECT_GT(inkRow(img, arrow, int(arrow.center().x())), inkRow(img, arrow, int(arrow.left() + arrow.width() * 0.25)));

  // Centred in its width, with 20 of space above.
  const QRectF label = button->labelRect();
  // The midpoint of label and arrow with 12 of padding on both sides. It is measured against the
  // width less 20, so in a button 400 wide the content centres on 190, not 200.
  EXPECT_NEAR(label.left() - 12 + (arrow.right() + 12 - (label.left() - 12)) / 2, (button->width() - 20) / 2.0, 1.0);
  EXPECT_GE(label.top(), 20);
  QTest::mouseClick(button, Qt::LeftButton, {}, label.center().toPoint());
  EXPECT_EQ(presses, 1);
}

TEST_F(BaseElementsTest, GradientTextRunsTheGradientAcrossTheTextsOwnBox) {
  auto *text = new GradientText(QStringLiteral("IIIIIIIIIIIIIIIIIIII"), style::TextStyle{.size = 40, .weight = 700},
                                style::kBrandGradient);
  host(text, AppThemeDark::theme(), {800, 120});  // much wider than the text
  const QImage img = grab(text);
  const QRectF box = text->textBox();
  // Keeps the test meaningful: if the text were nearly as wide as the widget, a gradient stretched
  // over the widget would look the same as one stretched over the text.
  ASSERT_LT(box.width(), 600);
  // The leftmost and rightmost ink of the text take the gradient's two ends.
  int firstInk = -1, lastInk = -1;
  const int y = int(box.center().y());
  const QRgb page = pageColor();
  for (int x = 0; x < img.width(); ++x) {
    // The high threshold skips faint antialiased pixels, so the first and last hits belong to real
    // strokes.
    if (channelGap(img.pixel(x, y), page) > 60) {
      if (firstInk < 0) firstInk = x;
      lastInk = x;
    }
  }
  // Still -1 if nothing was painted, and the pixel reads below would then be meaningless.
  ASSERT_GE(firstInk, 0);
  // Two pixels inwards, past the soft edge of the stroke. The gradient has already moved a little
  // from its end colour there, hence the wide gap of 30.
  EXPECT_LE(channelGap(img.pixel(firstInk + 2, y), rgbOf(style::palette::kBrandPink)), 30);
  EXPECT_LE(channelGap(img.pixel(lastInk - 2, y), rgbOf(style::palette::kBrandViolet)), 30);
}

}  // namespace
}  // namespace tarvolo::testing
