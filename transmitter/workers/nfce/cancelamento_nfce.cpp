// The cancellation pass: an authorised note whose sales order was cancelled
// afterwards is cancelled with a cancellation event.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/webservices/evento_nfe.h"
#include "nfe_component/webservices/ret_evento_nfe.h"
#include "nfe_component/webservices/web_services.h"
#include "platform/core/ascii_text.h"
#include "platform/core/link_free_remove.h"
#include "platform/core/paths.h"
#include "platform/core/plain_name.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/xmlzip/xml_zip.h"
#include "transmitter/workers/arquivo_execucao.h"
#include "transmitter/workers/nfce/envia_nfce.h"
#include "transmitter/workers/nfce/evento_guardado.h"
#include "transmitter/workers/nfce/filas_nfce.h"

namespace transmitter {

namespace {

// How often the notes that left the window still owing their cancellation
// are looked for: the search has no index to bound it.
constexpr std::chrono::minutes kBuscaVencidos{15};
// How many of them are named and checked again between searches.
constexpr size_t kVencidosListados = 20;
// Far above any event document.
constexpr size_t kMaiorEvento = 1024 * 1024;

// Characters, not bytes: the justification is UTF-8 here.
size_t Caracteres(std::string_view texto) {
  size_t n = 0;
  for (unsigned char c : texto) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

// The first `n` characters of a UTF-8 text, never splitting a letter.
std::string PrimeirosCaracteres(std::string_view texto, size_t n) {
  size_t fim = 0;
  for (size_t contados = 0; fim < texto.size() && contados < n; ++contados) {
    ++fim;
    while (fim < texto.size() && (static_cast<unsigned char>(texto[fim]) & 0xC0) == 0x80) ++fim;
  }
  return std::string(texto.substr(0, fim));
}

// The most characters the cancellation event takes for its justification.
constexpr size_t kMaiorJustificativa = 255;

// What the shop can do about a cancellation that failed, by where it failed.
constexpr char kNaoPreparadoOQueFazer[] =
    "o cancelamento precisa do XML autorizado da nota guardado no banco de dados; sem ele não pode ser enviado "
    "daqui. Cancele a NFC-e no portal da SEFAZ do estado, dentro do prazo de cancelamento, ou guarde de novo o XML "
    "autorizado da nota.";
constexpr char kNaoEnviadoOQueFazer[] =
    "confira a conexão com a internet e o certificado em Configurações › 8.NF-e; o cancelamento é tentado de novo "
    "sozinho.";
constexpr char kConfiguracaoOQueFazer[] =
    "confira as configurações da NF-e da empresa em Configurações › 8.NF-e; o cancelamento é tentado de novo "
    "sozinho.";
constexpr char kSemRespostaOQueFazer[] =
    "a SEFAZ não respondeu, e a consulta da chave não mostra a nota cancelada; o cancelamento é tentado de novo "
    "sozinho. Se a falta de resposta continuar, confira a conexão com a internet.";
constexpr char kSemResultadoOQueFazer[] =
    "nada: o cancelamento é tentado de novo sozinho, e uma nota que a SEFAZ já cancelou é gravada como cancelada. "
    "Se a SEFAZ continuar sem o resultado, cancele a NFC-e no portal da SEFAZ do estado, dentro do prazo de "
    "cancelamento.";
constexpr char kRecusadoOQueFazer[] =
    "corrija o que a SEFAZ aponta; o cancelamento é tentado de novo sozinho. Se a SEFAZ não o aceitar, cancele a "
    "NFC-e no portal da SEFAZ do estado, dentro do prazo de cancelamento.";

}  // namespace

void TEnviaNFCE::EnviarCancelamentos() {
  IniciarPassagem();
  LerHoraServidor();
  GravarLogNfce("#AtualizaNotasCanceladas#");
  const std::vector<NotaFila> fila = LerFila(kFilaCancelamento, true, cancelamentos_.NotasRetidas() > 0);
  std::vector<EsperaRecusas::Nota> naFila;
  for (const NotaFila& nota : fila) naFila.push_back({nota.id, nota.empresa});
  const size_t retidas = cancelamentos_.NotasRetidas();
  cancelamentos_.ManterSomente(naFila);
  // A copy set aside is told while its note still waits for its cancellation.
  std::erase_if(eventosRecusados_, [&](const auto& par) {
    return std::find(naFila.begin(), naFila.end(), par.first) == naFila.end();
  });
  // A note held back that left the queue may have left the window still
  // owing its cancellation: the search says so now, not at its next time.
  if (cancelamentos_.NotasRetidas() < retidas) proximaBuscaVencidos_.reset();
  for (const NotaFila& nota : fila) {
    if (PassagemEncerrada()) break;
    // A cancellation that failed waits, as a refused note does, while the
    // note and its justification stay the same.
    if (cancelamentos_.NotasRetidas() > 0 &&
        !cancelamentos_.PodeEnviar({nota.id, nota.empresa}, DocumentoCancelamento(nota), Agora())) {
      continue;
    }
    // One company whose settings cannot be applied holds back neither the
    // other companies' notes nor the rest of the pass: its note stays queued
    // and says why.
    try {
      AtualizaConfigFiscal(nota.empresa);
    } catch (const std::exception& e) {
      const std::string mensagem = "Configuração da NF-e da empresa " + std::to_string(nota.empresa) +
                                   " não aplicada: " + e.what();
      try {
        GravarLogNfce(mensagem);
      } catch (const std::exception&) {
        // A log that cannot be written costs no other note its turn.
      }
      FalhaCancelamento(nota, mensagem, kConfiguracaoOQueFazer,
                        "Nfe não pode ser cancelada" + std::string(kCrLf) + mensagem, false);
      continue;
    }
    CancelarNota(nota);
  }
  AtualizarCancelamentosVencidos();
  AtualizarAvisoCancelamentos();
}

void TEnviaNFCE::AtualizarAvisoCancelamentos() {
  std::string texto = cancelamentos_.AvisoComTentativa(Agora(), platform::Now(), "o cancelamento");
  for (const auto& [nota, parte] : eventosRecusados_) texto += (texto.empty() ? "" : "\n") + parte;
  if (!vencidos_.empty()) {
    const CancelamentoVencido& v = vencidos_.front();
    texto += std::string(texto.empty() ? "" : "\n") + "A venda da NFC-e " + std::to_string(v.numero) +
             " foi cancelada, mas a nota continua autorizada na SEFAZ, e passou o prazo em que o uplinker a cancela "
             "(um dia da emissão, em " +
             platform::FormatDateTime("dd/mm/yyyy hh:nn", v.emissao) +
             ").\nO que fazer: cancele a NFC-e no portal da SEFAZ do estado, ou como a SEFAZ permitir fora do "
             "prazo; depois consulte a nota no módulo NF-e, que a marca como cancelada.";
    if (vencidos_.size() > 1) {
      const size_t outras = vencidos_.size() - 1;
      texto += "\nMais " + std::to_string(outras) +
               (outras == 1 ? " NFC-e de venda cancelada continua autorizada"
                            : " NFC-e de vendas canceladas continuam autorizadas") +
               " fora desse prazo; \"uplinker --resumo\" lista todas.";
    }
  }
  DefinirAvisoCancelamentos(std::move(texto));
}

void TEnviaNFCE::AtualizarCancelamentosVencidos() {
  const EsperaRecusas::Relogio::time_point agora = Agora();
  if (!proximaBuscaVencidos_ || agora >= *proximaBuscaVencidos_) {
    proximaBuscaVencidos_ = agora + kBuscaVencidos;
    GravarLogNfce("#AtualizaNotasCanceladasVencidas#");
    // The newest first: they are the ones the authority may still let the
    // shop cancel.
    std::vector<NotaFila> achadas;
    {
      platform::db::Transaction t(conexao_, platform::db::TransactionOptions{.readOnly = true});
      platform::db::Statement s(t, "SELECT FIRST " + std::to_string(kVencidosListados + 1) +
                                       " NTFI_ID, NTFI_EMPR_ID, NTFI_NUMERO_NOTA, NTFI_DTA_EMISSAO, NTFI_ARQUIVO_XML,\n"
                                       "       NTFI_CHAVE_ACESSO_NFE, NTFI_JUSTIFICATIVA_CANC\n"
                                       "FROM NOTAS_FISCAIS\n"
                                       "INNER JOIN PEDIDO_FAT ON (PDFT_ID = NTFI_PEDIDO AND PDFT_EMPR_ID = "
                                       "NTFI_PEDIDO_EMPRESA)\n"
                                       "WHERE PDFT_STATUS_ID = 4\n"
                                       "AND NOTAS_FISCAIS.NTFI_SITUACAO_NFE = 3\n"
                                       "AND NTFI_DTA_EMISSAO < :INICIO\n"
                                       "ORDER BY NTFI_DTA_EMISSAO DESC");
      s.Set("INICIO", platform::db::Timestamp{horaServidor_ - 1.0});
      s.Execute();
      while (s.Fetch()) {
        NotaFila n;
        n.id = s.GetInt(0).value_or(0);
        n.empresa = s.GetInt(1).value_or(0);
        n.numero = s.GetInt(2).value_or(0);
        n.emissao = s.GetDateTime(3).value_or(0);
        n.arquivoXml = s.GetText(4).value_or("");
        n.chave = s.GetText(5).value_or("");
        n.justificativaCanc = s.GetText(6).value_or("");
        achadas.push_back(std::move(n));
      }
      t.Commit();
    }
    vencidos_.clear();
    for (const NotaFila& nota : achadas) {
      // Cancelled at the authority already, its store refused before: the
      // event kept aside is stored now.
      std::string protocolo, erro;
      if (const std::optional<bool> gravado = GravarCancelamentoReservado(nota, protocolo, erro)) {
        if (*gravado) continue;
        GravarLogNfce("#evento_guardado# - NFC-e " + std::to_string(nota.numero) + " cancelada na SEFAZ (protocolo " +
                      protocolo + "), mas não gravada: " + erro);
      }
      if (vencidos_.size() < kVencidosListados) vencidos_.push_back({nota.id, nota.empresa, nota.numero, nota.emissao});
    }
    return;
  }
  // Between searches only the notes named are read again: a row that
  // changed (cancelled from the NF-e module) leaves the words at once.
  std::erase_if(vencidos_, [this](const CancelamentoVencido& v) {
    platform::db::Transaction t(conexao_, platform::db::TransactionOptions{.readOnly = true});
    platform::db::Statement s(
        t,
        "SELECT 1 FROM NOTAS_FISCAIS\n"
        "INNER JOIN PEDIDO_FAT ON (PDFT_ID = NTFI_PEDIDO AND PDFT_EMPR_ID = NTFI_PEDIDO_EMPRESA)\n"
        "WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR AND PDFT_STATUS_ID = 4\n"
        "AND NOTAS_FISCAIS.NTFI_SITUACAO_NFE = 3");
    s.Set("ID", v.id);
    s.Set("EMPR", v.empresa);
    s.Execute();
    const bool continua = s.Fetch();
    s.CloseCursor();
    t.Commit();
    return !continua;
  });
}

void TEnviaNFCE::FalhaCancelamento(const NotaFila& nota, const std::string& motivo, const std::string& oQueFazer,
                                   const std::string& registro, bool recusada, std::string aviso) {
  if (SemPosse()) return;
  if (aviso.empty()) {
    aviso = "A venda da NFC-e " + std::to_string(nota.numero) +
            " foi cancelada, mas a nota continua autorizada na SEFAZ: o cancelamento não foi feito.\nMotivo: " +
            platform::OnOneLine(motivo) + "\nO que fazer: " + oQueFazer;
  }
  // Told once: again only when the reason or the note changes.
  if (!cancelamentos_.Registrar({nota.id, nota.empresa}, nota.numero, DocumentoCancelamento(nota), motivo, recusada,
                                Agora(), std::move(aviso)) ||
      registro.empty()) {
    return;
  }
  try {
    AdicionaLog(nota.id, nota.empresa, registro);
  } catch (const std::exception& e) {
    GravarLogNfce(std::string("#exception# - ") + e.what());
  }
}

void TEnviaNFCE::CancelarNota(const NotaFila& fila) {
  // The authority registered this cancellation already and its store
  // failed: it is stored from the event kept aside, never sent again.
  {
    std::string protocolo, erro;
    if (const std::optional<bool> gravado = GravarCancelamentoReservado(fila, protocolo, erro)) {
      CancelamentoGravado(fila, *gravado, protocolo, erro);
      return;
    }
  }
  // The row may rename the note's file after its key as it is read.
  NotaFila nota = fila;
  nfe::TFiscalNFe& nfe = *componente_;
  std::string caminho;
  std::string chave;
  bool modelo55 = false;
  bool carregada = false;
  // Blanks and line breaks at the ends never reach the event (the XML
  // drops them), so they neither count nor are stored as sent; a longer
  // text than the event takes is cut, or the authority would never get it.
  const std::string digitada(platform::TrimControls(
      PrimeirosCaracteres(platform::TrimControls(nota.justificativaCanc), kMaiorJustificativa)));
  const std::string justificativa = Caracteres(digitada) > 20 ? digitada : "ERRO DE PROCESSAMENTO";
  const uint64_t antes = Postagens();
  // The key query settles an event whose answer is unknown: true when it
  // says the note is cancelled (the cancellation is then stored); otherwise
  // `situacao` says what it answered.
  const auto canceladaNaConsulta = [&](std::string& situacao) {
    nfe.Configuracoes().Geral().SetModeloDF(modelo55 ? nfe::moNFe : nfe::moNFCe);
    try {
      nfe.Consultar(chave);
    } catch (const std::exception& e) {
      nfe.Configuracoes().Geral().SetModeloDF(nfe::moNFCe);
      situacao = e.what();
      return false;
    }
    nfe.Configuracoes().Geral().SetModeloDF(nfe::moNFCe);
    const nfe::TNFeConsulta& consulta = nfe.WebServices().Consulta;
    if (!nfe::TFiscalNFe::EhCancelada(consulta.cStat)) {
      situacao = std::to_string(consulta.cStat) + " - " + consulta.xMotivo;
      return false;
    }
    std::string evento;
    for (const auto& e : consulta.procEventoNFe) {
      if (e.tpEvento == "110111") evento = e.XML;
    }
    std::string erro;
    const bool gravado =
        GravarCancelamento(nota, consulta.Protocolo, justificativa, chave, consulta.DhRecbto, evento, erro);
    CancelamentoGravado(nota, gravado, consulta.Protocolo, erro);
    return true;
  };
  try {
    nfe.NotasFiscais().Clear();
    store_->UnLoadXML(nota.id, nota.empresa, caminho, false, platform::TrimSpaceCopy(nota.arquivoXml));
    nfe.NotasFiscais().LoadFromFile(caminho, false);
    shared::NotaXmlStore::LimpaArquivo(caminho);
    nota.arquivoXml = std::filesystem::path(caminho).filename().string();
    carregada = true;
    chave = nfe.NotasFiscais().Items(0).NumID();
    // An NF-e (model 55) of the order goes through the NF-e event service.
    modelo55 = nfe.NotasFiscais().Items(0).NFe().ide.mod == 55;
    nfe.Configuracoes().Geral().SetModeloDF(modelo55 ? nfe::moNFe : nfe::moNFCe);

    nfe.EventoNFe().Evento.clear();
    const int32_t lote = funcoes_.BuscaProximoNumeroLote(1);
    nfe::TInfEventoCollectionItem& item = nfe.EventoNFe().New();
    item.InfEvento.dhEvento = platform::Now();
    item.InfEvento.tpEvento = nfe::teCancelamento;
    item.InfEvento.detEvento.xJust = justificativa;
    nfe.EnviarEvento(lote);
    nfe.Configuracoes().Geral().SetModeloDF(nfe::moNFCe);

    const nfe::TRetInfEvento& ret = item.RetInfEvento;
    if (ret.cStat == 0) {
      // The batch was processed but its answer holds no result for this
      // note's event: nothing says it was cancelled. The next try is told
      // "duplicate" if it was, and the key query then settles it.
      const nfe::TNFeEnvEvento& lote = nfe.WebServices().EnvEvento;
      FalhaCancelamento(nota,
                        "SEFAZ: " + std::to_string(lote.cStat) + " - " + lote.xMotivo +
                            ", sem o resultado do cancelamento desta nota",
                        kSemResultadoOQueFazer,
                        "Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:" + std::string(kCrLf) +
                            "Código: " + std::to_string(lote.cStat) + kCrLf + "Motivo: " + lote.xMotivo + kCrLf +
                            "A resposta da SEFAZ não traz o resultado do cancelamento desta nota; a nota continua na "
                            "fila.");
      return;
    }
    if (ret.cStat == 128 || ret.cStat == 135 || ret.cStat == 155) {
      // Cancelled at the authority: nothing from here on may keep it from
      // its store, a note log that cannot be written included.
      try {
        AdicionaLog(nota.id, nota.empresa,
                    "Nfe Cancelada." + std::string(kCrLf) + "Código: " + std::to_string(ret.cStat) + kCrLf +
                        "NumeroProtocolo: " + ret.nProt + kCrLf + "Motivo: " + ret.xMotivo);
      } catch (const std::exception& e) {
        RegistrarExcecao(e.what());
      }
      std::string erro;
      const bool gravado = GravarCancelamento(nota, ret.nProt, justificativa, ret.chNFe.empty() ? chave : ret.chNFe,
                                              ret.dhRegEvento, ret.XML, erro);
      CancelamentoGravado(nota, gravado, ret.nProt, erro);
      return;
    }
    if (ret.cStat == 580 || ret.cStat == 573) {
      // The event is already there (580) or a duplicate (573): only the key
      // query tells whether the note is cancelled.
      std::string situacao;
      if (canceladaNaConsulta(situacao)) return;
      const std::string motivo = "SEFAZ: " + std::to_string(ret.cStat) + " - " + ret.xMotivo +
                                 "; a consulta da chave não informa a nota como cancelada (" + situacao + ")";
      FalhaCancelamento(nota, motivo, kRecusadoOQueFazer,
                        "Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:" + std::string(kCrLf) +
                            "Código: " + std::to_string(ret.cStat) + kCrLf + "Motivo: " + ret.xMotivo + kCrLf +
                            "A consulta da chave não informa a nota como cancelada (" + situacao +
                            "); a nota continua na fila.");
      return;
    }
    FalhaCancelamento(nota, "SEFAZ: " + std::to_string(ret.cStat) + " - " + ret.xMotivo, kRecusadoOQueFazer,
                      "Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:" + std::string(kCrLf) +
                          "Código: " + std::to_string(ret.cStat) + kCrLf + "Motivo: " + ret.xMotivo);
  } catch (const std::exception& e) {
    nfe.Configuracoes().Geral().SetModeloDF(nfe::moNFCe);
    shared::NotaXmlStore::LimpaArquivo(caminho);
    const std::string mensagem = e.what();
    const std::string registro = "Nfe não pode ser cancelada" + std::string(kCrLf) + mensagem;
    // Where the call stopped decides what follows: a request that never left
    // is tried at the next cycle, one the authority may hold goes to the key
    // query first, and one the authority answered waits out the back-off.
    switch (AlcanceDaFalha(antes)) {
      case Alcance::kNaoSaiu:
        FalhaCancelamento(nota, mensagem, carregada ? kNaoEnviadoOQueFazer : kNaoPreparadoOQueFazer, registro, false);
        break;
      case Alcance::kSemResposta: {
        std::string situacao;
        if (canceladaNaConsulta(situacao)) return;
        FalhaCancelamento(nota, mensagem, kSemRespostaOQueFazer,
                          registro + kCrLf + "A consulta da chave não informa a nota como cancelada (" + situacao +
                              "); o cancelamento é tentado de novo.");
        break;
      }
      case Alcance::kRespondida:
        FalhaCancelamento(nota, mensagem, kRecusadoOQueFazer, registro);
        break;
    }
  }
}

void TEnviaNFCE::CancelamentoGravado(const NotaFila& nota, bool gravado, const std::string& protocolo,
                                     const std::string& erro) {
  if (gravado) {
    cancelamentos_.Esquecer({nota.id, nota.empresa});
    return;
  }
  // Cancelled at the authority but not stored: the event kept aside is
  // stored at the next try, without going to the authority again; without
  // it the next try asks the authority, whose key query settles it.
  std::error_code ec;
  const bool reservado = !ReservaCancelamento(nota).empty() && std::filesystem::exists(ReservaCancelamento(nota), ec);
  const std::string numero = std::to_string(nota.numero);
  const std::string aviso =
      "A NFC-e " + numero + " foi cancelada na SEFAZ, mas não gravada no banco de dados (protocolo " + protocolo +
      "): " + platform::OnOneLine(erro) +
      "\nO que fazer: veja se há espaço em disco e se outro programa ou um gatilho do banco impede a gravação da "
      "nota; " +
      (reservado ? "o cancelamento fica guardado em \"" + ReservaCancelamento(nota).string() +
                       "\" e é gravado na próxima tentativa, sem ir de novo à SEFAZ."
                 : std::string("o cancelamento é gravado na próxima tentativa."));
  FalhaCancelamento(
      nota, "cancelada na SEFAZ, mas não gravada: " + erro, {},
      "Nfe cancelada na SEFAZ, mas o cancelamento não pôde ser gravado" + std::string(kCrLf) + erro +
          (reservado ? kCrLf + std::string("Evento guardado em ") + ReservaCancelamento(nota).string() : std::string()),
      true, aviso);
}

std::filesystem::path TEnviaNFCE::ReservaCancelamento(const NotaFila& nota) const {
  const std::string nome = platform::TrimSpaceCopy(nota.arquivoXml);
  // Only a plain file name names a file of the folder.
  if (nome.size() < 5 || !platform::IsPlainFileName(nome)) return {};
  return PastaExecucao() / "EventosNaoGravados" / shared::NotaXmlStore::NomeCancelamento(nome);
}

void TEnviaNFCE::PorDeLadoEvento(const NotaFila& nota, const std::filesystem::path& reserva, const std::string& motivo) {
  GravarLogNfce("#evento_guardado# - \"" + reserva.string() + "\" " + motivo);
  std::filesystem::path destino;
  std::string erro;
  bool posto = false;
  for (int n = 1; n <= 100 && !posto; ++n) {
    const std::string nome =
        reserva.filename().string() + ".recusado" + (n == 1 ? std::string() : "-" + std::to_string(n));
    posto = platform::RenomearNaPastaSemLinks(reserva, nome, &erro);
    if (posto) destino = reserva.parent_path() / nome;
    if (!posto && errno != EEXIST) break;
  }
  const std::string onde = posto ? "Ficou em \"" + destino.string() + "\", sem ser usado."
                                 : "Não pôde ser posto de lado (" + platform::OnOneLine(erro) + ").";
  GravarLogNfce("#evento_guardado# - " + onde);
  const std::string texto = "O arquivo de cancelamento guardado \"" + reserva.string() + "\" " +
                            platform::OnOneLine(motivo) + ". " + onde +
                            "\nO que fazer: nada, se a nota é cancelada pela SEFAZ como de costume; o arquivo pode "
                            "ser apagado.";
  eventosRecusados_[{nota.id, nota.empresa}] = texto;
}

std::optional<bool> TEnviaNFCE::GravarCancelamentoReservado(const NotaFila& nota, std::string& protocolo,
                                                            std::string& erro) {
  const std::filesystem::path reserva = ReservaCancelamento(nota);
  if (reserva.empty()) return std::nullopt;
  std::string motivo;
  const std::optional<std::string> bytes = LerArquivoDeExecucao(reserva, kMaiorEvento, motivo);
  if (!bytes) {
    std::error_code ec;
    // Something stands under the copy's name that cannot be read: set aside.
    // No copy at all (its folder missing or in another thing's place) is no
    // copy to set aside.
    if (!motivo.empty() && std::filesystem::exists(std::filesystem::symlink_status(reserva, ec))) {
      PorDeLadoEvento(nota, reserva, "não foi lido: " + motivo);
    } else if (!motivo.empty()) {
      GravarLogNfce("#evento_guardado# - \"" + reserva.string() + "\" não foi lido: " + motivo);
    }
    return std::nullopt;
  }
  const std::optional<EventoGuardado> guardado = LerEventoGuardado(*bytes);
  if (!guardado) {
    PorDeLadoEvento(nota, reserva, "não foi aplicado: não é um evento guardado por este programa");
    return std::nullopt;
  }
  // A copy another database left: whatever it says, it is not of this one.
  std::optional<std::string> banco;
  try {
    banco = IdentidadeBanco();
  } catch (const std::exception& e) {
    GravarLogNfce("#evento_guardado# - identidade do banco de dados não lida: " + std::string(e.what()));
    return std::nullopt;
  }
  if (!guardado->banco.empty() && guardado->banco != banco.value_or("")) {
    PorDeLadoEvento(nota, reserva, "não foi aplicado: é de outro banco de dados (" + guardado->banco + "; este é " +
                                 banco.value_or("um banco sem identidade") + ")");
    return std::nullopt;
  }
  // Only the cancellation of this very note, registered by the authority.
  nfe::TRetEventoNFe lido;
  lido.XML = guardado->xml;
  const std::string chave = platform::OnlyDigits(
      nota.chave.empty() ? std::filesystem::path(platform::TrimSpaceCopy(nota.arquivoXml)).stem().string() : nota.chave);
  if (!lido.LerXml() || lido.retEvento.empty() || lido.retEvento.front().tpEvento != nfe::teCancelamento ||
      (lido.retEvento.front().cStat != 135 && lido.retEvento.front().cStat != 155) ||
      platform::OnlyDigits(lido.retEvento.front().chNFe) != chave) {
    PorDeLadoEvento(nota, reserva, "não foi aplicado: não é o cancelamento registrado desta nota");
    return std::nullopt;
  }
  const nfe::TRetInfEvento& ret = lido.retEvento.front();
  // A file says nothing the authority has not said: only the key query
  // tells the note is cancelled, and whose protocol that is.
  nfe::TFiscalNFe& nfe = *componente_;
  std::string situacao;
  bool consultada = false;
  try {
    AtualizaConfigFiscal(nota.empresa);
    nfe.Configuracoes().Geral().SetModeloDF(chave.size() == 44 && chave.substr(20, 2) == "55" ? nfe::moNFe
                                                                                               : nfe::moNFCe);
    nfe.Consultar(chave);
    consultada = true;
  } catch (const std::exception& e) {
    situacao = e.what();
  }
  nfe.Configuracoes().Geral().SetModeloDF(nfe::moNFCe);
  if (!consultada) {
    // Asked again at the next try; meanwhile the cancellation goes its way.
    GravarLogNfce("#evento_guardado# - \"" + reserva.string() +
                  "\" espera a consulta da chave, que não respondeu: " + platform::OnOneLine(situacao));
    return std::nullopt;
  }
  const nfe::TNFeConsulta& consulta = nfe.WebServices().Consulta;
  // The service paralysed, or a block for excessive use, says nothing of
  // the note: the copy waits, as for a query that did not answer.
  if (consulta.cStat == 108 || consulta.cStat == 109 || consulta.cStat == 656) {
    GravarLogNfce("#evento_guardado# - \"" + reserva.string() + "\" espera a consulta da chave: " +
                  std::to_string(consulta.cStat) + " - " + platform::OnOneLine(consulta.xMotivo));
    return std::nullopt;
  }
  if (!nfe::TFiscalNFe::EhCancelada(consulta.cStat)) {
    PorDeLadoEvento(nota, reserva, "não foi aplicado: a consulta da chave não informa a nota como cancelada (" +
                                 std::to_string(consulta.cStat) + " - " + consulta.xMotivo + ")");
    return std::nullopt;
  }
  std::string eventoConsulta;
  std::vector<std::string> protocolos = {platform::TrimSpaceCopy(consulta.Protocolo)};
  for (const auto& e : consulta.procEventoNFe) {
    if (e.tpEvento != "110111") continue;
    eventoConsulta = e.XML;
    protocolos.push_back(platform::TrimSpaceCopy(e.nProt));
  }
  // An answer that names no cancellation event gives the note's
  // authorisation protocol, which the database holds for any program to
  // copy: it is never a cancellation's.
  const std::string autorizacao = platform::TrimSpaceCopy(consulta.procNFe.nProt);
  const bool doGuardado = !platform::TrimSpaceCopy(ret.nProt).empty() && platform::TrimSpaceCopy(ret.nProt) != autorizacao &&
                          std::find(protocolos.begin(), protocolos.end(), platform::TrimSpaceCopy(ret.nProt)) != protocolos.end();
  if (!doGuardado) {
    // Cancelled, under another protocol: the authority's answer is stored.
    PorDeLadoEvento(nota, reserva, "não foi aplicado: o protocolo " + ret.nProt + " não é o do cancelamento que a SEFAZ "
                                 "informa (" + consulta.Protocolo + ")");
    protocolo = consulta.Protocolo;
    return GravarCancelamento(nota, consulta.Protocolo, nota.justificativaCanc, chave, consulta.DhRecbto,
                              eventoConsulta, erro);
  }
  const std::string justificativa =
      lido.InfEvento.detEvento.xJust.empty() ? nota.justificativaCanc : lido.InfEvento.detEvento.xJust;
  protocolo = ret.nProt;
  if (!GravarCancelamento(nota, ret.nProt, justificativa, ret.chNFe, ret.dhRegEvento, guardado->xml, erro)) {
    return false;
  }
  try {
    AdicionaLog(nota.id, nota.empresa,
                "Cancelamento gravado a partir do evento registrado na SEFAZ (protocolo " + ret.nProt +
                    ") e guardado em " + reserva.string() + ", confirmado pela consulta da chave.");
  } catch (const std::exception& e) {
    RegistrarExcecao(e.what());
  }
  return true;
}

bool TEnviaNFCE::GravarCancelamento(const NotaFila& nota, const std::string& protocolo,
                                    const std::string& justificativa, const std::string& chave,
                                    platform::TDateTime quando, const std::string& evento, std::string& erro) {
  erro.clear();
  // The event is kept aside first, where a restart finds it: a cancellation
  // the authority registered is stored from there, never sent again. Not
  // being able to keep it never stands between the cancellation and its
  // store.
  const std::filesystem::path reserva = evento.empty() ? std::filesystem::path() : ReservaCancelamento(nota);
  bool reservado = false;
  if (!reserva.empty()) {
    try {
      // The copy names its database, so that no other one ever applies it.
      EventoGuardado copia{IdentidadeBanco().value_or(""), evento};
      std::string motivo;
      const std::optional<std::string> bytes = LerArquivoDeExecucao(reserva, kMaiorEvento, motivo);
      const std::optional<EventoGuardado> guardado = bytes ? LerEventoGuardado(*bytes) : std::nullopt;
      if (guardado != copia) GravarArquivoDeExecucao(reserva, BytesEventoGuardado(copia));
      reservado = true;
    } catch (const std::exception& e) {
      GravarLogNfce(std::string("#evento_guardado# - ") + e.what());
    }
  }
  const std::string nomeNota = platform::TrimSpaceCopy(nota.arquivoXml);
  try {
    const std::string container =
        evento.empty() ? std::string()
                       : shared::ComprimirBytes({{shared::NotaXmlStore::NomeCancelamento(nomeNota), evento}});
    funcoes_.StartCommit();
    bool ok = container.empty() ||
              funcoes_.ExecuteSQL(
                  "UPDATE NOTAS_FISCAIS SET NTFI_XML_CANCELAMENTO = :XML "
                  "WHERE NTFI_ID = :NOTAID AND NTFI_EMPR_ID = :EMPID",
                  {{"XML", platform::db::Binary{container}}, {"NOTAID", nota.id}, {"EMPID", nota.empresa}}, erro);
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
           {"NTFI_DTA_HORA_NFE_CANC",
            quando == 0 ? platform::db::Value() : platform::db::Value(platform::db::Timestamp{quando})},
           {"NTFI_JUSTIFICATIVA_CANC", justificativa},
           {"NTFI_ID", nota.id},
           {"NTFI_EMPR_ID", nota.empresa}},
          erro);
    }
    if (!ok || !funcoes_.Commit()) {
      funcoes_.Rollback();
      if (erro.empty()) erro = "o banco de dados não confirmou a gravação";
      return false;
    }
  } catch (const std::exception& e) {
    funcoes_.Rollback();
    erro = e.what();
    return false;
  }
  if (reservado) shared::NotaXmlStore::LimpaArquivo(reserva);
  ContarSucesso("NFCE_SEFAZ_SUCESSO_CANCELADOS", "#sucesso_envio_cancelamento:", "NFCE_SEFAZ_AGUARDANDO_CANCELADOS",
                "#LogAguardandoCancelamento#", nota.numero);
  return true;
}

}  // namespace transmitter
