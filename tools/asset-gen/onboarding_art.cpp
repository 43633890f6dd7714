// Draws the five onboarding pictures: stylised views of the app (a scan's
// best trades, a running scan, favourite companies, strategy parameters and
// a trade's details) in the app's colours. Procedural and reproducible.
//
//   onboarding-art <assets-dir>
//
// writes <assets-dir>/screenshots/{mob-search,mob-searching,mobile-trade-2,
// mob-trades-full,mobile-trade}.jpg, 720 by 720 pixels each.

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

// The pictures use literal coordinates made for this size: a card at x = 50 and 620 wide leaves 50
// px on the right. Changing this value alone would crop the drawings or leave them off centre.
constexpr int kSide = 720;
const QColor kInk(0x19, 0x18, 0x20);
const QColor kPage(0x12, 0x10, 0x24);
const QColor kCard(0x2B, 0x27, 0x4D);
const QColor kViolet(0xC1, 0x5B, 0xDA);
const QColor kPink(0xD4, 0x49, 0x89);
const QColor kLime(0xC5, 0xEE, 0x43);
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kRed(0xF4, 0x43, 0x36);
const QColor kText(0xFC, 0xFA, 0xFC);
const QColor kMuted(0xA6, 0xA6, 0xB5);

// The default is a fallback. main() replaces it with the family name the loaded font files report,
// which has to happen before the first picture is drawn, since font() reads it on each call.
QString family = QStringLiteral("Poppins");

QFont font(int px, int weight = 400) {
  QFont f(family);
  // Pixels rather than points, so the text size does not depend on the screen's resolution.
  f.setPixelSize(px);
  f.setWeight(static_cast<QFont::Weight>(weight));
  return f;
}

// The page: deep violet with two soft glows.
void background(QPainter &p) {
  // A QImage made from a size starts with uninitialised pixels, so this opaque fill must come
  // before anything translucent is painted.
  p.fillRect(0, 0, kSide, kSide, kPage);
  for (const auto &[centre, colour] : {std::pair{QPointF(620, 80), kViolet}, std::pair{QPointF(80, 680), kPink}}) {
    QRadialGradient glow(centre, 420);
    QColor inner = colour;
    inner.setAlpha(90);
    QColor outer = colour;
    outer.setAlpha(0);
    glow.setColorAt(0, inner);
    glow.setColorAt(1, outer);
    // The gradient keeps its outer stop beyond the radius, and that stop has zero alpha. Filling
    // the whole square therefore changes nothing more than 420 px from the centre.
    p.fillRect(0, 0, kSide, kSide, glow);
  }
}

// Leaves its own pen and brush on the painter, so callers set theirs again before drawing further
// shapes. The default alpha of 235 lets a little of the glow through.
void card(QPainter &p, const QRectF &box, double radius = 28, int alpha = 235) {
  QColor fill = kCard;
  fill.setAlpha(alpha);
  p.setPen(QPen(QColor(255, 255, 255, 30), 2));
  p.setBrush(fill);
  p.drawRoundedRect(box, radius, radius);
}

// Changes the painter's font and pen but not its brush. A shape drawn after it needs its pen
// reset, or it gets an outline in the text colour.
void text(QPainter &p, const QRectF &box, const QString &s, const QFont &f, const QColor &c, int flags = Qt::AlignLeft | Qt::AlignVCenter) {
  p.setFont(f);
  p.setPen(c);
  p.drawText(box, flags, s);
}

void pill(QPainter &p, const QRectF &box, const QString &label, const QColor &fill, const QColor &ink) {
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  // A radius of half the height makes the ends semicircles: 26 px for a pill 52 px high.
  p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  text(p, box, label, font(22, 600), ink, Qt::AlignCenter);
}

