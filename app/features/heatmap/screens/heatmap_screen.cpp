/*
 * Runs a market depth screen: a connector streams data for one symbol into a data manager, and the
 * chart draws from that manager. The widgets are built once; after that, handlers change the
 * members and call render(), which copies the whole state into the widgets. Connector and manager
 * are replaced as a pair when the market or venue changes, while a new symbol keeps the pair and
 * only reconnects. The work that waits is done in coroutines: they hold guarded pointers because
 * the screen can be destroyed meanwhile, and attempt_ tells a connection attempt whether a newer
 * one has taken over.
 */
#include "features/heatmap/screens/heatmap_screen.h"
#include "utils/formatting/number_format.h"

#include "environment/environment.h"
#include "features/heatmap/widgets/heatmap_chart.h"
#include "models/common/json_errors.h"
#include "models/common/json_view.h"
#include "navigation/navigation.h"
#include "services/api/api_client.h"
#include "services/api/api_error_text.h"
#include "utils/diagnostics/stack_trace.h"
#include "services/api/api_exception.h"
#include "state/load_failure.h"
#include "style/heatmap_palette.h"
#include "utils/async/async.h"
#include "widgets/navigation/app_bar_leading.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

namespace tarvolo {

namespace {
namespace hp = style::heatmap_palette;

// The name has the alpha byte first (#AARRGGBB), the order Qt style sheets and rich text expect,
// so translucent colours keep their alpha.
QString screenCss(style::Argb c) { return QColor::fromRgba(c.value).name(QColor::HexArgb); }

constexpr int kPanelAnimationMs = 200;

// Text and icon point at string literals, so a look can be returned by value with nothing to own.
// Both are turned into a QString with fromUtf8().
struct PillLook {
  const char *text;
  const char *icon;
  style::Argb color;
};

// The switch has no default, so a compiler that checks enum switches can point out a state added
// later without a look. The five texts differ, and render() relies on that to tell one look from
// another.
PillLook pillLook(ExchangeConnectionState state) {
  switch (state) {
    case ExchangeConnectionState::disconnected: return {"Offline", "\u2601", hp::kSecondaryText};
    case ExchangeConnectionState::connecting: return {"Connecting", "\u21bb", hp::kAccentLight};
    case ExchangeConnectionState::connected: return {"Live", "\u2714", hp::kLive};
    case ExchangeConnectionState::reconnecting: return {"Reconnecting", "\u21ba", hp::kReconnecting};
    case ExchangeConnectionState::error: return {"Error", "\u26a0", hp::kFailure};
  }
  // Reached only by a value that matches none of the cases; it reads as disconnected.
  return {"Offline", "\u2601", hp::kSecondaryText};
}

// A value keeps to one line when the footer wraps ("1m 49s", not "1m" over "49s").
QString labelled(const QString &label, const QString &value) {
  // The value is escaped before its spaces are replaced; the other way round, the ampersand of
  // each "&nbsp;" would be escaped and show as text. Passing the four strings to one arg() call
  // fills all places in a single pass, so a "%1" inside a value stays as it is.
  return QStringLiteral("<span style='color:%1'>%2: </span><span style='color:%3'>%4</span>")
      .arg(screenCss(hp::kSecondaryText), label.toHtmlEscaped(), screenCss(hp::kPrimaryText),
           value.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;")));
}
}  // namespace

// Takes milliseconds and shows the two largest units, or seconds alone under a minute. From one
// hour up the seconds are dropped: 3725000 gives "1h 2m".
QString formatHeatmapDuration(std::int64_t d) {
  // These are totals, not remainders: 3725000 gives hours 1, minutes 62 and seconds 3725. The
  // lines below take off what the larger unit has already shown, 62 - 60 * 1 = 2.
  const std::int64_t hours = d / 3600000, minutes = d / 60000, seconds = d / 1000;
  const auto whole = [](std::int64_t v) { return formatFixed(static_cast<double>(v), 0); };
  if (hours > 0) return whole(hours) + QStringLiteral("h ") + whole(minutes - 60 * hours) + QStringLiteral("m");
  if (minutes < 1) return whole(seconds) + QStringLiteral("s");
  return whole(minutes) + QStringLiteral("m ") + whole(seconds - 60 * minutes) + QStringLiteral("s");
}

// Picks one of four spellings: not finite as Qt names it, whole with one decimal, tiny in exponent
// form, and the rest as the shortest plain decimal, so 0.01 stays "0.01".
QString formatTickSize(double tick) {
  if (!std::isfinite(tick)) return QString::number(tick);
  // 5 reads "5.0" and 0 reads "0.0". Whole numbers of 1e21 and above skip this and end at the last
  // return, without a decimal.
  if (tick == std::floor(tick) && std::abs(tick) < 1e21) return QString::number(tick, 'f', 1);
  if (std::abs(tick) < 1e-6) {
    QString text = QString::number(tick, 'g', 17);
    // The shortest form that reads back the same number.
    for (int digits = 1; digits <= 17; ++digits) {
      // For 'e' the precision counts the digits after the point, so digits - 1 gives that many
      // significant digits. For 1.5e-7 the first round gives one digit, which does not read back,
      // and the second gives "1.5e-07", which does. Seventeen digits are enough for any double.
      const QString candidate = QString::number(tick, 'e', digits - 1);
      if (candidate.toDouble() == tick) {
        text = candidate;
        break;
      }
    }
    // "1e-07" -> "1e-7", "1.5e-07" -> "1.5e-7".
    static const QRegularExpression exponent(QStringLiteral("e([+-])0*(\\d+)"));
    // The zeros are matched greedily but at least one digit is left for the second group, so an
    // exponent such as "-10" keeps its own zero.
    text.replace(exponent, QStringLiteral("e\\1\\2"));
    return text.replace(QStringLiteral("e+"), QStringLiteral("e"));
  }
  // The shortest setting writes only as many digits as are needed to read back the same double, so
  // no binary rounding tail shows up.
  return QString::number(tick, 'f', QLocale::FloatingPointShortest);
}

// Turns a raw failure message into the card's text: trims it, fills in a general sentence if
// nothing is left, replaces the three patterns and adds the prefix. "token=abc refused" becomes
// "Exception: token refused".
QString heatmapFailureText(const QString &what) {
  QString text = what.trimmed();
  if (text.isEmpty()) text = QStringLiteral("Connection failed");
  // Nothing that names the server's address or carries a token reaches the card.
  static const QRegularExpression address(QStringLiteral("\\b(?:wss?|https?)://\\S+"),
                                          QRegularExpression::CaseInsensitiveOption);
  // Like the other two patterns, this one runs to the next white space and ignores case. The
  // patterns are static, so they are built on the first call and reused.
  static const QRegularExpression bearer(QStringLiteral("\\bBearer\\s+\\S+"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression token(QStringLiteral("\\btoken=\\S+"), QRegularExpression::CaseInsensitiveOption);
  // Addresses go first and take their query string with them, so a token inside one leaves no
  // separate "token" word behind. The later replacements deal with what stands outside an address.
  text.replace(address, QStringLiteral("the realtime server"));
  text.replace(bearer, QStringLiteral("Bearer"));
  text.replace(token, QStringLiteral("token"));
  // A message that already has the prefix is left alone, so it is not doubled.
  if (!text.startsWith(QLatin1String("Exception: "))) text.prepend(QStringLiteral("Exception: "));
  return text;
}

namespace {

// The card's text for a failed connect: a backend call's failure reads as
// its sentence, never as its type, code and status; an answer that cannot be
// read reads as the general text; the connector's own failures as their text.
QString connectFailureText(const std::exception_ptr &error) {
  // This test comes first because a backend failure has its own sentence and must not pass through
  // the pattern replacements and the "Exception: " prefix below.
  if (isBackendFailure(error)) return describeFailure(error);
  return heatmapFailureText(exceptionMessage(error));
}

// Only a backend call's failure and an unreadable answer go to the log; the
// connector's own failures are the card's text alone.
bool connectFailureUnlogged(const std::exception_ptr &error) { return !isBackendFailure(error); }

}  // namespace

// Uses the same table as the pill, without the icon, so both change together.
QString heatmapStatusText(ExchangeConnectionState state) { return QString::fromUtf8(pillLook(state).text); }

// A null client means the shared ApiClient instance; a client passed in is only pointed to and has
// to outlive the screen's use of it. The symbol is trimmed and upper-cased here, as chooseSymbol()
// does, so later comparisons can be exact. The built-in symbol lists serve until loadMetadata()
// brings others, and only the equity list is ever replaced.
HeatmapScreen::HeatmapScreen(QString symbol, QString marketType, bool canGoBack, QWidget *parent, ApiClient *client)
    : QWidget(parent),
      client_(client ? client : &ApiClient::instance()),
      symbol_(symbol.trimmed().toUpper()),
      cryptoSymbols_{QStringLiteral("BTCUSDT"), QStringLiteral("ETHUSDT"), QStringLiteral("SOLUSDT"),
                     QStringLiteral("BNBUSDT"), QStringLiteral("XRPUSDT"), QStringLiteral("DOGEUSDT")},
      equitySymbols_{QStringLiteral("AAPL"), QStringLiteral("NVDA"), QStringLiteral("SPY"), QStringLiteral("QQQ")} {
  setObjectName(QStringLiteral("heatmap-screen"));
  // Any market type other than exactly "equity" counts as crypto, so the rest of the class has
  // just two values to handle.
  marketType_ = marketType == QLatin1String("equity") ? QStringLiteral("equity") : QStringLiteral("crypto");
  if (symbol_.isEmpty()) symbol_ = marketType_ == QLatin1String("equity") ? QStringLiteral("AAPL") : QStringLiteral("BTCUSDT");
  settings_.isCrypto = marketType_ == QLatin1String("crypto");
  // The pipeline comes first because buildUi() hands dataManager_ to the chart and
  // trackScreenOpen() reads the connector's market. render() needs the widgets, so it follows
  // buildUi().
  createPipeline();
  buildUi(canGoBack);
  subscribeToConnector();
  trackScreenOpen();
  render();
  // Both run at once and meet at their waits.
  QPointer<HeatmapScreen> self(this);
  // A zero timer runs from the event loop, so neither load starts before the constructor has
  // returned. The guarded pointer covers a screen destroyed before then.
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    fireAndForget(self->loadMetadata());
    fireAndForget(self->connectNow());
  });
}

// The order matters: loads are closed while the objects they use still exist, the chart lets go of
// the manager before it is disposed, and subscriptions are cancelled while the connector can still
// be asked. The manager goes before the connector it was built on. The objects themselves are
// children of the screen and are deleted by QObject.
HeatmapScreen::~HeatmapScreen() {
  ++attempt_;
  loads_->closeNow();
  if (chart_) chart_->setDataManager(nullptr);
  unsubscribeFromConnector();
  if (dataManager_) dataManager_->dispose();
  if (connector_) connector_->dispose();
}

// Builds a new connector and manager from marketType_, venue_ and usePerp, so callers set those
// first. It overwrites the members without disposing what they pointed to; recreatePipeline()
// keeps the old pair for that.
void HeatmapScreen::createPipeline() {
  HeatmapConnectorOptions options;
  QString market;
  if (marketType_ == QLatin1String("equity")) {
    // Equity uses "perp" as its market whatever the switch says, and names its venue in the
    // options. Crypto leaves the options at their defaults and picks the market from usePerp.
    market = QStringLiteral("perp");
    options.marketType = QStringLiteral("equity");
    options.venue = venue_;
  } else {
    market = settings_.usePerp ? QStringLiteral("perp") : QStringLiteral("spot");
  }
  auto *connector = new BackendHeatmapConnector(market, options, this);
  connector->setClient(client_);
  // The optional hook gets the connector after its client is set and before the manager is built
  // on it.
  if (connectorSetup_) connectorSetup_(*connector);
  connector_ = connector;
  dataManager_ = new HeatmapDataManager(connector, {}, this);
  // A new connector has not reported anything yet, so the state of the previous one must not stay
  // on the pill.
  connectionState_ = ExchangeConnectionState::disconnected;
}

// Each callback stores the new value and redraws. The ids are kept because cancelling needs them,
// and this must run again for each new connector.
void HeatmapScreen::subscribeToConnector() {
  if (!connector_) return;
  stateSubscription_ = connector_->connectionStateStream().subscribe(this, [this](ExchangeConnectionState s) {
    connectionState_ = s;
    render();
  });
  statusSubscription_ = connector_->statusStream().subscribe(this, [this](const HeatmapStatus &s) {
    status_ = s;
    render();
  });
}

// Works on whatever connector_ points to now, so it has to run before createPipeline() replaces
// it; otherwise the old ids would be cancelled on the new connector's streams.
void HeatmapScreen::unsubscribeFromConnector() {
  if (!connector_) return;
  connector_->connectionStateStream().cancel(stateSubscription_);
  connector_->statusStream().cancel(statusSubscription_);
  stateSubscription_ = statusSubscription_ = 0;
}

// One connection attempt from start to outcome. It shows the connecting page, starts the manager,
// waits for the connector and then writes the result, provided that the screen still exists and no
// newer attempt has begun.
QCoro::Task<> HeatmapScreen::connectNow() {
  QPointer<HeatmapScreen> self(this);
  // Say this attempt gets number 4 and the user picks another symbol: reconnect() raises attempt_
  // to 5 and its connectNow() to 6. When number 4 wakes it finds another value and leaves without
  // touching the state.
  const std::uint64_t attempt = ++attempt_;
  QPointer<BackendHeatmapConnector> connector = connector_;
  QPointer<HeatmapDataManager> manager = dataManager_;
  isConnecting_ = true;
  // The old error is cleared before render(), since contentName() puts an error ahead of the
  // connecting page. The old status goes too, so a "coming soon" notice must be reported again.
  error_.reset();
  status_.reset();
  render();
  if (!connector || !manager) co_return;
  manager->start();
  // Filled through a reference by the fail callback. It lives in the coroutine's frame, which
  // stays in place while the load is awaited.
  std::optional<QString> failure;
  // Connector and symbol are copied into the start callback, so it reads nothing from the screen,
  // which may have moved on to another symbol or be gone.
  const QString symbol = symbol_;
  // On the load lane: a newer attempt stops this one's requests, the
  // screen's end every one.
  const auto start = [connector, symbol] { return connector->connect(symbol); };
  // The symbol details are not needed here; renderControls() reads them from the connector.
  const auto apply = [](ExchangeSymbolInfo) {};
  const auto fail = [&failure](const LoadError &e) { failure = connectFailureText(e.error); };
  LoadFailure how(QStringLiteral("Heatmap connection failed: "));
  how.report = false;
  how.expected = &connectFailureUnlogged;
  (void)co_await loads_->load(kConnectLane, start, apply, fail, std::move(how));
  // Closed meanwhile: the screen's end disposed the connector. Superseded:
  // the newer attempt owns the screen's state.
  if (!self || attempt != self->attempt_) co_return;
  // After a failure the manager is stopped and emptied, so nothing buffered in this attempt
  // remains when the error page shows.
  if (failure) {
    if (manager) {
      manager->stop();
      manager->reset();
    }
    error_ = failure;
  }
  // Only the current attempt gets this far, so an older one cannot clear the flag while a newer
  // one is still connecting.
  isConnecting_ = false;
  render();
}

// Stops and empties the manager at once, then waits for the connector to disconnect. No member is
// touched after the wait, so no check is needed here; the callers check that the screen still
// exists.
QCoro::Task<> HeatmapScreen::stopStreaming() {
  QPointer<BackendHeatmapConnector> connector = connector_;
  if (dataManager_) {
    dataManager_->stop();
    dataManager_->reset();
  }
  if (connector) co_await connector->disconnect();
}

// Starts again on the same connector and manager, with whatever symbol_ holds when connectNow()
// runs.
QCoro::Task<> HeatmapScreen::reconnect() {
  QPointer<HeatmapScreen> self(this);
  ++attempt_;  // the running attempt, if any, is superseded from here
  co_await stopStreaming();
  if (!self) co_return;
  co_await connectNow();
}

// The manager goes first because it was built on the connector. Deletion is left to the event
// loop, so a call still running inside either object can finish. Guarded pointers make an object
// that is already gone a skipped step.
void HeatmapScreen::disposePipeline(QPointer<BackendHeatmapConnector> connector, QPointer<HeatmapDataManager> manager) {
  if (manager) {
    manager->dispose();
    manager->deleteLater();
  }
  if (connector) {
    connector->dispose();
    connector->deleteLater();
  }
}

// Swaps the connector and manager for a new pair and connects it. The members that
// createPipeline() reads must hold the new choice before this is called.
QCoro::Task<> HeatmapScreen::recreatePipeline() {
  QPointer<HeatmapScreen> self(this);
  ++attempt_;
  co_await stopStreaming();
  if (!self) co_return;
  unsubscribeFromConnector();
  // Kept aside because createPipeline() overwrites both members. The old pair is disposed only
  // after the chart has been given the new manager, so the chart is not left on a disposed one.
  const QPointer<BackendHeatmapConnector> oldConnector = connector_;
  const QPointer<HeatmapDataManager> oldManager = dataManager_;
  createPipeline();
  if (chart_) chart_->setDataManager(dataManager_.data());
  disposePipeline(oldConnector, oldManager);
  settings_.isCrypto = marketType_ == QLatin1String("crypto");
  render();
  // Subscribing before connecting lets the screen see the states the new connector reports from
  // its first step.
  subscribeToConnector();
  co_await connectNow();
}

// Refused for equities, while a connection is being made, and when nothing would change.
void HeatmapScreen::setUsePerp(bool value) {
  if (marketType_ != QLatin1String("crypto") || isConnecting_ || value == settings_.usePerp) {
    render();  // the switch keeps showing the old value
    return;
  }
  // Set before recreatePipeline(), since createPipeline() takes the market from it.
  settings_.usePerp = value;
  error_.reset();
  render();
  fireAndForget(recreatePipeline());
}

// Fetches the equity symbols and venues, then corrects the current choice if it does not fit them.
// It runs beside the first connectNow(), so a correction may replace an attempt that is still
// under way.
QCoro::Task<> HeatmapScreen::loadMetadata() {
  QPointer<HeatmapScreen> self(this);
  ApiClient *client = client_;
  // On the load lane: a failure is told once and the defaults stay (built-in
  // symbols, the stub venue, the routed market).
  std::optional<HeatmapMetadata> loaded;
  // A lambda coroutine reads its captures from the lambda object, not from its own frame, so that
  // object has to live until the coroutine ends. Only the client pointer is captured, so the
  // request itself does not depend on the screen.
  auto start = [client]() -> QCoro::Task<std::optional<HeatmapMetadata>> {
    const std::optional<QString> token = co_await client->getRealtimeToken();
    // Without a token no request is sent; the empty result leaves the screen as it was, just as a
    // failure does.
    if (!token || token->isEmpty()) co_return std::nullopt;
    ApiGetOptions options;
    options.authToken = *token;
    options.baseUrl = BackendHeatmapConnector::realtimeRestBase();
    auto read = [](const Json &data) { return HeatmapMetadata::fromJson(JsonView::of(data)); };
    const QString path = QStringLiteral("/heatmap/metadata");
    co_return co_await client->get(path, read, std::move(options));
  };
  auto apply = [&loaded](std::optional<HeatmapMetadata> metadata) { loaded = std::move(metadata); };
  auto fail = [](const LoadError &) {};
  LoadFailure how(QStringLiteral("Heatmap metadata failed: "));
  how.report = false;
  (void)co_await loads_->load(kMetadataLane, std::move(start), std::move(apply), std::move(fail), std::move(how));
  if (!self || !loaded) co_return;
  const HeatmapMetadata &metadata = *loaded;
  const std::optional<HeatmapMarketMetadata> equity = metadata.equityMarket();
  const QStringList symbols = equity ? equity->symbols : QStringList{};
  const QList<HeatmapVenueMetadata> venues = equity ? equity->venues : QList<HeatmapVenueMetadata>{};
  // The old values are remembered to decide below how much has to be restarted.
  const QString oldType = marketType_, oldSymbol = symbol_, oldVenue = venue_;
  // Equities count as available only if the metadata lists at least one symbol for them; an equity
  // market with an empty list does not.
  equitiesAvailable_ = equity && !symbols.isEmpty();
  if (!symbols.isEmpty()) equitySymbols_ = symbols;
  if (!venues.isEmpty()) venue_ = venues.front().id;
  // An equity screen falls back to crypto when no equities are offered. This comes before the
  // symbol check, so that check runs only with a non-empty list and front() is valid.
  if (marketType_ == QLatin1String("equity") && !equitiesAvailable_) marketType_ = QStringLiteral("crypto");
  // With the list AAPL, NVDA a routed symbol TSLA is replaced by AAPL, the first entry. Crypto
  // symbols are not checked against a list.
  if (marketType_ == QLatin1String("equity") && !equitySymbols_.contains(symbol_)) symbol_ = equitySymbols_.front();
  settings_.isCrypto = marketType_ == QLatin1String("crypto");
  render();
  // Market and venue are fixed when a connector is built, so a change there needs a new pair; a
  // changed symbol alone needs only a reconnect. A new venue on a crypto screen restarts nothing,
  // because createPipeline() does not use it there.
  if (marketType_ != oldType || (marketType_ == QLatin1String("equity") && venue_ != oldVenue))
    co_await recreatePipeline();
  else if (symbol_ != oldSymbol)
    co_await reconnect();
}

// Called once, from the constructor, so later symbol changes are not reported here. Equity reports
// its venue and crypto its market; nothing is sent while the environment is not initialized.
void HeatmapScreen::trackScreenOpen() {
  Environment &env = Environment::instance();
  if (!env.isInitialized()) return;
  Json properties{{"symbol", symbol_.toStdString()}, {"market_type", marketType_.toStdString()}};
  if (marketType_ == QLatin1String("equity"))
    properties["venue"] = venue_.toStdString();
  else
    properties["market"] = connector_ ? connector_->market().toStdString() : std::string("perp");
  properties["matomoName"] = "Heatmap";
  properties["matomoAction"] = symbol_.trimmed().toStdString();
  env.trackScreenOpen(QStringLiteral("Heatmap"), properties, Environment::ScreenOpenProperties::exactly);
}

// Brings the input to the stored form first, so " ethusdt " matches "ETHUSDT". Choosing the
// current symbol again does nothing and leaves the running stream alone.
void HeatmapScreen::chooseSymbol(const QString &symbol) {
  const QString upper = symbol.trimmed().toUpper();
  if (upper.isEmpty() || upper == symbol_) return;
  symbol_ = upper;
  render();
  fireAndForget(reconnect());
}

void HeatmapScreen::retry() { fireAndForget(reconnect()); }

// The animation starts from the panel's present maximum width, so a second click halfway turns it
// back from there instead of jumping to an end.
void HeatmapScreen::toggleSettings() {
  showSettings_ = !showSettings_;
  panelAnimation_->stop();
  panelAnimation_->setStartValue(panel_->maximumWidth());
  panelAnimation_->setEndValue(showSettings_ ? panelWidth() : 0);
  panelAnimation_->start();
  // The animation is already running here, so this call only shows or hides the chart area and
  // leaves the panel's width limits alone.
  fitPanelToWidth();
  render();
}

bool HeatmapScreen::isNarrow() const { return width() < kNarrowWidth; }

// On a narrow screen the open panel is as wide as the screen itself, so this value changes with
// each resize.
int HeatmapScreen::panelWidth() const { return isNarrow() ? width() : HeatmapSettingsPanel::kPanelWidth; }

void HeatmapScreen::fitPanelToWidth() {
  // Too narrow for the chart beside the panel: the open panel takes the
  // whole width and the chart waits behind it.
  if (content_) content_->setVisible(!(showSettings_ && isNarrow()));
  // While the animation runs it owns the maximum width; setting the limits here as well would make
  // the panel jump.
  if (!panel_ || panelAnimation_->state() == QAbstractAnimation::Running) return;
  // setFixedWidth() sets both limits, so the next two lines loosen them again: the minimum to 0,
  // and the maximum to the panel's width when open or 0 when closed.
  panel_->setFixedWidth(panelWidth());
  panel_->setMinimumWidth(0);
  panel_->setMaximumWidth(showSettings_ ? panelWidth() : 0);
}

void HeatmapScreen::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  fitPanelToWidth();
  // A narrow header keeps the symbol and the connection pill in view: the
  // title's word goes first (its icon stays), then the bucket count.
  if (titleText_) titleText_->setVisible(width() >= kTitleTextWidth);
  // The same test as in render(), repeated here so the badge follows the new width at once instead
  // of at the next timer tick.
  if (buckets_) buckets_->setVisible(dataManager_ && dataManager_->isReady() && width() >= kBucketBadgeWidth);
}

// The market switch goes its own way because it needs a new pipeline. The equities provider cannot
// be changed here, so its request only redraws, which hands the panel the unchanged settings. The
// others reach the chart as options, without a reconnect.
void HeatmapScreen::requestSetting(HeatmapSetting setting, bool value) {
  if (setting == HeatmapSetting::usePerp) return setUsePerp(value);
  if (setting == HeatmapSetting::equitiesProvider) return render();
  settings_ = settings_.withRequest(setting, value);
  applyChartOptions();
  render();
}

// Schemes are compared by address and kept as a bare pointer, so a scheme has to outlive its use
// here and in the chart.
void HeatmapScreen::chooseScheme(const HeatmapColorMapper *scheme) {
  if (!scheme || scheme == settings_.colorMapper) return;
  settings_.colorMapper = scheme;
  applyChartOptions();
  render();
}

// Builds the complete set of options from settings_ each time, so a new display setting has to be
// copied here too or the chart will not see it.
void HeatmapScreen::applyChartOptions() {
  if (!chart_) return;
  HeatmapChartOptions options;
  options.colorMapper = settings_.colorMapper;
  options.showMidPrice = settings_.showMidPrice;
  options.showBidAsk = settings_.showBidAsk;
  options.showTradeBubbles = settings_.showTradeBubbles;
  options.splitBubbles = settings_.splitBubbles;
  options.showPerformanceHud = settings_.showPerformanceHud;
  options.replayMode = settings_.replayMode;
  options.stressMode = settings_.stressMode;
  options.showImbalance = settings_.showImbalance;
  options.showCvd = settings_.showCvd;
  options.showLargeOrders = settings_.showLargeOrders;
  chart_->setOptions(std::move(options));
}

// Decides the page, and the order of the tests is the rule: an error wins over everything, then a
// running attempt or a manager that is not ready shows "connecting", and the chart is left for the
// rest. render() compares these exact names.
QString HeatmapScreen::contentName() const {
  if (error_) return QStringLiteral("error");
  if (isConnecting_ || !dataManager_ || !dataManager_->isReady()) return QStringLiteral("connecting");
  return QStringLiteral("chart");
}

QString HeatmapScreen::statusPillText() const { return heatmapStatusText(connectionState_); }

// Asks the connector rather than the settings, so the text names the backend this connector was
// built for. Without a connector it reads "Backend Perp".
QString HeatmapScreen::connectingText() const {
  QString backend = QStringLiteral("Backend Perp");
  if (connector_ && connector_->marketType() == QLatin1String("equity"))
    backend = QStringLiteral("Backend Equity");
  else if (connector_ && connector_->market() == QLatin1String("spot"))
    backend = QStringLiteral("Backend Spot");
  return QStringLiteral("Connecting to ") + backend;
}

// Depends on a status from the current attempt, because connectNow() clears status_ at its start.
bool HeatmapScreen::showsComingSoon() const {
  return marketType_ == QLatin1String("equity") && status_ && status_->code == QLatin1String("NOT_IMPLEMENTED");
}

QStringList HeatmapScreen::selectorSymbols() const {
  return marketType_ == QLatin1String("equity") ? equitySymbols_ : cryptoSymbols_;
}

// Runs once, after createPipeline(). It creates the widgets and connects their signals; texts and
// colours that depend on state are left to render().
void HeatmapScreen::buildUi(bool canGoBack) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(hp::kBackground.value));
  setPalette(pal);
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  // Header: one row whose left part scrolls sideways (wheel, no bar) on a
  // narrow window; the settings button stays in reach at the right.
  auto *headerBar = new QWidget(this);
  headerBar->setFixedHeight(64);
  auto *headerRow = new QHBoxLayout(headerBar);
  headerRow->setContentsMargins(0, 0, 16, 0);
  headerRow->setSpacing(0);
  auto *headerScroll = new QScrollArea(headerBar);
  headerScroll->setFrameShape(QFrame::NoFrame);
  headerScroll->setWidgetResizable(true);
  headerScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  headerScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  headerScroll->setFixedHeight(64);
  headerScroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; }").arg(screenCss(hp::kBackground)));
  auto *header = new QWidget(headerScroll);
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(16, 8, 16, 8);
  row->setSpacing(0);
  if (canGoBack) {
    auto *back = new AppBarLeading(true, [] {
      if (Navigation::isInstalled()) Navigation::current().pop();
    }, header);
    row->addWidget(back);
    row->addSpacing(8);
  }
  auto *titleIcon = new QLabel(QStringLiteral("\u25a6"), header);
  titleIcon->setFixedSize(28, 28);
  titleIcon->setAlignment(Qt::AlignCenter);
  titleIcon->setStyleSheet(QStringLiteral("color: %1; border-radius: 8px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %2, stop:1 %3); font-size: 15px;")
                               .arg(screenCss(hp::kPrimaryText), screenCss(hp::kAccent), screenCss(hp::kAccentLight)));
  row->addWidget(titleIcon);
  row->addSpacing(8);
  auto *title = new QLabel(QStringLiteral("Heatmap"), header);
  titleText_ = title;
  title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 600;").arg(screenCss(hp::kPrimaryText)));
  row->addWidget(title);
  row->addSpacing(24);
  selector_ = new QComboBox(header);
  selector_->setObjectName(QStringLiteral("heatmap-symbol-selector"));
  selector_->setMinimumWidth(120);
  selector_->setStyleSheet(QStringLiteral("QComboBox { color: %1; background: %2; border: 1px solid %3; border-radius: 8px; padding: 4px 10px; }"
                                          "QComboBox QAbstractItemView { color: %1; background: %2; selection-background-color: %4; }")
                               .arg(screenCss(hp::kPrimaryText), screenCss(hp::kSurface), screenCss(hp::kBorder), screenCss(hp::kAccent)));
  // activated comes only from a choice made by the user, so an index set by render() does not come
  // back here as a new symbol.
  QObject::connect(selector_, &QComboBox::activated, this, [this](int index) { chooseSymbol(selector_->itemText(index)); });
  row->addWidget(selector_, 0, Qt::AlignVCenter);
  row->addSpacing(16);
  pill_ = new QLabel(header);
  pill_->setObjectName(QStringLiteral("heatmap-status-pill"));
  row->addWidget(pill_, 0, Qt::AlignVCenter);
  buckets_ = new QLabel(header);
  buckets_->setObjectName(QStringLiteral("heatmap-bucket-badge"));
  buckets_->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 4px 10px; margin-left: 16px; margin-right: 24px;")
                              .arg(screenCss(hp::kSecondaryText), screenCss(hp::kSurface)));
  row->addWidget(buckets_, 0, Qt::AlignVCenter);
  // In a narrow window the row scrolls sideways; its pills keep their text
  // rather than being squeezed to a sliver.
  for (QWidget *pill : {static_cast<QWidget *>(pill_), static_cast<QWidget *>(buckets_)})
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  row->addStretch(1);
  settingsToggle_ = new QToolButton(headerBar);
  settingsToggle_->setObjectName(QStringLiteral("heatmap-settings-toggle"));
  settingsToggle_->setAccessibleName(QStringLiteral("Display Settings"));
  settingsToggle_->setFixedSize(36, 36);
  QObject::connect(settingsToggle_, &QToolButton::clicked, this, [this] { toggleSettings(); });
  headerScroll->setWidget(header);
  headerRow->addWidget(headerScroll, 1);
  headerRow->addWidget(settingsToggle_, 0, Qt::AlignVCenter);
  root->addWidget(headerBar);

  // Content and the settings panel.
  auto *body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  // render() picks pages by number, so the order in which they are added is fixed: 0 for the
  // error, 1 for connecting, 2 for the chart.
  content_ = new QStackedWidget(this);

  auto *errorPage = new QWidget(content_);
  auto *errorColumn = new QVBoxLayout(errorPage);
  errorColumn->addStretch();
  auto *errorIcon = new QLabel(QStringLiteral("!"), errorPage);
  errorIcon->setFixedSize(56, 56);
  errorIcon->setAlignment(Qt::AlignCenter);
  errorIcon->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 28px; font-size: 26px; font-weight: 700;")
                               .arg(screenCss(hp::kFailure), screenCss(hp::kFailure.withAlpha(0.15))));
  errorColumn->addWidget(errorIcon, 0, Qt::AlignHCenter);
  auto *errorTitle = new QLabel(QStringLiteral("Connection Error"), errorPage);
  errorTitle->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 600;").arg(screenCss(hp::kPrimaryText)));
  errorColumn->addWidget(errorTitle, 0, Qt::AlignHCenter);
  errorText_ = new QLabel(errorPage);
  errorText_->setObjectName(QStringLiteral("heatmap-error-text"));
  errorText_->setWordWrap(true);
  errorText_->setAlignment(Qt::AlignCenter);
  errorText_->setMaximumWidth(480);
  errorText_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(screenCss(hp::kSecondaryText)));
  errorColumn->addWidget(errorText_, 0, Qt::AlignHCenter);
  retryButton_ = new QPushButton(QStringLiteral("\u21bb  Retry Connection"), errorPage);
  retryButton_->setObjectName(QStringLiteral("heatmap-retry"));
  retryButton_->setCursor(Qt::PointingHandCursor);
  retryButton_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 10px; padding: 10px 18px; font-weight: 600; }")
                                  .arg(screenCss(hp::kPrimaryText), screenCss(hp::kAccent)));
  QObject::connect(retryButton_, &QPushButton::clicked, this, [this] { retry(); });
  errorColumn->addSpacing(8);
  errorColumn->addWidget(retryButton_, 0, Qt::AlignHCenter);
  errorColumn->addStretch();
  content_->addWidget(errorPage);

  auto *connectingPage = new QWidget(content_);
  auto *connectingColumn = new QVBoxLayout(connectingPage);
  connectingColumn->addStretch();
  auto *spinner = new QLabel(QStringLiteral("\u25cc"), connectingPage);
  spinner->setStyleSheet(QStringLiteral("color: %1; font-size: 34px;").arg(screenCss(hp::kAccent)));
  connectingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
  connectingLine_ = new QLabel(connectingPage);
  connectingLine_->setObjectName(QStringLiteral("heatmap-connecting-text"));
  connectingLine_->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(screenCss(hp::kSecondaryText)));
  connectingColumn->addWidget(connectingLine_, 0, Qt::AlignHCenter);
  connectingSymbol_ = new QLabel(connectingPage);
  connectingSymbol_->setStyleSheet(QStringLiteral("color: %1; font-size: 26px; font-weight: 700;").arg(screenCss(hp::kPrimaryText)));
  connectingColumn->addWidget(connectingSymbol_, 0, Qt::AlignHCenter);
  connectingColumn->addStretch();
  content_->addWidget(connectingPage);

  chartPage_ = new QWidget(content_);
  auto *chartColumn = new QVBoxLayout(chartPage_);
  chartColumn->setContentsMargins(12, 4, 12, 8);
  chartColumn->setSpacing(8);
  chartCard_ = new QFrame(chartPage_);
  chartCard_->setObjectName(QStringLiteral("heatmap-chart-card"));
  // The rule is tied to the object name, so the border and radius stay on the card; without a
  // selector the child widgets would get them too.
  chartCard_->setStyleSheet(QStringLiteral("#heatmap-chart-card { border: 1px solid %1; border-radius: 12px; background: %2; }")
                                .arg(screenCss(hp::kBorder), screenCss(hp::kBackground)));
  auto *cardLayout = new QGridLayout(chartCard_);
  cardLayout->setContentsMargins(2, 2, 2, 2);
  chart_ = new HeatmapChart(dataManager_.data(), HeatmapChartOptions{}, chartCard_);
  chart_->setObjectName(QStringLiteral("heatmap-chart"));
  cardLayout->addWidget(chart_, 0, 0);
  comingSoon_ = new QFrame(chartCard_);
  comingSoon_->setObjectName(QStringLiteral("heatmap-coming-soon"));
  comingSoon_->setStyleSheet(QStringLiteral("#heatmap-coming-soon { background: %1; border-radius: 12px; }").arg(screenCss(hp::kBackground.withAlpha(0.8))));
  auto *soonColumn = new QVBoxLayout(comingSoon_);
  soonColumn->addStretch();
  auto *soonBox = new QFrame(comingSoon_);
  soonBox->setObjectName(QStringLiteral("heatmap-coming-soon-box"));
  soonBox->setStyleSheet(QStringLiteral("#heatmap-coming-soon-box { background: %1; border: 1px solid %2; border-radius: 12px; }")
                             .arg(screenCss(hp::kSurface), screenCss(hp::kBorder)));
  auto *boxColumn = new QVBoxLayout(soonBox);
  boxColumn->setContentsMargins(24, 18, 24, 18);
  auto *lock = new QLabel(QStringLiteral("\u23f2"), soonBox);
  lock->setStyleSheet(QStringLiteral("color: %1; font-size: 28px;").arg(screenCss(hp::kAccent)));
  boxColumn->addWidget(lock, 0, Qt::AlignHCenter);
  auto *soonTitle = new QLabel(QStringLiteral("Stocks heatmap is coming soon"), soonBox);
  soonTitle->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 600;").arg(screenCss(hp::kPrimaryText)));
  boxColumn->addWidget(soonTitle, 0, Qt::AlignHCenter);
  auto *soonText = new QLabel(QStringLiteral("We will plug in an equities L2 provider next."), soonBox);
  soonText->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(screenCss(hp::kSecondaryText)));
  boxColumn->addWidget(soonText, 0, Qt::AlignHCenter);
  soonColumn->addWidget(soonBox, 0, Qt::AlignHCenter);
  soonColumn->addStretch();
  // Put in the same grid cell as the chart and created after it, so it lies on top. Its background
  // is partly transparent and lets the chart show through.
  cardLayout->addWidget(comingSoon_, 0, 0);
  chartColumn->addWidget(chartCard_, 1);
  controls_ = new QLabel(chartPage_);
  controls_->setObjectName(QStringLiteral("heatmap-controls"));
  controls_->setTextFormat(Qt::RichText);
  controls_->setWordWrap(true);
  controls_->setStyleSheet(QStringLiteral("font-size: 12px;"));
  chartColumn->addWidget(controls_);
  content_->addWidget(chartPage_);
  body->addWidget(content_, 1);

  panel_ = new HeatmapSettingsPanel(this);
  panel_->setMaximumWidth(0);
  panel_->setMinimumWidth(0);
  // This sets both limits, so they are put back to 0 afterwards. The panel then starts closed, and
  // raising the maximum width is enough to open it.
  panel_->setFixedWidth(HeatmapSettingsPanel::kPanelWidth);
  panel_->setMaximumWidth(0);
  panel_->setMinimumWidth(0);
  QObject::connect(panel_, &HeatmapSettingsPanel::settingRequested, this,
                   [this](HeatmapSetting s, bool v) { requestSetting(s, v); });
  QObject::connect(panel_, &HeatmapSettingsPanel::schemeRequested, this,
                   [this](const HeatmapColorMapper *scheme) { chooseScheme(scheme); });
  // The minimum is 0, so the layout gives the panel no more than the animated maximum, and the
  // chart area takes up the rest.
  panelAnimation_ = new QPropertyAnimation(panel_, "maximumWidth", this);
  panelAnimation_->setDuration(kPanelAnimationMs);
  panelAnimation_->setEasingCurve(QEasingCurve::InOutCubic);
  body->addWidget(panel_);
  root->addLayout(body, 1);

  // The bucket count and the buffered duration move every second.
  controlsTimer_ = new QTimer(this);
  controlsTimer_->setInterval(1000);
  QObject::connect(controlsTimer_, &QTimer::timeout, this, [this] { render(); });
  controlsTimer_->start();
}

