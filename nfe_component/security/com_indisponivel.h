// What the COM-based back ends (CAPICOM, MSXML) meet on this platform: COM
// does not exist, so every step that would start it fails with the message
// a failed COM start gives. Pure; any thread.
#pragma once

namespace nfe {

// Throws EFiscalDFeException "Erro ao inicializar biblioteca COM".
[[noreturn]] void InicializarCOM();

}  // namespace nfe
