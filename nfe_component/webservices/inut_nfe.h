// The number-voiding messages: TinutNFe writes inutNFe (its Id computed from
// state, year, document, model, series and range), TRetInutNFe reads
// retInutNFe (bare or inside ProcInutNFe). The justification is escaped as
// XML text (plain text gives the same bytes). Plain values; one thread at a time.
#pragma once

#include <string>

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/xml/signature.h"
#include "platform/core/date_time.h"

namespace nfe {

class TRetInutNFe {
 public:
  std::string versao;
  std::string Id;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  std::string xJust;
  int cUF = 0;
  int ano = 0;
  std::string CNPJ;
  int modelo = 0;
  int serie = 0;
  int nNFIni = 0;
  int nNFFin = 0;
  platform::TDateTime dhRecbto = 0;
  std::string nProt;
  std::string XML;

  // Reads XML anew (every field cleared first). False for empty or malformed
  // text and for a text without infInut; never throws.
  bool LerXml();
};

class TinutNFe {
 public:
  TpcnTipoAmbiente tpAmb = taHomologacao;
  int cUF = 0;
  int ano = 0;
  std::string CNPJ;
  int modelo = 0;
  int serie = 0;
  int nNFIni = 0;
  int nNFFin = 0;
  std::string xJust;
  std::string ID;
  std::string Versao;
  // An answer record and a signature kept with the request (GerarXML writes
  // neither).
  TRetInutNFe RetInutNFe;
  TSignature signature;

  // Computes ID, reduces a four-digit ano to two digits and returns the text.
  std::string GerarXML();
};

}  // namespace nfe
