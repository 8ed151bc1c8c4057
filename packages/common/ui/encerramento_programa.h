// Ending the host while package forms are still open (the session ends,
// SIGTERM, Ctrl+C): every event loop is left, so each open form returns from
// its modal loop and is destroyed while still on screen. An edit holding the
// focus then tells its form that editing finished from inside the form's
// base destructor, when the form's own part, and what its handlers use, is
// already gone. UI thread.
#pragma once

namespace packages::ui {

// Cuts the connections from every widget's descendants to that widget (the
// forms are going: nothing they would do now is wanted), then leaves every
// event loop with `codigo`.
void EncerraPrograma(int codigo);

}  // namespace packages::ui
