/*
 * Builds the display-settings list once from a static table, plus a chip for each colour scheme,
 * and turns clicks into request signals. The panel never changes its own values on a click: toggle
 * and chooseScheme only emit, and the new state comes back through setSettings, which stores it
 * and calls render. render restyles the existing rows and chips from settings_ and creates no
 * widgets. The settings struct's own methods translate between the enum and its bool fields, so
 * rows can be handled in a loop.
 */
#include "features/heatmap/widgets/heatmap_settings_panel.h"

#include "style/heatmap_palette.h"
#include "style/typography.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolo {

namespace {
namespace hp = style::heatmap_palette;

// The alpha channel is kept and comes first, the order Qt style sheets read: 0x80112233 becomes
// "#80112233". The plain name() would drop the alpha and make the tinted backgrounds opaque.
QString panelCss(style::Argb c) { return QColor::fromRgba(c.value).name(QColor::HexArgb); }

// One line of the table below. Rows of one section must stand next to each other, because the
// constructor writes a heading each time the section differs from that of the row before.
struct SettingRow {
  HeatmapSetting setting;
  const char *section;
  const char *title;
  const char *subtitle;
  const char *icon;
};

// Icons are short symbols drawn in the tile at the row's left.
constexpr SettingRow kRows[kHeatmapSettingCount] = {
    {HeatmapSetting::usePerp, "Chart Elements", "Perpetual Futures", "Use Binance USDT-M perpetual futures (spot when off)", "\u21c4"},
    {HeatmapSetting::equitiesProvider, "Chart Elements", "Equities Provider", "Placeholder feed until L2 equities provider is wired", "\u2302"},
    {HeatmapSetting::showMidPrice, "Chart Elements", "Mid Price Line", "Show the mid price indicator", "\u2015"},
    {HeatmapSetting::showBidAsk, "Chart Elements", "Bid/Ask Lines", "Show best bid and ask levels", "\u21c5"},
    {HeatmapSetting::showTradeBubbles, "Chart Elements", "Trade Bubbles", "Show executed trades", "\u25cf"},
    {HeatmapSetting::splitBubbles, "Chart Elements", "Split Buy/Sell Bubbles", "Separate buy and sell trades", "\u2442"},
    {HeatmapSetting::showImbalance, "Overlays", "Order Book Imbalance", "Show bid/ask volume ratio", "\u2696"},
    {HeatmapSetting::showCvd, "Overlays", "CVD (Volume Delta)", "Cumulative volume delta", "\u2197"},
    {HeatmapSetting::showLargeOrders, "Overlays", "Large Orders", "Highlight significant orders", "!"},
    {HeatmapSetting::showPerformanceHud, "Performance", "Performance HUD", "Show FPS, cache hits, and render timing", "\u25d4"},
    {HeatmapSetting::replayMode, "Performance", "Replay Mode", "Replay buffered data instead of live", "\u21ba"},
    {HeatmapSetting::stressMode, "Performance", "Stress Mode", "Fast replay to stress the renderer", "\u03df"},
};

// A row that forwards a click anywhere on it.
class ClickRow : public QFrame {
 public:
  ClickRow(std::function<void()> onClick, QWidget *parent) : QFrame(parent), onClick_(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Acts on release, so a press that is dragged off the row before letting go does nothing. Labels
  // inside the row pass their mouse events up to it, while the check box keeps its own, so a click
  // on the switch asks once and not twice.
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onClick_();
  }

 private:
  std::function<void()> onClick_;
};

// The 16 × 16 gradient of a scheme.
class Swatch : public QWidget {
 public:
  // The scheme is borrowed and read at each paint, so it must outlive the swatch.
  Swatch(const HeatmapColorMapper *scheme, QWidget *parent) : QWidget(parent), scheme_(scheme) { setFixedSize(16, 16); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs over the fixed width of 16, from the scheme's low colour at the left to
    // its high colour at the right.
    QLinearGradient g(0, 0, 16, 0);
    g.setColorAt(0, QColor::fromRgba(scheme_->lowColor));
    g.setColorAt(1, QColor::fromRgba(scheme_->highColor));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(rect(), 4, 4);
  }

 private:
  const HeatmapColorMapper *scheme_;
};
}  // namespace

