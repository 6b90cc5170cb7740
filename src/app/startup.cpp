/*
 * Gives seven TVarn_Main members bodies that do nothing, with FormCloseQuery always returning
 * true.
 */
#include "editor/main_form.h"

namespace varn {

void TVarn_Main::FormCreate() {}
void TVarn_Main::FormActivate() {}
bool TVarn_Main::FormCloseQuery() { return true; }
void TVarn_Main::Exit1Click() {}
void TVarn_Main::S1Click() {}
void TVarn_Main::N8Click() {}
void TVarn_Main::saveSettings() {}

}  // namespace varn
