#pragma once

#include <variant>

namespace tarvolo {

// The screen's intents, handed to CompanyDetailsCubit::handleEvent.
struct SwitchTabEvent {
  int tabIndex = 0;
};
struct ToggleDescriptionEvent {};
struct ToggleFavoriteEvent {};

using CompanyDetailsEvent = std::variant<SwitchTabEvent, ToggleDescriptionEvent, ToggleFavoriteEvent>;

}  // namespace tarvolo
