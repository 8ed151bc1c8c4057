// A cancellation the tax authority has registered for a note, and how the
// note's row keeps it: the processed event in NTFI_XML_CANCELAMENTO, its
// protocol, key, registration time, the reason and status 4. It comes from
// the answer to the cancellation event or, when that answer was not stored
// (a store that failed after the authority accepted), from the situation
// query, which lists the events registered for the note. UI thread.
#pragma once

#include <optional>
#include <string>

#include "packages/nfe/dm_nfe.h"
#include "platform/core/date_time.h"

namespace nfe {
class TNFeConsulta;
}

namespace packages::nfe {

struct CancelamentoRegistrado {
  std::string xml;  // the processed event (procEventoNFe) as a document of its own
  std::string protocolo;
  std::string chave;
  platform::TDateTime registro = 0;
  std::string justificativa;
  int cStat = 0;
  std::string xMotivo;
};

// The cancellation event (110111, accepted with 135, 136 or 155) the
// situation query's answer lists for the key it asked about; the last one
// when several; none when the answer lists none or only without its XML.
std::optional<CancelamentoRegistrado> CancelamentoDaConsulta(const ::nfe::TNFeConsulta& consulta);

// Puts `c` on the data module's current note (which must be in edit): the
// event under the note's cancellation file name, the columns above and
// status 4; the caller stores the row. Throws when the event has no XML or
// storing it fails.
void GuardaCancelamentoNaNota(TdmNfe& dm, const CancelamentoRegistrado& c);

// Whether the current note's row already keeps its cancellation event.
bool CancelamentoGuardado(const TdmNfe& dm);

}  // namespace packages::nfe