// Brings every widget in line with the members. Handlers, stream callbacks and the one-second
// timer all call it, so it must be harmless to repeat: the selector, the pill and the toggle are
// changed only when their content differs.
void HeatmapScreen::render() {
  if (!content_) return;
  const QStringList symbols = selectorSymbols();
  QStringList shown = symbols;
  // A symbol outside the list (a routed one) is shown as an entry of its own.
  if (!shown.contains(symbol_)) shown.prepend(symbol_);
  // Compares count and entries first, so the list is not cleared and refilled every second, which
  // would disturb a user who has it open.
  bool same = selector_->count() == shown.size();
  for (int i = 0; same && i < shown.size(); ++i) same = selector_->itemText(i) == shown[i];
  if (!same) {
    // Clearing and filling moves the current index several times; the blocker keeps those steps
    // from being signalled.
    const QSignalBlocker block(selector_);
    selector_->clear();
    selector_->addItems(shown);
  }
  if (selector_->currentText() != symbol_) {
    const QSignalBlocker block(selector_);
    // The symbol is found here in every case, since it was put in front above if the list did not
    // have it.
    selector_->setCurrentIndex(static_cast<int>(shown.indexOf(symbol_)));
  }

  const PillLook look = pillLook(connectionState_);
  const QString pillText = QString::fromUtf8(look.icon) + QStringLiteral("  ") + QString::fromUtf8(look.text);
  // Each state has its own text, so an equal text means the colours are right too, and setting the
  // style sheet again can be skipped.
  if (pill_->text() != pillText) {
    pill_->setText(pillText);
    pill_->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 12px; padding: 4px 10px; font-weight: 600;")
                           .arg(screenCss(look.color), screenCss(look.color.withAlpha(0.15)), screenCss(look.color.withAlpha(0.3))));
  }
  const bool ready = dataManager_ && dataManager_->isReady();
  buckets_->setVisible(ready && width() >= kBucketBadgeWidth);
  if (ready) buckets_->setText(QStringLiteral("Buckets: ") + formatCount(dataManager_->bucketCount()));
  const QString toggleText = showSettings_ ? QStringLiteral("\u2715") : QStringLiteral("\u2699");
  // A new button has no text, so the first call sets both icon and style. Later calls do so only
  // after the panel was opened or closed.
  if (settingsToggle_->text() != toggleText) {
    settingsToggle_->setText(toggleText);
    settingsToggle_->setStyleSheet(
      showSettings_ ? QStringLiteral("QToolButton { color: %1; background: %2; border: none; border-radius: 10px; font-size: 16px; }")
                          .arg(screenCss(hp::kAccent), screenCss(hp::kAccent.withAlpha(0.15)))
                    : QStringLiteral("QToolButton { color: %1; background: transparent; border: none; border-radius: 10px; font-size: 16px; }")
                          .arg(screenCss(hp::kSecondaryText)));
  }

  const QString name = contentName();
  if (name == QLatin1String("error")) {
    // error_ holds a value here, because contentName() answers "error" only when it is set.
    errorText_->setText(*error_);
    content_->setCurrentIndex(0);
  } else if (name == QLatin1String("connecting")) {
    connectingLine_->setText(connectingText());
    connectingSymbol_->setText(symbol_);
    content_->setCurrentIndex(1);
  } else {
    content_->setCurrentIndex(2);
    // The notice and the footer are refreshed only while the chart page shows; on the other two
    // pages they keep their last content unseen.
    comingSoon_->setVisible(showsComingSoon());
    renderControls();
  }
  // Passed on every call, changed or not; this is what puts a switch back after a refused request.
  panel_->setSettings(settings_);
  // Emitted last, so a listener finds all widgets up to date. The early return at the top does not
  // emit it.
  Q_EMIT rendered();
}

