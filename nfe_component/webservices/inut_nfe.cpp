/*
 * Builds the request that voids a range of invoice numbers and reads the authority's answer to it.
 * GerarXML derives the Id from the request's fields, keeps it in ID and writes the message by
 * plain concatenation, unsigned. LerXml takes the answer text from XML and fills the record from
 * its infInut element. The two share no state.
 */
#include "nfe_component/webservices/inut_nfe.h"

#include <exception>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/util/xml_escape.h"
#include "nfe_component/webservices/leitura_retorno.h"
#include "nfe_component/xml/fiscal_xml_document.h"

namespace nfe {

using namespace retorno;

namespace {

// Pads on the left and does not cut: 7 at width 3 gives 007, while 1234 at width 3 stays 1234.
std::string Zeros(long long valor, int largura) {
  std::string texto = std::to_string(valor);
  if (static_cast<int>(texto.size()) < largura) texto.insert(0, static_cast<size_t>(largura) - texto.size(), '0');
  return texto;
}

}  // namespace

std::string TinutNFe::GerarXML() {
  const std::string digitos = SomenteNumeros(CNPJ);
  // For state 51 an 11-digit document is a CPF. The Id takes it with three zeros in front, filling
  // the 14 places of a CNPJ; the body carries it unpadded.
  const bool cpfMT = cUF == 51 && digitos.size() == 11;
  const std::string anoId = Zeros(ano, 4);
  ID = "ID" + Zeros(cUF, 2) + anoId.substr(anoId.size() - 2) + (cpfMT ? "000" + digitos : digitos) +
       Zeros(modelo, 2) + Zeros(serie, 3) + Zeros(nNFIni, 9) + Zeros(nNFFin, 9);
  // The member itself changes, 2024 to 24. A second call pads 24 to 0024 and takes the same last
  // two digits, so the Id stays the same.
  if (ano > 2000) ano -= 2000;
  const std::string tagDoc = cpfMT ? "CPF" : "CNPJ";
  return std::string("<inutNFe xmlns=\"") + kNamespaceNFe + "\" versao=\"" + Versao + "\"><infInut Id=\"" + ID +
         "\"><tpAmb>" + TpAmbToStr(tpAmb) + "</tpAmb><xServ>INUTILIZAR</xServ><cUF>" + std::to_string(cUF) +
         "</cUF><ano>" + std::to_string(ano) + "</ano><" + tagDoc + ">" + digitos + "</" + tagDoc + "><mod>" +
         std::to_string(modelo) + "</mod><serie>" + std::to_string(serie) + "</serie><nNFIni>" +
         std::to_string(nNFIni) + "</nNFIni><nNFFin>" + std::to_string(nNFFin) + "</nNFFin><xJust>" +
         EscaparTextoXml(xJust) + "</xJust></infInut></inutNFe>";
}

bool TRetInutNFe::LerXml() {
  // Nothing of an earlier answer survives a new read: a text without infInut
  // must not leave the last one's status and protocol standing for it.
  TRetInutNFe limpo;
  // The text travels through the blank record so that it survives the reset.
  limpo.XML = std::move(XML);
  *this = std::move(limpo);
  return LerDocumento(XML, false, [&](const TFiscalXmlNode* raiz) {
    const TFiscalXmlNode* ret = Filho(raiz, "retInutNFe");
    // In a wrapped answer infInut sits under retInutNFe; in a bare one the root is its parent.
    const TFiscalXmlNode* inf = Filho(ret != nullptr ? ret : raiz, "infInut");
    if (inf == nullptr) return false;
    versao = Atributo(raiz, "versao");
    Id = Atributo(inf, "Id");
    tpAmb = Ambiente(inf, "tpAmb");
    verAplic = Texto(inf, "verAplic");
    cStat = Inteiro32(inf, "cStat");
    xMotivo = Texto(inf, "xMotivo");
    cUF = Inteiro32(inf, "cUF");
    ano = Inteiro32(inf, "ano");
    CNPJ = Texto(inf, "CNPJ");
    if (CNPJ.empty()) CNPJ = Texto(inf, "CPF");
    modelo = Inteiro32(inf, "mod");
    serie = Inteiro32(inf, "serie");
    nNFIni = Inteiro32(inf, "nNFIni");
    nNFFin = Inteiro32(inf, "nNFFin");
    dhRecbto = DataHora(inf, "dhRecbto");
    nProt = Texto(inf, "nProt");
    xJust = Texto(inf, "xJust");
    return true;
  });
}

}  // namespace nfe
