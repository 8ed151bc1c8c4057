// The tag reader over NF-e text: the first byte picks the field kind and the
// occurrence to cut, the rest is the text. Groups are cut level by level along
// the paths a reader takes (items, taxes, payments), and every field of each
// group is read, so the fuzzer (with leitor.dict) gets past the first tag.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "nfe_component/xml/leitor.h"
#include "platform/core/error.h"

namespace {

struct Grupo {
  int nivel;
  const char* tag;
  const char* campos[6];
};

// Each group is cut inside the one before it of the level above.
constexpr Grupo kCaminho[] = {
    {1, "infNFe", {"versao", "Id", nullptr}},
    {2, "ide", {"cUF", "nNF", "dhEmi", "dEmi", "tpAmb", "NFref"}},
    {3, "NFref", {"refNFe", "refNF", "cUF", "AAMM", nullptr}},
    {2, "emit", {"CNPJ", "CPF", "xNome", "IE", "CRT", nullptr}},
    {3, "enderEmit", {"xLgr", "nro", "cMun", "UF", "CEP", "fone"}},
    {2, "dest", {"CNPJ", "CPF", "idEstrangeiro", "xNome", "indIEDest", nullptr}},
    {2, "det", {"infAdProd", nullptr}},
    {3, "prod", {"cProd", "cEAN", "qCom", "vUnCom", "vProd", "NCM"}},
    {4, "DI", {"nDI", "dDI", "xLocDesemb", nullptr}},
    {5, "adi", {"nAdicao", "nSeqAdic", "cFabricante", nullptr}},
    {4, "comb", {"cProdANP", "UFCons", "qTemp", nullptr}},
    {3, "imposto", {"vTotTrib", nullptr}},
    {4, "ICMS", {"orig", "CST", "CSOSN", "vBC", "pICMS", "vICMS"}},
    {4, "IPI", {"cEnq", "CST", "vIPI", nullptr}},
    {4, "PIS", {"CST", "vBC", "pPIS", "vPIS", nullptr}},
    {4, "COFINS", {"CST", "vBC", "pCOFINS", "vCOFINS", nullptr}},
    {2, "total", {nullptr}},
    {3, "ICMSTot", {"vBC", "vICMS", "vProd", "vNF", "vTotTrib", nullptr}},
    {2, "transp", {"modFrete", nullptr}},
    {3, "vol", {"qVol", "esp", "pesoL", "pesoB", nullptr}},
    {2, "cobr", {nullptr}},
    {3, "dup", {"nDup", "dVenc", "vDup", nullptr}},
    {2, "pag", {"vTroco", nullptr}},
    {3, "detPag", {"indPag", "tPag", "vPag", nullptr}},
    {4, "card", {"tpIntegra", "CNPJ", "tBand", "cAut", nullptr}},
    {2, "infAdic", {"infAdFisco", "infCpl", nullptr}},
    {1, "protNFe", {nullptr}},
    {2, "infProt", {"tpAmb", "chNFe", "dhRecbto", "nProt", "cStat", "xMotivo"}},
    {1, "Signature", {"DigestValue", "SignatureValue", "X509Certificate", nullptr}},
};

constexpr nfe::TpcnFormatoCampo kUltimoTipo = nfe::fcDataDDMMAAAA;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto tipo = static_cast<nfe::TpcnFormatoCampo>(data[0] % (kUltimoTipo + 1));
  const int ocorrencia = 1 + (data[0] >> 6);  // 1..4: later items and payments too
  nfe::TLeitor leitor;
  leitor.SetArquivo(std::string(reinterpret_cast<const char*>(data + 1), size - 1));

  for (const Grupo& grupo : kCaminho) {
    const int item = grupo.nivel == 2 ? ocorrencia : 1;
    if (leitor.ExtrairGrupo(grupo.nivel, grupo.tag, {}, item).empty()) continue;
    (void)leitor.LerAtributo("Id");
    (void)leitor.LerAtributo("versao");
    (void)leitor.LerAtributo("nItem", "det");
    (void)leitor.LerCNPJCPF();
    for (const char* campo : grupo.campos) {
      if (campo == nullptr) break;
      try {
        (void)leitor.LerCampo(tipo, campo).AsString();
        (void)leitor.LerCampo(nfe::fcTexto, campo, "/" + std::string(grupo.tag));
      } catch (const platform::Error&) {
        // A kind the field cannot hold: the documented refusal.
      }
    }
  }
  return 0;
}
