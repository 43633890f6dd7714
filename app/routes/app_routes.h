#pragma once

#include "router/router_configuration.h"

namespace tarvolo {

// The app's route table: every route with its name, path and page, the
// stateful shell's four branches ("homeTab", "companiesTab", "portfolioTab",
// "profileTab") around the main container, the login redirect and the error page.
RouterConfiguration appRouterConfiguration();

}  // namespace tarvolo
