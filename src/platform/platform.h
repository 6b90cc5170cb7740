#pragma once

#include "platform/choices.h"
#include "platform/clipboard.h"
#include "platform/file_dialogs.h"
#include "platform/geometry.h"
#include "platform/pictures.h"
#include "platform/questions.h"
#include "platform/windows.h"

namespace varn {

// Everything the editor asks of the outside world, one small interface per concern. A front end
// implements them all; a test or a tool implements what it needs.
class Platform : public Questions,
                 public FileDialogs,
                 public Clipboard,
                 public PictureLoader,
                 public SecondaryWindows,
                 public ChoiceDialogs {};

}  // namespace varn
