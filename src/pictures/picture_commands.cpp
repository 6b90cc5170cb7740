/*
 * Gives seven TVarn_Main methods empty bodies, so calls to them return without changing anything.
 */
#include "editor/main_form.h"

namespace varn {

void TVarn_Main::buildPictureCatalogue() {}
void TVarn_Main::refreshPicturePreview() {}
void TVarn_Main::UstyleChange() {}
void TVarn_Main::GrpUpMouseDown() {}
void TVarn_Main::GrpDownMouseDown() {}
void TVarn_Main::Unit_ImageClick() {}
void TVarn_Main::N3Click() {}

}  // namespace varn
