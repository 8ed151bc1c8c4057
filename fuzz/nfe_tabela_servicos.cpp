// Fuzz target: a services table given as text (a replacement
// "FiscalNFeServicos.ini" beside the program is outside input), then the
// look-ups the web services and the QR code make on it: versioned keys,
// "Usar" redirections (cycles included) and reference sections.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "nfe_component/component/fiscal_nfe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nfe::TFiscalNFe componente;
  componente.Configuracoes().Arquivos().SetIniServicos("/nonexistent/FiscalNFeServicos.ini");
  componente.Configuracoes().WebServices().SetParamsTexto(std::string(reinterpret_cast<const char*>(data), size));
  for (const char* modelo : {"NFe", "NFCe"}) {
    for (const char* uf : {"SP", "RJ", "SVRS"}) {
      for (const char* servico : {"URL-QRCode", "URL-ConsultaNFCe", "NfeStatusServicoX"}) {
        try {
          double versao = 2.00;
          std::string url, wsdl, acao;
          componente.LerServicoDaTabela(modelo, uf, nfe::taProducao, servico, versao, url, wsdl, acao);
        } catch (const std::exception&) {
          // Missing sections, addresses and circular redirections raise.
        }
      }
    }
  }
  return 0;
}
