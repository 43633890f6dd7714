#include "app_entry.h"

namespace tarvolo {

// Entry point of the application library (filled in by the start-up code).
void appMain(AppEngine &engine) { (void)engine; }

}  // namespace tarvolo