// There is no default case, so a compiler can warn when a new enumerator is not handled here.
bool HeatmapDisplaySettings::value(HeatmapSetting s) const {
  switch (s) {
    case HeatmapSetting::usePerp: return usePerp;
    // No field stands behind this row, so its switch reads as off whatever the settings hold.
    case HeatmapSetting::equitiesProvider: return false;
    case HeatmapSetting::showMidPrice: return showMidPrice;
    case HeatmapSetting::showBidAsk: return showBidAsk;
    case HeatmapSetting::showTradeBubbles: return showTradeBubbles;
    case HeatmapSetting::splitBubbles: return splitBubbles;
    case HeatmapSetting::showImbalance: return showImbalance;
    case HeatmapSetting::showCvd: return showCvd;
    case HeatmapSetting::showLargeOrders: return showLargeOrders;
    case HeatmapSetting::showPerformanceHud: return showPerformanceHud;
    case HeatmapSetting::replayMode: return replayMode;
    case HeatmapSetting::stressMode: return stressMode;
  }
  // Reached only with a number cast to the enum that matches no enumerator.
  return false;
}

// Works on a copy and leaves this object unchanged. The rule kept is that stress never runs
// without replay: from both off, asking for stress gives both on, and then asking for replay off
// gives both off. Turning stress off alone leaves replay running.
HeatmapDisplaySettings HeatmapDisplaySettings::withRequest(HeatmapSetting s, bool v) const {
  HeatmapDisplaySettings next = *this;
  switch (s) {
    case HeatmapSetting::usePerp:
    case HeatmapSetting::equitiesProvider: break;
    case HeatmapSetting::showMidPrice: next.showMidPrice = v; break;
    case HeatmapSetting::showBidAsk: next.showBidAsk = v; break;
    case HeatmapSetting::showTradeBubbles: next.showTradeBubbles = v; break;
    case HeatmapSetting::splitBubbles: next.splitBubbles = v; break;
    case HeatmapSetting::showImbalance: next.showImbalance = v; break;
    case HeatmapSetting::showCvd: next.showCvd = v; break;
    case HeatmapSetting::showLargeOrders: next.showLargeOrders = v; break;
    case HeatmapSetting::showPerformanceHud: next.showPerformanceHud = v; break;
    case HeatmapSetting::replayMode:
      next.replayMode = v;
      if (!v) next.stressMode = false;
      break;
    case HeatmapSetting::stressMode:
      next.stressMode = v;
      if (v) next.replayMode = true;
      break;
  }
  return next;
}

