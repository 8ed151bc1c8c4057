#include "packages/nfe/cancelamento_registrado.h"

#include <stdexcept>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/webservices/nfe_consulta.h"
#include "platform/core/ascii_text.h"
#include "platform/core/utf8_case.h"
#include "shared/xmlzip/xml_zip.h"

namespace packages::nfe {

namespace {

// The query's answer lists each event as an element of the answer, where the
// NF-e namespace is declared on the answer itself: stored alone, the event
// declares it on its own root (which leaves its signature's canonical form
// as it was).
std::string EventoCancelamentoComoDocumento(std::string elemento) {
  if (elemento.rfind("<?xml", 0) == 0) return elemento;
  const size_t fimTag = elemento.find('>');
  if (fimTag == std::string::npos) return {};
  if (elemento.substr(0, fimTag).find("xmlns=") == std::string::npos) {
    const size_t insere = elemento[fimTag - 1] == '/' ? fimTag - 1 : fimTag;
    elemento.insert(insere, std::string(" xmlns=\"") + ::nfe::kNamespaceNFe + "\"");
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + elemento;
}

}  // namespace

std::optional<CancelamentoRegistrado> CancelamentoDaConsulta(const ::nfe::TNFeConsulta& consulta) {
  std::optional<CancelamentoRegistrado> achado;
  for (const auto& e : consulta.procEventoNFe) {
    if (e.tpEvento != "110111") continue;
    if (e.cStat != 135 && e.cStat != 136 && e.cStat != 155) continue;
    if (platform::OnlyDigits(e.chNFe) != consulta.NFeChave() || platform::TrimSpace(e.nProt).empty()) continue;
    CancelamentoRegistrado c;
    c.xml = EventoCancelamentoComoDocumento(e.XML);
    if (c.xml.empty()) continue;
    c.protocolo = std::string(platform::TrimSpace(e.nProt));
    c.chave = consulta.NFeChave();
    c.registro = e.dhRegEvento;
    c.justificativa = e.RetEventoNFe.InfEvento.detEvento.xJust;
    c.cStat = e.cStat;
    c.xMotivo = e.xMotivo;
    achado = std::move(c);
  }
  return achado;
}

void GuardaCancelamentoNaNota(TdmNfe& dm, const CancelamentoRegistrado& c) {
  if (c.xml.empty()) throw std::runtime_error("Evento processado sem XML.");
  auto& linha = dm.cdsNotaFiscal;
  const size_t r = dm.NotaAtual();
  const platform::db::Value& nome = linha.Get(r, "NTFI_ARQUIVO_XML");
  const std::string arquivo =
      nome.IsNull() ? std::string() : std::string(platform::TrimSpace(platform::db::FormatValue(nome)));
  const std::string caminho =
      dm.GetTempDir() + (arquivo.size() >= 4 ? arquivo.substr(0, arquivo.size() - 4) : std::string()) +
      "_Cancelamento.xml";
  try {
    shared::WriteFileReplacing(caminho, c.xml);
    dm.LoadXML(arquivo, true);
  } catch (...) {
    TdmNfe::LimpaArquivo(caminho);
    throw;
  }
  linha.Set(r, "NTFI_NUM_PROTOCOLO_NFE_CANC", c.protocolo);
  linha.Set(r, "NTFI_CHAVE_ACESSO_NFE_CANC", c.chave);
  linha.Set(r, "NTFI_DTA_HORA_NFE_CANC",
            c.registro == 0 ? platform::db::Value() : platform::db::Value(platform::db::Timestamp{c.registro}));
  // The reason the event carried: without the blanks and line breaks around
  // it, accented letters upper-cased too (a mailbox reason is not cleaned).
  linha.Set(r, "NTFI_JUSTIFICATIVA_CANC", platform::ToUpperUtf8(platform::TrimSpace(c.justificativa)));
  linha.Set(r, "NTFI_SITUACAO_NFE", 4);
}

bool CancelamentoGuardado(const TdmNfe& dm) {
  const platform::db::Value& v = dm.cdsNotaFiscal.Get(dm.NotaAtual(), "NTFI_XML_CANCELAMENTO");
  return !v.IsNull() && !(v.GetKind() == platform::db::Value::Kind::kBinary && v.AsBinary().bytes.empty());
}

}  // namespace packages::nfe
