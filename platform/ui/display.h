// Whether a window can be shown: a display server, or a Qt platform chosen by
// hand (offscreen included). Programs that cannot open their database say so
// in a window only then; standard error hears it always.
#pragma once

namespace platform {

bool HaTela();

}  // namespace platform