// All widgets are made here and owned through Qt parents. rows_ and chips_ must be full before the
// closing render call, which dereferences each entry.
HeatmapSettingsPanel::HeatmapSettingsPanel(QWidget *parent) : QFrame(parent) {
  // The style sheet selects by this name, which keeps the background and left border off the child
  // widgets.
  setObjectName(QStringLiteral("heatmap-settings-panel"));
  setStyleSheet(QStringLiteral("#heatmap-settings-panel { background: %1; border-left: 1px solid %2; }")
                    .arg(panelCss(hp::kBackground), panelCss(hp::kBorder)));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto *title = new QLabel(QStringLiteral("<span style='color:%1'>\u2699</span>&nbsp;&nbsp;Display Settings")
                               .arg(panelCss(hp::kAccent)),
                           this);
  title->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 600; padding: 16px; border-bottom: 1px solid %2;")
                           .arg(panelCss(hp::kPrimaryText), panelCss(hp::kBorder)));
  outer->addWidget(title);
  auto *scroll = new QScrollArea(this);
  // The body follows the width of the scroll area, so with the horizontal bar off the long
  // subtitles wrap instead of being cut.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *body = new QWidget(scroll);
  body->setObjectName(QStringLiteral("heatmap-settings-body"));
  body->setStyleSheet(QStringLiteral("#heatmap-settings-body { background: %1; }").arg(panelCss(hp::kBackground)));
  auto *column = new QVBoxLayout(body);
  column->setContentsMargins(16, 12, 16, 16);
  column->setSpacing(8);
  QString section;
  for (const SettingRow &entry : kRows) {
    if (section != QLatin1String(entry.section)) {
      section = QLatin1String(entry.section);
      // The first row of the table gets no gap above its heading. "Overlays" and "Performance",
      // opened by showImbalance and showPerformanceHud, get 12 pixels.
      if (entry.setting != HeatmapSetting::usePerp) column->addSpacing(12);
      auto *heading = new QLabel(section, body);
      heading->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(panelCss(hp::kSecondaryText)));
      column->addWidget(heading);
    }
    const HeatmapSetting setting = entry.setting;
    auto *row = new ClickRow([this, setting] { toggle(setting); }, body);
    row->setObjectName(QStringLiteral("heatmap-setting-row"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(10, 8, 10, 8);
    line->setSpacing(10);
    auto *icon = new QLabel(QString::fromUtf8(entry.icon), row);
    // The row's style sheet in render colours the icon tile through this name.
    icon->setObjectName(QStringLiteral("icon"));
    icon->setFixedSize(28, 28);
    icon->setAlignment(Qt::AlignCenter);
    line->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = new QLabel(QString::fromUtf8(entry.title), row);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 500;").arg(panelCss(hp::kPrimaryText)));
    auto *subtitle = new QLabel(QString::fromUtf8(entry.subtitle), row);
    subtitle->setWordWrap(true);
    subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(panelCss(hp::kSecondaryText)));
    texts->addWidget(titleLabel);
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    auto *toggleBox = new QCheckBox(row);
    // setSettings and render find the box by this name, so the three places must agree.
    toggleBox->setObjectName(QStringLiteral("switch"));
    toggleBox->setAccessibleName(QString::fromUtf8(entry.title));
    // The box shows the value; a click asks for the opposite and the screen answers.
    QObject::connect(toggleBox, &QCheckBox::clicked, this, [this, setting, toggleBox] {
      // Qt has already flipped the box when clicked arrives, so it is put back first and moves
      // only once the screen answers through setSettings. setChecked does not emit clicked, so
      // this handler is not entered again.
      toggleBox->setChecked(settings_.value(setting));
      toggle(setting);
    });
    line->addWidget(toggleBox);
    column->addWidget(row);
    // Indexed by the enum value and not by the place in the table, so each enumerator from 0 to 11
    // needs a row or its entry stays null.
    rows_[static_cast<std::size_t>(setting)] = row;
  }
  column->addSpacing(12);
  auto *schemeHeading = new QLabel(QStringLiteral("Color Scheme"), body);
  schemeHeading->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(panelCss(hp::kSecondaryText)));
  column->addWidget(schemeHeading);
  // Two lines of chips: schemes 0 and 1 go in the upper one, the others in the lower one.
  auto *chipsA = new QHBoxLayout;
  auto *chipsB = new QHBoxLayout;
  chipsA->setSpacing(8);
  chipsB->setSpacing(8);
  const auto &schemes = HeatmapColorMapper::schemes();
  // chips_ has four places, so schemes() may list at most four entries. A chip has the same index
  // as its scheme, which chipOf and render rely on.
  for (std::size_t i = 0; i < schemes.size(); ++i) {
    const HeatmapColorMapper *scheme = schemes[i];
    auto *chip = new ClickRow([this, scheme] { chooseScheme(scheme); }, body);
    chip->setObjectName(QStringLiteral("heatmap-scheme-chip"));
    auto *chipLine = new QHBoxLayout(chip);
    chipLine->setContentsMargins(10, 6, 10, 6);
    chipLine->setSpacing(6);
    chipLine->addWidget(new Swatch(scheme, chip));
    auto *name = new QLabel(scheme->name, chip);
    name->setObjectName(QStringLiteral("name"));
    chipLine->addWidget(name);
    (i < 2 ? chipsA : chipsB)->addWidget(chip);
    chips_[i] = chip;
  }
  // The stretch at the end keeps the chips at the left at their natural width.
  chipsA->addStretch();
  chipsB->addStretch();
  column->addLayout(chipsA);
  column->addLayout(chipsB);
  column->addStretch();
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);
  // Shows the default settings until the screen sends its own.
  render();
}

