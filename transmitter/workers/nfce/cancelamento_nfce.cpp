// The cancellation pass: an authorised note whose sales order was cancelled
// afterwards is cancelled with a cancellation event.
#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/core/ascii_text.h"
#include "nfe_component/webservices/evento_nfe.h"
#include "nfe_component/webservices/web_services.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "platform/core/whole_file.h"
#include "transmitter/workers/nfce/envia_nfce.h"

namespace transmitter {

namespace {

constexpr char kCrLf[] = "\r\n";

std::string Aparar(std::string_view texto) { return std::string(platform::TrimSpace(texto)); }

// Characters, not bytes: the justification is UTF-8 here.
size_t Caracteres(std::string_view texto) {
  size_t n = 0;
  for (unsigned char c : texto) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

void GravarTexto(const std::filesystem::path& arquivo, const std::string& texto) {
  platform::ReplaceFileAtomically(arquivo, texto);
}

// What the shop can do about a cancellation that failed, by where it failed.
constexpr char kNaoPreparadoOQueFazer[] =
    "o cancelamento precisa do XML autorizado da nota guardado no banco de dados; sem ele não pode ser enviado "
    "daqui. Cancele a NFC-e no portal da SEFAZ do estado, dentro do prazo de cancelamento, ou guarde de novo o XML "
    "autorizado da nota.";
constexpr char kNaoEnviadoOQueFazer[] =
    "confira a conexão com a internet e o certificado em Configurações › 8.NF-e; o cancelamento é tentado de novo "
    "sozinho.";
constexpr char kRecusadoOQueFazer[] =
    "corrija o que a SEFAZ aponta; o cancelamento é tentado de novo sozinho. Se a SEFAZ não o aceitar, cancele a "
    "NFC-e no portal da SEFAZ do estado, dentro do prazo de cancelamento.";

}  // namespace

void TEnviaNFCE::EnviarCancelamentos() {
  LerHoraServidor();
  GravarLogNfce("#AtualizaNotasCanceladas#");
  const std::vector<NotaFila> fila = LerFila(
      "  PDFT_STATUS_ID = 4\n"
      "AND NOTAS_FISCAIS.NTFI_SITUACAO_NFE = 3\n"
      "AND NTFI_DTA_EMISSAO >= :INICIO\n"
      "AND NTFI_DTA_EMISSAO <= :FIM",
      true);
  std::vector<EsperaRecusas::Nota> naFila;
  for (const NotaFila& nota : fila) naFila.push_back({nota.id, nota.empresa});
  cancelamentos_.ManterSomente(naFila);
  for (const NotaFila& nota : fila) {
    // A cancellation that failed waits, as a refused note does, while the
    // note and its justification stay the same.
    if (!cancelamentos_.PodeEnviar({nota.id, nota.empresa}, DocumentoCancelamento(nota), Agora())) continue;
    AtualizaConfigFiscal(nota.empresa);
    CancelarNota(nota);
  }
  AtualizarAvisoCancelamentos();
}

void TEnviaNFCE::AtualizarAvisoCancelamentos() {
  std::string texto;
  if (const std::optional<EsperaRecusas::Falha> falha = cancelamentos_.UltimaFalha()) {
    const double dias = std::chrono::duration<double>(falha->proxima - Agora()).count() / 86400.0;
    texto = falha->aviso + "\nNova tentativa às " +
            platform::FormatDateTime("hh:nn", platform::Now() + std::max(dias, 0.0)) + ".";
    if (cancelamentos_.NotasRetidas() > 1) {
      const size_t outras = cancelamentos_.NotasRetidas() - 1;
      texto += "\nMais " + std::to_string(outras) +
               (outras == 1 ? " NFC-e também aguarda" : " NFC-e também aguardam") +
               " o cancelamento; os motivos estão no log de cada nota (módulo NF-e).";
    }
  }
  DefinirAvisoCancelamentos(std::move(texto));
}

void TEnviaNFCE::FalhaCancelamento(const NotaFila& nota, const std::string& motivo, const std::string& oQueFazer,
                                   const std::string& registro) {
  std::string linha;
  for (char c : motivo) {
    if (c != '\r') linha += c == '\n' ? ' ' : c;
  }
  const std::string aviso = "A venda da NFC-e " + std::to_string(nota.numero) +
                            " foi cancelada, mas a nota continua autorizada na SEFAZ: o cancelamento não foi feito.\n"
                            "Motivo: " + linha + "\nO que fazer: " + oQueFazer;
  // Told once: again only when the reason or the note changes.
  if (!cancelamentos_.Registrar({nota.id, nota.empresa}, nota.numero, DocumentoCancelamento(nota), motivo, true,
                                Agora(), aviso) ||
      registro.empty()) {
    return;
  }
  try {
    AdicionaLog(nota.id, nota.empresa, registro);
  } catch (const std::exception& e) {
    GravarLogNfce(std::string("#exception# - ") + e.what());
  }
}

void TEnviaNFCE::CancelarNota(const NotaFila& nota) {
  nfe::TFiscalNFe& nfe = *componente_;
  std::string caminho;
  bool naAutoridade = false;
  try {
    nfe.NotasFiscais().Clear();
    store_->UnLoadXML(nota.id, nota.empresa, caminho, false, Aparar(nota.arquivoXml));
    nfe.NotasFiscais().LoadFromFile(caminho, false);
    shared::NotaXmlStore::LimpaArquivo(caminho);
    const std::string arquivo = std::filesystem::path(caminho).filename().string();
    const std::string chave = nfe.NotasFiscais().Items(0).NumID();
    // An NF-e (model 55) of the order goes through the NF-e event service.
    const bool modelo55 = nfe.NotasFiscais().Items(0).NFe().ide.mod == 55;
    nfe.Configuracoes().Geral().SetModeloDF(modelo55 ? nfe::moNFe : nfe::moNFCe);

    const std::string justificativa =
        Caracteres(nota.justificativaCanc) > 20 ? nota.justificativaCanc : "ERRO DE PROCESSAMENTO";
    nfe.EventoNFe().Evento.clear();
    const int32_t lote = funcoes_.BuscaProximoNumeroLote(1);
    nfe::TInfEventoCollectionItem& item = nfe.EventoNFe().New();
    item.InfEvento.dhEvento = platform::Now();
    item.InfEvento.tpEvento = nfe::teCancelamento;
    item.InfEvento.detEvento.xJust = justificativa;
    naAutoridade = true;
    nfe.EnviarEvento(lote);
    nfe.Configuracoes().Geral().SetModeloDF(nfe::moNFCe);

    const nfe::TRetInfEvento& ret = item.RetInfEvento;
    const std::filesystem::path arquivoEvento = pastaTemp_ / shared::NotaXmlStore::NomeCancelamento(arquivo);
    if (ret.cStat == 128 || ret.cStat == 135 || ret.cStat == 155) {
      AdicionaLog(nota.id, nota.empresa,
                  "Nfe Cancelada." + std::string(kCrLf) + "Código: " + std::to_string(ret.cStat) + kCrLf +
                      "NumeroProtocolo: " + ret.nProt + kCrLf + "Motivo: " + ret.xMotivo);
      GravarTexto(arquivoEvento, ret.XML);
      CancelamentoGravado(nota, GravarCancelamento(nota, ret.nProt, justificativa, ret.chNFe.empty() ? chave : ret.chNFe,
                                                   ret.dhRegEvento, arquivo));
      return;
    }
    if (ret.cStat == 580 || ret.cStat == 573) {
      // The event is already there (580) or a duplicate (573): only the key
      // query tells whether the note is cancelled.
      nfe.Configuracoes().Geral().SetModeloDF(modelo55 ? nfe::moNFe : nfe::moNFCe);
      nfe.Consultar(chave);
      nfe.Configuracoes().Geral().SetModeloDF(nfe::moNFCe);
      const nfe::TNFeConsulta& consulta = nfe.WebServices().Consulta;
      if (nfe::TFiscalNFe::EhCancelada(consulta.cStat)) {
        std::string evento;
        for (const auto& e : consulta.procEventoNFe) {
          if (e.tpEvento == "110111") {
            GravarTexto(arquivoEvento, e.XML);
            evento = arquivo;
          }
        }
        CancelamentoGravado(nota,
                            GravarCancelamento(nota, consulta.Protocolo, justificativa, chave, consulta.DhRecbto, evento));
        return;
      }
      const std::string motivo = "SEFAZ: " + std::to_string(ret.cStat) + " - " + ret.xMotivo +
                                 "; a consulta da chave não informa a nota como cancelada (" +
                                 std::to_string(consulta.cStat) + " - " + consulta.xMotivo + ")";
      FalhaCancelamento(nota, motivo, kRecusadoOQueFazer,
                        "Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:" + std::string(kCrLf) +
                            "Código: " + std::to_string(ret.cStat) + kCrLf + "Motivo: " + ret.xMotivo + kCrLf +
                            "A consulta da chave não informa a nota como cancelada (" +
                            std::to_string(consulta.cStat) + " - " + consulta.xMotivo + "); a nota continua na fila.");
      return;
    }
    FalhaCancelamento(nota, "SEFAZ: " + std::to_string(ret.cStat) + " - " + ret.xMotivo, kRecusadoOQueFazer,
                      "Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:" + std::string(kCrLf) +
                          "Código: " + std::to_string(ret.cStat) + kCrLf + "Motivo: " + ret.xMotivo);
  } catch (const std::exception& e) {
    nfe.Configuracoes().Geral().SetModeloDF(nfe::moNFCe);
    shared::NotaXmlStore::LimpaArquivo(caminho);
    FalhaCancelamento(nota, e.what(), naAutoridade ? kNaoEnviadoOQueFazer : kNaoPreparadoOQueFazer,
                      "Nfe não pode ser cancelada" + std::string(kCrLf) + e.what());
  }
}

void TEnviaNFCE::CancelamentoGravado(const NotaFila& nota, bool gravado) {
  if (gravado) {
    cancelamentos_.Esquecer({nota.id, nota.empresa});
    return;
  }
  // Cancelled at the authority but not stored (the note log says why): the
  // next try asks the authority again and waits as any failure does.
  FalhaCancelamento(nota, "cancelada na SEFAZ, mas o cancelamento não pôde ser gravado no banco de dados",
                    "veja se há espaço em disco e se outro programa impede a gravação da nota; o cancelamento é "
                    "gravado na próxima tentativa.",
                    {});
}

bool TEnviaNFCE::GravarCancelamento(const NotaFila& nota, const std::string& protocolo,
                                    const std::string& justificativa, const std::string& chave,
                                    platform::TDateTime quando, const std::string& arquivoNota) {
  // arquivoNota names the note's file; its event file (beside it in the
  // private folder) goes into NTFI_XML_CANCELAMENTO. The event file is kept
  // aside until it is stored: the store removes its files also when it fails.
  const std::filesystem::path arquivoEvento =
      arquivoNota.empty() ? std::filesystem::path() : pastaTemp_ / shared::NotaXmlStore::NomeCancelamento(arquivoNota);
  std::filesystem::path reserva;
  if (!arquivoEvento.empty()) {
    const std::filesystem::path pasta = PastaExecucao() / "EventosNaoGravados";
    std::filesystem::create_directories(pasta);
    reserva = pasta / arquivoEvento.filename();
    std::filesystem::copy_file(arquivoEvento, reserva, std::filesystem::copy_options::overwrite_existing);
  }
  std::string erro;
  funcoes_.StartCommit();
  bool ok = true;
  if (!arquivoEvento.empty()) ok = store_->LoadXML(nota.id, nota.empresa, true, arquivoNota);
  if (!ok) erro = "XML do cancelamento não gravado";
  if (ok) {
    ok = funcoes_.ExecuteSQL(
        "UPDATE NOTAS_FISCAIS\n"
        "SET\n"
        "    NTFI_SITUACAO_NFE = :NTFI_SITUACAO_NFE,\n"
        "    NTFI_NUM_PROTOCOLO_NFE_CANC = :NTFI_NUM_PROTOCOLO_NFE_CANC,\n"
        "    NTFI_CHAVE_ACESSO_NFE_CANC = :NTFI_CHAVE_ACESSO_NFE_CANC,\n"
        "    NTFI_DTA_HORA_NFE_CANC = :NTFI_DTA_HORA_NFE_CANC,\n"
        "    NTFI_JUSTIFICATIVA_CANC = :NTFI_JUSTIFICATIVA_CANC\n"
        "WHERE (NTFI_ID = :NTFI_ID) AND (NTFI_EMPR_ID = :NTFI_EMPR_ID)",
        {{"NTFI_SITUACAO_NFE", kSituacaoCancelada},
         {"NTFI_NUM_PROTOCOLO_NFE_CANC", protocolo},
         {"NTFI_CHAVE_ACESSO_NFE_CANC", chave},
         {"NTFI_DTA_HORA_NFE_CANC", quando == 0 ? platform::db::Value() : platform::db::Value(platform::db::Timestamp{quando})},
         {"NTFI_JUSTIFICATIVA_CANC", justificativa},
         {"NTFI_ID", nota.id},
         {"NTFI_EMPR_ID", nota.empresa}},
        erro);
  }
  if (!ok || !funcoes_.Commit()) {
    funcoes_.Rollback();
    shared::NotaXmlStore::LimpaArquivo(arquivoEvento);
    AdicionaLog(nota.id, nota.empresa,
                "Nfe cancelada na SEFAZ, mas o cancelamento não pôde ser gravado" + std::string(kCrLf) + erro +
                    (reserva.empty() ? std::string() : kCrLf + std::string("Evento guardado em ") + reserva.string()));
    return false;
  }
  if (!reserva.empty()) shared::NotaXmlStore::LimpaArquivo(reserva);
  ContarSucesso("NFCE_SEFAZ_SUCESSO_CANCELADOS", "#sucesso_envio_cancelamento:", "NFCE_SEFAZ_AGUARDANDO_CANCELADOS",
                "#LogAguardandoCancelamento#", nota.numero);
  return true;
}

}  // namespace transmitter
