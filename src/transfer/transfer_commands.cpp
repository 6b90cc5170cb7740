/*
 * Defines four click handlers of the main form with empty bodies, so calling them does nothing.
 */
#include "editor/main_form.h"

namespace varn {

void TVarn_Main::Copy1Click() {}
void TVarn_Main::N1Click() {}
void TVarn_Main::N5Click() {}
void TVarn_Main::N6Click() {}

}  // namespace varn