// Equal settings skip the costly restyling of every row and chip. The colour mapper is compared by
// address, as are the chips.
void HeatmapSettingsPanel::setSettings(const HeatmapDisplaySettings &settings) {
  if (rendered_ && settings == settings_) {
    // Only the boxes may have moved (a refused click): put them back.
    for (int i = 0; i < kHeatmapSettingCount; ++i)
      if (auto *box = rows_[std::size_t(i)]->findChild<QCheckBox *>(QStringLiteral("switch")))
        box->setChecked(settings_.value(static_cast<HeatmapSetting>(i)));
    return;
  }
  // Stored before render, which reads only settings_.
  settings_ = settings;
  render();
}

// settings_ stays as it is, so repeated calls before an answer ask for the same value: with
// showCvd off, two calls both request true.
void HeatmapSettingsPanel::toggle(HeatmapSetting setting) {
  if (setting == HeatmapSetting::equitiesProvider) return;  // always off
  Q_EMIT settingRequested(setting, !settings_.value(setting));
}

// Emits for the already marked scheme too.
void HeatmapSettingsPanel::chooseScheme(const HeatmapColorMapper *scheme) { Q_EMIT schemeRequested(scheme); }

QWidget *HeatmapSettingsPanel::rowOf(HeatmapSetting setting) const { return rows_[static_cast<std::size_t>(setting)]; }

// Matches by address, so a copy of a scheme, or null, finds no chip and gives null.
QWidget *HeatmapSettingsPanel::chipOf(const HeatmapColorMapper *scheme) const {
  const auto &schemes = HeatmapColorMapper::schemes();
  for (std::size_t i = 0; i < schemes.size(); ++i)
    if (schemes[i] == scheme) return chips_[i];
  return nullptr;
}

const HeatmapColorMapper *HeatmapSettingsPanel::markedScheme() const { return settings_.colorMapper; }

void HeatmapSettingsPanel::render() {
  rendered_ = true;
  // Exactly one of these two rows is shown, depending on the market. The hidden one is still
  // styled below.
  rowOf(HeatmapSetting::usePerp)->setVisible(settings_.isCrypto);
  rowOf(HeatmapSetting::equitiesProvider)->setVisible(!settings_.isCrypto);
  for (int i = 0; i < kHeatmapSettingCount; ++i) {
    const auto setting = static_cast<HeatmapSetting>(i);
    const bool on = settings_.value(setting);
    QWidget *row = rows_[std::size_t(i)];
    // The off state keeps a transparent border of 1 pixel, so the contents do not shift when the
    // accent border appears.
    row->setStyleSheet(
        on ? QStringLiteral("#heatmap-setting-row { background: %1; border: 1px solid %2; border-radius: 12px; } #icon { color: %2; background: %3; border-radius: 8px; font-size: 15px; }")
                 .arg(panelCss(hp::kAccent.withAlpha(0.12)), panelCss(hp::kAccent), panelCss(hp::kAccent.withAlpha(0.2)))
           : QStringLiteral("#heatmap-setting-row { background: %1; border: 1px solid transparent; border-radius: 12px; } #icon { color: %2; background: %3; border-radius: 8px; font-size: 15px; }")
                 .arg(panelCss(hp::kSurface.withAlpha(0.5)), panelCss(hp::kSecondaryText), panelCss(hp::kSurface)));
    // Sends no request, because the handler listens to clicked and not to toggled.
    if (auto *box = row->findChild<QCheckBox *>(QStringLiteral("switch"))) box->setChecked(on);
  }
  const auto &schemes = HeatmapColorMapper::schemes();
  for (std::size_t i = 0; i < schemes.size(); ++i) {
    // A colour mapper that is not in schemes() leaves all chips unmarked.
    const bool marked = schemes[i] == settings_.colorMapper;
    chips_[i]->setProperty("marked", marked);
    chips_[i]->setStyleSheet(
        marked ? QStringLiteral("#heatmap-scheme-chip { background: %1; border: 2px solid %2; border-radius: 10px; } #name { color: %2; font-weight: 700; font-size: 12px; }")
                     .arg(panelCss(hp::kAccent.withAlpha(0.15)), panelCss(hp::kAccent))
               : QStringLiteral("#heatmap-scheme-chip { background: transparent; border: 1px solid %1; border-radius: 10px; } #name { color: %2; font-size: 12px; }")
                     .arg(panelCss(hp::kBorder), panelCss(hp::kPrimaryText)));
  }
}

}  // namespace tarvolo
