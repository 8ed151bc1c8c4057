// The voiding of a range of NF-e or NFC-e numbers apart from any screen:
// the dialog's initial values, its checks in order (the first failure is
// shown and names the control to focus), the call to the authority's
// voiding service and the record of an accepted voiding, in one transaction.
// Works on the data module's settings row and NF-e component. UI thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "packages/nfe/dm_nfe.h"

namespace packages::nfe {

// What the voiding dialog holds.
struct DadosInutilizacao {
  std::string cnpj;
  std::string modelo;  // "NF-e", "NFC-e" or "" (none chosen)
  int serie = 0;
  int ano = 0;
  int numeroInicial = 0;
  int numeroFinal = 0;
  std::string justificativa;
  bool semValidacao = true;  // void without the module's own checks
};

// The control a refused check points at.
enum class CampoInutilizacao { kNenhum, kJustificativa, kNumeroInicial, kNumeroFinal };

struct RecusaInutilizacao {
  std::string mensagem;
  CampoInutilizacao campo = CampoInutilizacao::kNenhum;
};

struct ResultadoInutilizacao {
  bool inutilizado = false;  // accepted by the authority and recorded
  // The reply and error lines of the "Retorno" memo, one line each.
  std::string retorno;
};

class InutilizacaoNumeros {
 public:
  explicit InutilizacaoNumeros(TdmNfe& dm);

  // Called after each configuration of the component from CONF_NFE (tests
  // point it at a fake authority and a test certificate).
  std::function<void(::nfe::TFiscalNFe&)> AposConfigurar;

  // Configures the component (reloading the settings row) and returns the
  // dialog's initial values: the company's CNPJ, "NF-e" with its series, the
  // workstation's year, the box "without checks" on. Throws what the
  // configuration throws.
  DadosInutilizacao Preparar();
  // The series the settings give the model ("NFC-e": the NFC-e series).
  int SerieDoModelo(const std::string& modelo) const;

  // The checks of the confirm button in order; the first failure, or none.
  // Database errors of the range checks are raised.
  std::optional<RecusaInutilizacao> Validar(const DadosInutilizacao& dados);

  // Voids the range at the authority and records it. Success: alert
  // "Intervalo inutilizado com sucesso!"; failure: the transaction is rolled
  // back and the lines say whether the authority had voided the range. An
  // answer that the range was already voided (563, as a retry after a failed
  // record meets) counts as voided and is recorded unless the company holds
  // that very range already. Never throws.
  ResultadoInutilizacao InutilizarNumeros(const DadosInutilizacao& dados);

 private:
  // Last number used for the model: the settings column, or the numbering
  // generator's value when the column holds -1.
  int64_t UltimoNumero(bool nfce);
  // True when the company recorded exactly this range of the model and series.
  bool FaixaRegistrada(int modelo, int serie, int primeiro, int ultimo);

  TdmNfe& dm_;
};

}  // namespace packages::nfe
