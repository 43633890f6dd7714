/*
 * Loads an actor's profile and then the trades in pages, emitting a changed copy of the state as
 * it goes. loadProfile reports the opening, fetches the profile and, if that succeeds, calls
 * loadTrades with refresh; loadMoreTrades later continues from the cursor the last page left.
 * Insiders and members of congress use different service calls and record types, but takePage
 * handles the paging fields for both.
 */
#include "features/trades/actor_profile/blocs/trade_actor_profile_cubit.h"

#include "environment/environment.h"

#include <utility>

namespace tarvolo {

namespace {

using ActorState = TradeActorProfileState;

std::optional<QString> chamberName(const TradeActorProfileArguments &a) {
  if (!a.chamber) return std::nullopt;
  return congressionalChamberName(*a.chamber);
}

std::optional<QString> partyName(const TradeActorProfileArguments &a) {
  if (!a.party) return std::nullopt;
  return politicalPartyName(*a.party);
}

// A trades page appended (or, refreshed, in place of the list); the cursor
// stays on an empty page.
template <class Record>
void takePage(ActorState &s, QList<Record> ActorState::*list, std::vector<Record> page, bool refresh, int pageSize) {
  // A refresh starts from an empty list, so old rows stay in the state until the new page is here.
  QList<Record> next = refresh ? QList<Record>{} : s.*list;
  // A full page is taken as a sign of more: with a page size of 50, 50 records keep hasMore true
  // and 49 end it. If the last page happens to be full, one further request returns nothing and
  // ends the paging.
  s.hasMore = page.size() == std::size_t(pageSize);
  // The id must be read before the loop below moves the records out of the page.
  if (!page.empty()) s.cursor = page.back().id;
  for (Record &r : page) next.push_back(std::move(r));
  s.*list = std::move(next);
  s.isLoading = false;
  s.isLoadingMore = false;
  s.error.reset();
}

}  // namespace

QString tradeActorTypeName(TradeActorType type) {
  return type == TradeActorType::insider ? QStringLiteral("insider") : QStringLiteral("congress");
}

QString tradeActorViewModeName(TradeActorProfileViewMode mode) {
  return mode == TradeActorProfileViewMode::profile ? QStringLiteral("profile") : QStringLiteral("trades");
}

TradeActorProfileCubit::TradeActorProfileCubit(QObject *parent)
    : TradeActorProfileCubit(std::make_shared<AnalysisService>(), parent) {}

TradeActorProfileCubit::TradeActorProfileCubit(std::shared_ptr<AnalysisService> analysis, QObject *parent)
    : SafeCubit<TradeActorProfileState>(TradeActorProfileState{}, parent), analysis_(std::move(analysis)) {}

// Closing in the destructor's body happens while analysis_ still exists.
TradeActorProfileCubit::~TradeActorProfileCubit() { closeNow(); }

// The chamber counts only for congress; an insider's is ignored.
QString TradeActorProfileCubit::actorLabel(const TradeActorProfileArguments &arguments) {
  if (arguments.actorType == TradeActorType::insider) return QStringLiteral("Insider");
  if (!arguments.chamber) return QStringLiteral("Congress");
  return *arguments.chamber == CongressionalChamber::senate ? QStringLiteral("Senate") : QStringLiteral("House");
}

// A senator's trades page gives the screen "Senate Trades". Chamber, party and state are left out
// when unset, not sent as null.
Json TradeActorProfileCubit::profileOpenProperties(const TradeActorProfileArguments &a) {
  const QString screen = actorLabel(a) + QLatin1Char(' ') +
                         (a.viewMode == TradeActorProfileViewMode::profile ? QStringLiteral("Profile") : QStringLiteral("Trades"));
  Json p = Json::object();
  p["screen"] = screen.toStdString();
  p["actor_name"] = a.actorName.toStdString();
  p["actor_type"] = tradeActorTypeName(a.actorType).toStdString();
  p["view_mode"] = tradeActorViewModeName(a.viewMode).toStdString();
  if (const auto c = chamberName(a)) p["chamber"] = c->toStdString();
  if (const auto party = partyName(a)) p["party"] = party->toStdString();
  if (a.state) p["state"] = a.state->toStdString();
  p["matomoName"] = screen.toStdString();
  p["matomoAction"] = a.actorName.toStdString();
  return p;
}

void TradeActorProfileCubit::trackProfileOpen(const TradeActorProfileArguments &arguments) const {
  Json more = profileOpenProperties(arguments);
  const QString screen = QString::fromStdString(more.value("screen", std::string()));
  // The screen name is passed as an argument of its own, so it is taken out of the properties.
  more.erase("screen");
  Environment::instance().trackScreenOpen(screen, more, Environment::ScreenOpenProperties::exactly);
}

QCoro::Task<> TradeActorProfileCubit::loadProfile(TradeActorProfileArguments arguments) {
  if (isClosed()) co_return;
  trackProfileOpen(arguments);
  // The lambda holds its own share of the service and a copy of the arguments, so it does not
  // depend on this cubit's members.
  const std::shared_ptr<AnalysisService> service = analysis_;
  const auto start = [service, arguments]() -> QCoro::Task<TradeActorProfile> {
    if (arguments.actorType == TradeActorType::insider) return service->getInsiderProfile(arguments.actorName);
    return service->getCongressProfile(arguments.actorName, chamberName(arguments), partyName(arguments), arguments.state);
  };
  const auto apply = [](ActorState &s, TradeActorProfile profile) {
    s.profile = std::move(profile);
    s.isLoading = true;  // the first trades page follows
  };
  const LoadFailure how{QStringLiteral("Error loading actor profile: ")};
  const bool loaded = co_await loadOn(kProfileLane, start, &ActorState::isLoading, &ActorState::error, apply, how);
  // Trades are asked for only after the profile has loaded; a failed profile leaves the trade
  // lists untouched.
  if (loaded) co_await loadTrades(std::move(arguments), true);
}

QCoro::Task<> TradeActorProfileCubit::loadMoreTrades(TradeActorProfileArguments arguments) {
  if (isClosed() || state().isLoadingMore || !state().hasMore) co_return;
  co_await loadTrades(std::move(arguments), false);
}

QCoro::Task<> TradeActorProfileCubit::loadTrades(TradeActorProfileArguments arguments, bool refresh) {
  if (isClosed()) co_return;
  ActorState next = state();
  // Exactly one of the two flags is raised, and before the request starts, so that a second
  // loadMoreTrades call during a further page returns at once.
  next.isLoading = refresh;
  next.isLoadingMore = !refresh;
  next.error.reset();
  emit(std::move(next));

  // No cursor means the first page; otherwise the id of the last record held marks where to go on.
  const std::optional<QString> cursor = refresh ? std::nullopt : state().cursor;
  const std::shared_ptr<AnalysisService> service = analysis_;
  // Lists, cursor and hasMore are left as they were, so after a failure loadMoreTrades can ask for
  // the same page again.
  const auto fail = [this](const LoadError &e) {
    ActorState s = state();
    s.isLoading = false;
    s.isLoadingMore = false;
    s.error = e.userText;
    emit(std::move(s));
  };
  const LoadFailure how{QStringLiteral("Error loading actor trades: ")};
  if (arguments.actorType == TradeActorType::insider) {
    const auto start = [service, arguments, cursor] { return service->getInsiderTrades(arguments.actorName, cursor); };
    // The state is read again when the page arrives, not taken from the copy made before the wait,
    // so changes emitted in between are kept.
    const auto apply = [this, refresh](std::vector<InsiderTrading> page) {
      ActorState s = state();
      takePage(s, &ActorState::insiderTrades, std::move(page), refresh, kPageSize);
      emit(std::move(s));
    };
    co_await loadOn(kTradesLane, start, apply, fail, how);
  } else {
    // Same steps as for insiders, but the request also carries chamber, party and state, and the
    // page goes into congressTrades.
    const auto start = [service, arguments, cursor] {
      return service->getCongressTrades(arguments.actorName, chamberName(arguments), partyName(arguments), arguments.state, cursor);
    };
    const auto apply = [this, refresh](std::vector<CongressionalTrading> page) {
      ActorState s = state();
      takePage(s, &ActorState::congressTrades, std::move(page), refresh, kPageSize);
      emit(std::move(s));
    };
    co_await loadOn(kTradesLane, start, apply, fail, how);
  }
}

}  // namespace tarvolo
