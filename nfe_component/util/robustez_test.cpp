// Arbitrary bytes (truncated UTF-8, control characters, separators) through every
// text-taking utility: none may crash, read out of bounds or raise, except the
// documented URI errors.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/util/assinatura_dfe.h"
#include "nfe_component/util/chave_acesso.h"
#include "nfe_component/util/conferencias.h"
#include "nfe_component/util/documentos.h"
#include "nfe_component/util/numero.h"
#include "nfe_component/util/texto.h"

namespace nfe {
namespace {

std::string TextoAleatorio(std::mt19937& g) {
  static const std::string kAlfabeto = std::string("0123456789 .,-/<>&\"'=PISENTOabcNFe\r\n\t") +
                                       "\xC3\xA7\xC3\xA3\xE2\x82\xAC\xC3\xFF\x80";
  std::uniform_int_distribution<size_t> tamanho(0, 60);
  std::uniform_int_distribution<size_t> letra(0, kAlfabeto.size() - 1);
  std::string s;
  const size_t n = tamanho(g);
  for (size_t i = 0; i < n; ++i) s += kAlfabeto[letra(g)];
  return s;
}

TEST(Robustez, ArbitraryTextNeverBreaksTheUtilities) {
  std::mt19937 g(42);
  for (int i = 0; i < 3000; ++i) {
    const std::string s = TextoAleatorio(g);
    SCOPED_TRACE(s);
    (void)FiltrarTextoGerador(true, s, true, true, ";");
    (void)FiltrarTextoDOM(false, s, false, true, "");
    (void)ContarCaracteres(s);
    (void)NormalizarNome(s);
    (void)PosAPartirDe("a", s, static_cast<int>(i % 70) - 5);
    int d = 0;
    (void)GerarDigitoChave(d, s);
    (void)CalcularDigitoChave(d, s);
    (void)ValidarChaveAcesso(s);
    (void)ExtrairModeloChaveAcesso(s);
    (void)ExtrairSerieChaveAcesso(s);
    (void)ExtrairTipoEmissaoChaveAcesso(s);
    (void)ExtrairCNPJCPFChaveAcesso(s);
    (void)ExtrairCodigoNumericoChave(s);
    (void)ExtrairDigitoChave(s);
    (void)ValidarAAMM(s);
    (void)ConferirCNPJouCPF(s);
    (void)ConferirInscricaoSuframa(s);
    (void)ValidarGTIN(s);
    for (const char* uf : {"SP", "MG", "BA", "RO", "TO", "GO", "AP", "MT"}) {
      (void)ConferirInscricaoEstadual(s, uf);
    }
    (void)ConferirSiglaUF(s);
    (void)ConferirAnoMes(s);
    (void)ConferirNumeroRE(s);
    (void)ConferirNumeroDrawback(s);
    (void)ConferirNumeroRECOPI(s);
    (void)ConferirCodigoNVE(s);
    (void)ConferirItemListaServico(s);
    (void)XMLEstaAssinado(s);
    (void)ExtrairElementoDFe(s, "NFe", "ns");
    try {
      (void)ExtrairURI(s, "a");
      (void)ExtrairURI(s);
    } catch (const EFiscalDFeException&) {
    }
    double v = 0;
    int64_t e = 0;
    (void)TextoParaDouble(s, v);
    (void)TextoParaEscalado(s, 4, e);
    std::string b;
    (void)DecodificarBase64(s, b);
  }
}

}  // namespace
}  // namespace nfe
