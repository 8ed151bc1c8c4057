// Start-up of the code tables: registers the event-code parsers of the document
// kinds. Call once from main (and from the test main) before any worker thread
// starts; later calls do nothing. Thread-safe.
#pragma once

namespace nfe {

void InicializarTabelasCodigos();

}  // namespace nfe
