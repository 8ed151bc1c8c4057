// A pause inside work on the user-interface thread (the wait box, a long
// script): the windows paint and timers and queued calls run, but a click or
// key the user makes meanwhile waits until the work is done.
#pragma once

namespace platform {

// Lets the pending window events run, holding the user's input. Input held
// for a window the work closed or hid is dropped when its turn comes: the
// user clicked a window that was on show, and the same click must not act on
// it once it is gone (it would run its button again, or run it on a form that
// is being deleted). UI thread only.
void PausaSemEntradaDoUsuario();

}  // namespace platform
