// Dialogs the main frame opens for a menu command while a page area owns them: the area registers
// how to run one beside its pages, and the frame runs it by its command id.
#pragma once

#include <functional>

#include "WinTypes.h"

class CWnd;

// Runs the dialog modally over the parent (the frame).
using FrameDialogRunner = std::function<void(CWnd* parent)>;

// Registers (an empty runner removes) the dialog of a command.
void RegisterFrameDialog(UINT command, FrameDialogRunner runner);
// The runner of a command; null while none is registered.
const FrameDialogRunner* FrameDialogOf(UINT command);
