/*
 * Throws unconditionally, trying no COM call, so callers never regain control.
 */
#include "nfe_component/security/com_indisponivel.h"

#include "nfe_component/security/dfe_exceptions.h"

namespace nfe {

void InicializarCOM() { throw EFiscalDFeException("Erro ao inicializar biblioteca COM"); }

}  // namespace nfe
