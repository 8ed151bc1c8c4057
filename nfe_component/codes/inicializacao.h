// Start-up of the code tables. The NF-e event-code parser registers itself
// when the program starts; this call only makes sure of it where a program
// wants to say so. Later calls do nothing. Thread-safe.
#pragma once

namespace nfe {

void InicializarTabelasCodigos();

}  // namespace nfe
