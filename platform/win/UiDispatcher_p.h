// Internal: the hidden object on the UI thread that receives posted messages
// and calls. Not for use outside the window layer.
#pragma once

#include <QObject>
#include <functional>

namespace loom::win::detail {

// The dispatcher of the current application object, created on first use and
// living on the UI thread; null when no application object exists.
QObject* Dispatcher();

// Runs fn on the UI thread later (in posting order with posted messages).
// False when no application object exists.
bool PostToUiThread(std::function<void()> fn);

}  // namespace loom::win::detail
