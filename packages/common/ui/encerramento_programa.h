// Ending the host while package forms are still open (the session ends,
// SIGTERM, Ctrl+C): every event loop is left, so each open form returns from
// its modal loop and is destroyed. Were it destroyed while still on screen,
// the edit holding the focus would tell its form (or a helper of the form's:
// a search field, an event filter acting on the focus leaving) that editing
// finished from inside the form's base destructor, when the form's own part,
// and what its handlers use, is already gone. UI thread.
#pragma once

namespace packages::ui {

// Takes every open dialog (the package forms and the boxes over them) off
// the screen first, the topmost first, with the focus, pointer and key
// events of those dialogs held back, so none of their handlers sees the
// focus leave or starts a look-up while the program ends; cuts the
// connections from every widget's descendants to that widget; then leaves
// every event loop with `codigo`. The forms are then destroyed off screen,
// as after a close, with the focus no longer in them.
void EncerraPrograma(int codigo);

}  // namespace packages::ui
