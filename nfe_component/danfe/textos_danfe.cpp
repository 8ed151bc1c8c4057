/*
 * Derives the texts and the contingency bar code digits that printouts take from a note. Free
 * texts have their line breaks unified and are trimmed, and further lines are joined on through
 * Acrescentar, which keeps blank lines from appearing between the parts. The contingency digits
 * are built field by field at fixed widths, and the check digit is computed last over all the
 * others.
 */
#include "nfe_component/danfe/textos_danfe.h"

#include <algorithm>

#include "nfe_component/codes/conversao_nfe.h"
#include "nfe_component/danfe/formatacao_danfe.h"
#include "nfe_component/util/numero.h"
#include "nfe_component/util/texto.h"

namespace nfe {

namespace {

// Texts saved by Windows programs break lines with CR LF.
std::string LinhasUnix(std::string texto) {
  // CR LF must go first; replacing the single CR first would turn each pair into two line breaks.
  SubstituirTodos(texto, "\r\n", "\n");
  SubstituirTodos(texto, "\r", "\n");
  return Trim(texto);
}

void Acrescentar(std::string& texto, const std::string& linha) {
  // An empty part adds nothing, not even a separator, so callers need not test optional texts.
  if (linha.empty()) return;
  if (!texto.empty()) texto += '\n';
  texto += linha;
}

// Mod-11 digit with weights 2..9 from the right; 0 for remainders 0 and 1.
int DigitoModulo11(const std::string& digitos) {
  int soma = 0;
  int peso = 2;
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
    // For "12" the sum is 2*2 + 1*3 = 7, which gives the digit 11 - 7 = 4.
    soma += (*it - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

}  // namespace

std::string CodigoProduto(const TProd& prod, const OpcoesDanfe& opcoes) {
  const std::string ean = Trim(prod.cEAN);
  if (opcoes.ImprimeCodigoEan && !ean.empty() && ean != "SEM GTIN") return ean;
  return Trim(prod.cProd);
}

std::string DescricaoItem(const TDetCollectionItem& item) {
  std::string texto = Trim(item.prod.xProd);
  Acrescentar(texto, LinhasUnix(item.infAdProd));
  return texto;
}

std::string OrigemCST(const TICMS& icms) {
  const std::string origem = OrigToStr(icms.orig);
  // CSOSN takes precedence when both codes are filled in.
  if (icms.CSOSN != csosnVazio) return origem + CSOSNIcmsToStr(icms.CSOSN);
  return origem + CSTICMSToStr(icms.CST);
}

std::string InformacoesComplementares(const TNFe& nfe) {
  const TInfAdic& adic = nfe.infAdic;
  std::string texto = LinhasUnix(adic.infCpl);
  for (const TobsContCollectionItem& obs : adic.obsCont) {
    Acrescentar(texto, Trim(obs.xCampo) + ": " + Trim(obs.xTexto));
  }
  for (const TprocRefCollectionItem& proc : adic.procRef) {
    Acrescentar(texto, "PROCESSO OU ATO CONCESSÓRIO Nº: " + Trim(proc.nProc) +
                           " - ORIGEM: " + IndProcToDescricao(proc.indProc));
  }
  // Without an entry time the line is left out, and the reason with it.
  if (nfe.ide.tpEmis != teNormal && nfe.ide.dhCont != 0) {
    std::string entrada = "Contingência desde " + FormatarDataHora(nfe.ide.dhCont);
    if (!Trim(nfe.ide.xJust).empty()) entrada += ": " + Trim(nfe.ide.xJust);
    Acrescentar(texto, entrada);
  }
  return texto;
}

std::string InformacoesFisco(const TNFe& nfe) {
  std::string texto = LinhasUnix(nfe.infAdic.infAdFisco);
  for (const TobsFiscoCollectionItem& obs : nfe.infAdic.obsFisco) {
    Acrescentar(texto, Trim(obs.xCampo) + ": " + Trim(obs.xTexto));
  }
  return texto;
}

std::string DadosNFeContingencia(const TNFe& nfe) {
  if (nfe.ide.tpEmis != teContingencia && nfe.ide.tpEmis != teFSDA) return "";
  const TICMSTot& t = nfe.total.ICMSTot;
  std::string documento = SomenteNumeros(nfe.dest.CNPJCPF);
  // Fills with zeros on the left, or keeps the first 14 digits. The min keeps the unsigned
  // subtraction from wrapping on a longer text; a recipient without a document gives fourteen
  // zeros.
  documento = std::string(14 - std::min<size_t>(14, documento.size()), '0') + documento.substr(0, 14);
  // Rescales the stored amount to two places, so 1234.56 becomes the integer 123456.
  const int64_t centavos = ArredondarEscalado(t.vNF.Raw(), kEscalaMoeda, 2);
  // A reader finds the fields by position, so each is padded to its width. A negative total counts
  // as zero and a missing emission date gives day "00".
  std::string dados = PreencherZeros(UFToCodigoUF(Trim(nfe.dest.enderDest.UF)), 2) +
                      TpEmisToStr(nfe.ide.tpEmis) +
                      documento + PreencherZeros(centavos < 0 ? 0 : centavos, 14) +
                      (t.vICMS.IsPositive() ? "1" : "2") + (t.vST.IsPositive() ? "1" : "2") +
                      PreencherZeros(nfe.ide.dhEmi == 0 ? 0 : platform::DecodeDateTime(nfe.ide.dhEmi).day, 2);
  return dados + static_cast<char>('0' + DigitoModulo11(dados));
}

}  // namespace nfe