// The colours run from the left to the right edge of the given box, in painter coordinates.
// Whatever is painted with it shows the part of the gradient that lies under it.
QLinearGradient brand(const QRectF &box) {
  QLinearGradient g(box.topLeft(), box.topRight());
  g.setColorAt(0, kPink);
  g.setColorAt(0.54, QColor(0xCB, 0x51, 0xAC));
  g.setColorAt(1, QColor(0xBE, 0x5D, 0xE3));
  return g;
}

// 1. The best trades of a scan.
QImage searchResults() {
  QImage img(kSide, kSide, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  background(p);
  text(p, QRectF(60, 40, 600, 70), QStringLiteral("Best trades"), font(40, 700), kText);
  const struct {
    const char *ticker, *strategy, *result;
    int rating;
  } rows[] = {{"AAPL", "Bull put spread", "+$184", 5}, {"MSFT", "Iron condor", "+$122", 4},
              {"NVDA", "Covered call", "+$96", 4},     {"KO", "Short put", "+$58", 3}};
  // Cards are 128 px high with 18 px between them, hence the step of 146. The fourth starts at 568
  // and ends at 696, just inside the picture.
  double y = 130;
  for (const auto &row : rows) {
    const QRectF box(50, y, 620, 128);
    card(p, box);
    text(p, QRectF(86, y + 18, 300, 50), QString::fromLatin1(row.ticker), font(34, 700), kText);
    text(p, QRectF(86, y + 66, 320, 40), QString::fromLatin1(row.strategy), font(24), kMuted);
    text(p, QRectF(400, y + 18, 240, 50), QString::fromLatin1(row.result), font(34, 700), kGreen, Qt::AlignRight | Qt::AlignVCenter);
    for (int s = 0; s < 5; ++s) {
      // Needed in each round, because text() has left its own pen set.
      p.setPen(Qt::NoPen);
      // A rating of 4 lights dots 0 to 3 and leaves the fifth faint.
      p.setBrush(s < row.rating ? kLime : QColor(255, 255, 255, 40));
      p.drawEllipse(QRectF(520 + s * 24, y + 80, 16, 16));
    }
    y += 146;
  }
  return img;
}

// 2. A scan running over companies and strategies.
QImage scanning() {
  QImage img(kSide, kSide, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  background(p);
  const QRectF ring(200, 110, 320, 320);
  p.setPen(QPen(QColor(255, 255, 255, 40), 26));
  // The brush is still the painter's default of none, so this draws a ring and not a disc. The 26
  // px pen is centred on the outline and reaches 13 px to either side.
  p.drawEllipse(ring);
  QPen arc(QBrush(brand(ring)), 26, Qt::SolidLine, Qt::RoundCap);
  p.setPen(arc);
  // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock. The start of
  // 90 * 16 is the top, and the negative span runs clockwise: 0.68 * 5760 is 3916.8, cut to 3916,
  // or 244.75 degrees. The share is written out again in the label below, so change both together.
  p.drawArc(ring, 90 * 16, -int(0.68 * 360 * 16));
  text(p, ring, QStringLiteral("68%"), font(64, 700), kText, Qt::AlignCenter);
  text(p, QRectF(60, 460, 600, 50), QStringLiteral("Scanning 214 companies"), font(30, 600), kText, Qt::AlignCenter);
  const char *chips[] = {"Covered call", "Iron condor", "Strangle", "Bull put"};
  for (int i = 0; i < 4; ++i) {
    // Two columns and two rows: chip 3 lands at x = 380, y = 614 and ends at 610, 666.
    const QRectF chip(110 + (i % 2) * 270, 546 + (i / 2) * 68, 230, 52);
    pill(p, chip, QString::fromLatin1(chips[i]), i == 1 ? kLime : QColor(255, 255, 255, 36), i == 1 ? kInk : kText);
  }
  return img;
}

// 3. Favourite companies.
QImage favorites() {
  QImage img(kSide, kSide, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  background(p);
  text(p, QRectF(60, 40, 600, 70), QStringLiteral("Favorites"), font(40, 700), kText);
  const char *tickers[] = {"AAPL", "MSFT", "NVDA", "AMZN", "GOOGL", "KO"};
  // Paired with the tickers by index, so both lists need the six entries the loop reads.
  const char *moves[] = {"+1.8%", "+0.9%", "+3.2%", "-0.4%", "+1.1%", "+0.2%"};
  for (int i = 0; i < 6; ++i) {
    // Card 5 falls in column 1, row 2, at x = 370, y = 510, and ends at 670, 680.
    const QRectF box(50 + (i % 2) * 320, 130 + (i / 2) * 190, 300, 170);
    card(p, box);
    text(p, QRectF(box.left() + 28, box.top() + 24, 200, 50), QString::fromLatin1(tickers[i]), font(36, 700), kText);
    // The first character alone picks the colour: a move that does not start with a plus sign is
    // drawn in red.
    const bool up = moves[i][0] == '+';
    text(p, QRectF(box.left() + 28, box.top() + 92, 200, 50), QString::fromLatin1(moves[i]), font(30, 600), up ? kGreen : kRed);
    // A filled heart.
    QPainterPath heart;
    const QPointF c(box.right() - 52, box.top() + 54);
    // Starts at the lower tip, curves up the left side to the notch 12 px above the centre, then
    // mirrors that down the right side to the starting point, so the outline closes itself.
    heart.moveTo(c + QPointF(0, 18));
    heart.cubicTo(c + QPointF(-34, -6), c + QPointF(-16, -30), c + QPointF(0, -12));
    heart.cubicTo(c + QPointF(16, -30), c + QPointF(34, -6), c + QPointF(0, 18));
    p.setPen(Qt::NoPen);
    // The fourth card, the one with the falling price, gets a pale heart.
    p.setBrush(i == 3 ? QColor(255, 255, 255, 60) : kPink);
    p.drawPath(heart);
  }
  return img;
}

// 4. Strategy parameters.
QImage parameters() {
  QImage img(kSide, kSide, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  background(p);
  text(p, QRectF(60, 40, 600, 70), QStringLiteral("Your terms"), font(40, 700), kText);
  const struct {
    const char *label, *value;
    // The knob's place as a fraction of the track, from 0 to 1. It is set by hand and not worked
    // out from the value's text.
    double at;
  } sliders[] = {{"Days to expiry", "30 - 45", 0.42}, {"Probability of profit", "≥ 70%", 0.7},
                 {"Max loss per trade", "$500", 0.3},  {"Min premium", "$0.80", 0.55}};
  double y = 140;
  for (const auto &s : sliders) {
    card(p, QRectF(50, y, 620, 128));
    // UTF-8 and not Latin-1 as in the other lists, because one of the values holds a "≥" sign.
    text(p, QRectF(84, y + 14, 400, 44), QString::fromUtf8(s.label), font(26, 500), kText);
    text(p, QRectF(400, y + 14, 240, 44), QString::fromUtf8(s.value), font(26, 700), kLime, Qt::AlignRight | Qt::AlignVCenter);
    const QRectF track(84, y + 84, 552, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(track, 5, 5);
    QRectF filled = track;
    // For 0.42 the fill is 552 * 0.42 = 231.84 px wide, which puts the knob's centre at x =
    // 315.84.
    filled.setWidth(track.width() * s.at);
    // Spans the whole track and not just the filled part, so a given x has the same colour on each
    // slider and a short fill stays near the pink end.
    p.setBrush(brand(track));
    p.drawRoundedRect(filled, 5, 5);
    p.setBrush(kText);
    p.drawEllipse(QPointF(filled.right(), track.center().y()), 16, 16);
    y += 146;
  }
  return img;
}

// 5. A trade's details with its payoff.
QImage tradeDetails() {
  QImage img(kSide, kSide, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  background(p);
  card(p, QRectF(50, 50, 620, 620));
  text(p, QRectF(90, 80, 300, 60), QStringLiteral("AAPL"), font(44, 700), kText);
  text(p, QRectF(90, 138, 400, 40), QStringLiteral("Bull put spread · 38 days"), font(24), kMuted);
  pill(p, QRectF(500, 92, 130, 44), QStringLiteral("OPEN"), QColor(76, 175, 80, 60), kGreen);
  // The payoff: loss below the short strike, profit above.
  const QRectF chart(90, 210, 540, 250);
  // The zero line, at mid-height of the chart (y = 335).
  p.setPen(QPen(QColor(255, 255, 255, 40), 2));
  p.drawLine(QPointF(chart.left(), chart.center().y()), QPointF(chart.right(), chart.center().y()));
  QPainterPath payoff;
  // The loss runs flat at y = 440 until x = 295.2, rises to y = 250 at x = 403.2 and stays there.
  // It crosses the zero line at about x = 355. The heights are not to scale with the amounts shown
  // below.
  payoff.moveTo(chart.left(), chart.bottom() - 20);
  payoff.lineTo(chart.left() + chart.width() * 0.38, chart.bottom() - 20);
  payoff.lineTo(chart.left() + chart.width() * 0.58, chart.top() + 40);
  payoff.lineTo(chart.right(), chart.top() + 40);
  p.setPen(QPen(kLime, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // pill() left a brush set, and drawPath() would use it to fill the area under this open line.
  p.setBrush(Qt::NoBrush);
  p.drawPath(payoff);
  const struct {
    const char *label, *value;
  } stats[] = {{"Max profit", "$184"}, {"Max loss", "$316"}, {"PoP", "72%"}};
  for (int i = 0; i < 3; ++i) {
    // Boxes are 170 px wide with 14 px between them. The third ends at 628, level with the chart
    // above to within 2 px.
    const QRectF box(90 + i * 184, 500, 170, 130);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawRoundedRect(box, 20, 20);
    text(p, QRectF(box.left(), box.top() + 18, box.width(), 40), QString::fromLatin1(stats[i].label), font(22), kMuted, Qt::AlignCenter);
    text(p, QRectF(box.left(), box.top() + 62, box.width(), 50), QString::fromLatin1(stats[i].value), font(32, 700), kText,
         Qt::AlignCenter);
  }
  return img;
}

}  // namespace

int main(int argc, char **argv) {
  // Qt needs the application object before fonts can be loaded or text painted, even though no
  // window opens.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: onboarding-art <assets-dir>\n");
    return 2;
  }
  const QString assets = QString::fromLocal8Bit(argv[1]);
  for (const char *face : {"Poppins-Regular.ttf", "Poppins-Medium.ttf", "Poppins-SemiBold.ttf", "Poppins-Bold.ttf"}) {
    const int id = QFontDatabase::addApplicationFont(assets + QStringLiteral("/fonts/") + QString::fromLatin1(face));
    // A face that fails to load is skipped without an error and the text falls back to whatever
    // font Qt finds. When several load, the last one sets the family.
    if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty()) family = QFontDatabase::applicationFontFamilies(id).front();
  }
  // The result is not checked here. If the folder cannot be made, the first save below fails and
  // reports it.
  QDir().mkpath(assets + QStringLiteral("/screenshots"));
  // The file names do not describe what is drawn into them: mobile-trade-2.jpg holds the
  // favourites, for example. This table is the one place that ties a name to a picture.
  const std::pair<const char *, QImage (*)()> pictures[] = {{"mob-search.jpg", &searchResults},
                                                            {"mob-searching.jpg", &scanning},
                                                            {"mobile-trade-2.jpg", &favorites},
                                                            {"mob-trades-full.jpg", &parameters},
                                                            {"mobile-trade.jpg", &tradeDetails}};
  for (const auto &[name, draw] : pictures) {
    const QString path = assets + QStringLiteral("/screenshots/") + QString::fromLatin1(name);
    // The first failure ends the run with status 1, and pictures saved before it stay on disk.
    // Wrong usage returns 2 instead.
    if (!draw().save(path, "JPG", 90)) {
      std::fprintf(stderr, "onboarding-art: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