void HeatmapScreen::renderControls() {
  // A part is added only when its value is known, so the footer can be short or have just the hint
  // while data is still coming in.
  QStringList parts;
  if (connector_ && connector_->symbolInfo())
    parts << labelled(QStringLiteral("Tick Size"), formatTickSize(connector_->symbolInfo()->tickSize));
  if (dataManager_) {
    // The range is in milliseconds and its length is what shows: from 1000 to 110000 is 109000,
    // which reads "1m 49s".
    if (const auto range = dataManager_->timeRange())
      parts << labelled(QStringLiteral("Duration"), formatHeatmapDuration(range->second - range->first));
    if (const auto prices = dataManager_->priceRange())
      parts << labelled(QStringLiteral("Price Range"), QStringLiteral("$") + formatFixed(prices->first, 2) +
                                                           QStringLiteral(" - $") + formatFixed(prices->second, 2));
  }
  const QString hint = QStringLiteral("<span style='color:%1'>\U0001F5B1 Scroll to zoom (Shift=X, Alt=Y) \u2022 Double-tap to reset</span>")
                           .arg(screenCss(hp::kSecondaryText));
  // A table with two cells keeps the values at the left and the hint at the right in one label.
  // The parts are joined with fixed spaces because rich text would fold ordinary ones into a
  // single space.
  controls_->setText(QStringLiteral("<table width='100%'><tr><td>") + parts.join(QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;")) +
                     QStringLiteral("</td><td align='right'>") + hint + QStringLiteral("</td></tr></table>"));
}

}  // namespace tarvolo
