// DistribuicaoNfe: asks the national DF-e distribution service which
// documents third parties issued for the company's CNPJ, from the last
// distribution number (NSU) received, repeating while the service keeps
// delivering. The last NSU is kept per company in the generator
// "GEN_LAST_NSU_<company>". Reports progress as lines and lists the documents
// found. Works on the data module's component and helper (not owned); UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "packages/nfe/dm_nfe.h"

namespace packages::nfe {

// A document summary the service returned.
struct DocumentoDistribuido {
  std::string chave, serie, numero;
  std::string emitente, nome, ie;
  std::string tipo;  // "E" entry, "S" exit
  std::string nsu;
  platform::TDateTime emissao = 0;
  std::string valor;     // as the service wrote it ("10.00")
  std::string situacao;  // "A" authorised, "D" denied, "C" cancelled
};

// One line of the key list: key, series, number, issuer, value, situation.
std::string LinhaDocumento(const DocumentoDistribuido& d);

struct ResultadoDistribuicao {
  int consultas = 0;
  bool temMais = false;      // the last answer was not 137
  std::string erro;          // the exception that ended the run, if any
  std::string resumo;        // "<n> Consultas Realizadas e [não ]tem mais Documentos."
  std::vector<DocumentoDistribuido> documentos;
};

class DistribuicaoNfe {
 public:
  explicit DistribuicaoNfe(TdmNfe& dm);

  // Called after the component is configured, before it talks to the service.
  std::function<void(::nfe::TFiscalNFe&)> AposConfigurar;
  // Each progress line, as it is written.
  std::function<void(const std::string&)> OnStatus;
  // The stored last NSU after each answered request.
  std::function<void(int64_t)> OnUltimoNSU;

  // The company's last NSU. The first read creates its generator: from the
  // database-wide "LAST_NSU" when exactly one company has a CNPJ in CONF_NFE
  // (that one company received those documents), otherwise from 0. Throws
  // DbError.
  int64_t UltimoNSU();
  // Stores it. Throws std::out_of_range for a negative value or one the
  // dialect-1 sequence cannot be set to (above 2147483647), DbError on storing.
  void GravaUltimoNSU(int64_t nsu);

  // Runs the query from `ultNSU` (the text the user sees). Never throws:
  // a failure ends the run and is reported as "Error => " + message.
  ResultadoDistribuicao Consultar(const std::string& ultNSU);

 private:
  std::string NomeGerador() const;
  void Status(const std::string& linha);

  TdmNfe& dm_;
};

}  // namespace packages::nfe
