// JSON of the readings of fiscal replies, for bench_nfe_ws --ler-retorno:
// every field a reader fills, so a reply can be checked from the command line.
#pragma once

#include <string>

#include "nfe_component/webservices/distribuicao_dfe.h"
#include "nfe_component/webservices/ret_evento_nfe.h"
#include "platform/core/date_time.h"

namespace bench {

// A JSON object built field by field (texts escaped; order kept).
class ObjetoJson {
 public:
  ObjetoJson& Texto(const char* nome, const std::string& valor);
  ObjetoJson& Numero(const char* nome, long long valor);
  ObjetoJson& Decimal(const char* nome, double valor);
  ObjetoJson& DataHora(const char* nome, platform::TDateTime valor);
  ObjetoJson& Data(const char* nome, platform::TDateTime valor);
  // `json` as it stands (an object or array already built).
  ObjetoJson& Bruto(const char* nome, const std::string& json);
  std::string Fechar() const { return "{" + corpo_ + "}"; }
  // The fields without braces, to append to an object built elsewhere.
  const std::string& Corpo() const { return corpo_; }

 private:
  std::string corpo_;
};

std::string Json(const std::string& texto);
std::string JsonData(platform::TDateTime valor);

// The event (infEvento and its whole detail) of a reading.
std::string JsonInfEvento(const nfe::TInfEvento& evento);
// One retEvento result.
std::string JsonRetInfEvento(const nfe::TRetInfEvento& ret);
// A whole event reading: the batch header, the results and the event.
std::string JsonRetEventoNFe(const nfe::TRetEventoNFe& leitura);
// One distribution document: NSU, schema, and the reading of its kind.
std::string JsonDocZip(const nfe::TdocZipCollectionItem& doc);

}  // namespace bench
