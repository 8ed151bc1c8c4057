/*
 * Cancels or deletes the marked notes, depending on the status stored for each. Confirmar walks
 * the list: an authorised note gets a cancellation event at the authority, a note of status 0 is
 * deleted, and one that may have been sent is queried first. Comando wraps the same walk and turns
 * its outcome into one "OK;" or "ERROR;" reply. The steps share the current note of dm_, which
 * must be set before them, and collect their results in falhas_, sucessos_ and resumo_. cancelada_
 * records that the authority holds the cancellation, even when storing it fails.
 */
#include "packages/nfe/cancelamento_nfe.h"

#include <algorithm>
#include <optional>
#include <filesystem>
#include <stdexcept>

#include "nfe_component/webservices/evento_nfe.h"
#include "nfe_component/webservices/nfe_consulta.h"
#include "nfe_component/webservices/web_services.h"
#include "packages/nfe/textos_nfe.h"
#include "platform/core/ascii_text.h"
#include "platform/core/date_time.h"
#include "platform/core/dialogs.h"
#include "platform/core/utf8_case.h"
#include "shared/funcoes/aguarde.h"
#include "shared/funcoes/operation_scope.h"
#include "shared/xmlzip/xml_zip.h"
#include "packages/nfe/cancelamento_registrado.h"

namespace packages::nfe {

namespace {

constexpr char kNaoCancelada[] = "Nfe não pode ser cancelada\r\n";


// Characters, not bytes: the reason may carry accented letters.
size_t Caracteres(std::string_view texto) {
  // Counts the bytes that do not continue a UTF-8 character: "Não" has 4 bytes and counts as 3.
  size_t n = 0;
  for (unsigned char c : texto) n += (c & 0xC0) != 0x80;
  return n;
}

// The event's answers that say the note's cancellation is registered already.
bool JaCancelada(int cStat) {
  return cStat == 573      // Duplicidade de evento
         || cStat == 218   // NF-e já está cancelada na base de dados da SEFAZ
         || cStat == 420;  // Cancelamento para NF-e já cancelada
}

std::string SubstituiTodas(std::string texto, const std::string& de, const std::string& para) {
  // An empty search text would match at every position and the loop would never end. Moving on by
  // the length of `para` keeps inserted text from being searched again.
  if (de.empty()) return texto;
  for (size_t pos = 0; (pos = texto.find(de, pos)) != std::string::npos; pos += para.size()) {
    texto.replace(pos, de.size(), para);
  }
  return texto;
}

}  // namespace

CancelamentoNfe::CancelamentoNfe(TdmNfe& dm, EmissaoNfe& emissao) : dm_(dm), emissao_(emissao) {}

// Pending parameters mean that a command from another program is being served; errors then go into
// its reply instead of a dialog.
bool CancelamentoNfe::ComandoPendente() const { return !dm_.Funcoes().WindowsParams().empty(); }

// Reads a field of the current note as text: null gives an empty string and binary content comes
// back as its raw bytes.
std::string CancelamentoNfe::Texto(std::string_view campo) const {
  const platform::db::Value& v = dm_.cdsNotaFiscal.Get(dm_.NotaAtual(), campo);
  if (v.IsNull()) return {};
  if (v.GetKind() == platform::db::Value::Kind::kText) return v.AsText();
  if (v.GetKind() == platform::db::Value::Kind::kBinary) return v.AsBinary().bytes;
  return platform::db::FormatValue(v);
}

// A text field is trimmed and parsed, so " 42 " gives 42. Null, empty or non-numeric text gives
// `padrao`, which lets callers tell a missing number (-1) from a real one.
int64_t CancelamentoNfe::Inteiro(std::string_view campo, int64_t padrao) const {
  const platform::db::Value& v = dm_.cdsNotaFiscal.Get(dm_.NotaAtual(), campo);
  if (v.IsNull()) return padrao;
  if (v.GetKind() == platform::db::Value::Kind::kInteger) return v.AsInteger();
  try {
    return std::stoll(platform::TrimSpaceCopy(Texto(campo)));
  } catch (const std::exception&) {
    return padrao;
  }
}

// Adds one paragraph per result, such as "NF-e 12: ...", and keeps the highest alert type so far,
// so a later success does not lower an earlier warning. It reads the number from the current row,
// so it must run while the note still exists.
void CancelamentoNfe::Resume(const std::string& texto, int tipo) {
  const int64_t numero = Inteiro("NTFI_NUMERO_NOTA", -1);
  const std::string nota = (Inteiro("NTFI_TIPO_NFE", 0) == 1 ? "NFC-e" : "NF-e") +
                           (numero > 0 ? " " + std::to_string(numero) : std::string(" sem número"));
  resumo_.texto += (resumo_.texto.empty() ? "" : "\r\n\r\n") + nota + ": " + texto;
  resumo_.tipo = std::max(resumo_.tipo, tipo);
}

// Does nothing unless a command is pending. The reply is overwritten by each error, while falhas_
// keeps the first one, which Comando then returns.
void CancelamentoNfe::Erro(const std::string& texto) {
  if (!ComandoPendente()) return;
  dm_.Funcoes().SetWindowsReturn(texto);
  if (falhas_.empty()) falhas_ = texto;
}

// ---- The walk ----------------------------------------------------------------------

bool CancelamentoNfe::Confirmar(const std::string& motivo, const std::vector<size_t>& marcadas) {
  TFuncoes& f = dm_.Funcoes();
  // Results belong to one walk; leftovers would make Comando report the failures of an earlier
  // call.
  falhas_.clear();
  sucessos_.clear();
  resumo_ = {};
  // The trimmed reason needs at least 15 characters. This is the one case that returns false;
  // problems with single notes are reported through falhas_ and resumo_.
  if (Caracteres(platform::TrimSpaceCopy(motivo)) <= 14) {
    if (ComandoPendente()) {
      f.SetWindowsReturn(kMotivoCancelamentoCurto);
    } else {
      f.Alerta(kMotivoCancelamentoCurto, platform::kAlertaInformacao);
    }
    return false;
  }
  shared::Aguarde aguarde(f);
  for (size_t linha : marcadas) {
    // Indexes beyond the loaded rows are skipped without a message.
    if (linha >= dm_.cdsNotaFiscal.RowCount()) continue;
    dm_.SetNotaAtual(linha);
    // The list may be stale (another workstation or the transmitter may have
    // sent the note since): the stored row decides.
    const int situacao = dm_.SituacaoGravada();
    if (situacao < 0) continue;
    // Brings the fields of the row up to date too, since the steps below read the key, the number
    // and the XML name from it.
    dm_.RecarregaNotaAtual();
    switch (situacao) {
      case 3:
        CancelaAutorizada(motivo);
        break;
      case 0:
        Exclui();
        break;
      case 1:
      case 2:
      case 5:
        ConsultaOuExclui();
        break;
      case 4:
        // Set to 4 by a query while the event the authority accepted was
        // never stored (its store failed): that event is fetched now.
        if (!CancelamentoGuardado(dm_) && ConcluiCancelamento(motivo)) break;
        // Reached when the event is already stored or could not be fetched; the note is then
        // refused like other statuses that must be kept.
        [[fallthrough]];
      default: {
        // A cancelled note keeps the XML the law asks to keep; a contingency
        // note is a sale whose number the transmitter voided.
        const std::string texto = "Nota Fiscal " + SituacaoNota(situacao) + " não pode ser excluída.";
        LogaAParte(texto);
        Erro(texto);
        Resume(texto, platform::kAlertaAviso);
        break;
      }
    }
  }
  // True means that the walk ran, not that each note was cancelled.
  return true;
}

std::string CancelamentoNfe::Comando(const std::string& motivo, const std::vector<size_t>& marcadas) {
  TFuncoes& f = dm_.Funcoes();
  std::string resposta;
  if (marcadas.empty()) {
    resposta = std::string("ERROR;") + kNenhumaNotaParaCancelar;
  } else if (!Confirmar(motivo, marcadas)) {
    resposta = std::string("ERROR;") + kMotivoCancelamentoCurto;
  } else if (!falhas_.empty()) {
    resposta = "ERROR;" + falhas_;
  } else {
    resposta = "OK;" + sucessos_;
  }
  // Written last because the walk leaves interim replies of its own, from Erro and from Exclui;
  // this one covers all marked notes.
  f.SetWindowsReturn(resposta);
  return resposta;
}

// Prepares the component for the current note. The general settings are loaded first, then the
// note's own emission form is put over them, and the AposConfigurar hook runs last so that its
// changes stay.
void CancelamentoNfe::ConfiguraParaNota() {
  ::nfe::TFiscalNFe& componente = dm_.FiscalNFe();
  if (Inteiro("NTFI_TIPO_NFE", 0) == 1) {
    dm_.AtualizaConfigFiscalNFCE(componente);
  } else {
    dm_.AtualizaConfigFiscal();
  }
  // The event goes where the note went: a note sent in SVC contingency is
  // cancelled at the same service.
  // A note whose form reads 0 or is empty was issued normally: during a
  // later contingency its event still goes to its own authority.
  int64_t forma = Inteiro("NTFI_FORMA_EMISSAO", 0);
  if (forma == 0) forma = 1;
  if (forma >= 1 && forma <= 9) {
    // The field counts from 1 and the enum from 0, so a stored 6 becomes enum value 5. Values
    // outside 1 to 9 leave the loaded setting as it is.
    componente.Configuracoes().Geral().SetFormaEmissao(static_cast<::nfe::TpcnTipoEmissao>(forma - 1));
  }
  if (emissao_.AposConfigurar) emissao_.AposConfigurar(componente);
}

// Cancels an authorised note and stores the result in one transaction. Three outcomes are told
// apart: cancelled and stored, refused, and cancelled at the authority but not stored.
void CancelamentoNfe::CancelaAutorizada(const std::string& motivo) {
  cancelada_ = false;
  protocolo_.clear();
  // A refused first pass followed by an accepted second one is a success.
  const std::string falhasAntes = falhas_;
  std::string falha;
  bool naoGravada = false;
  try {
    shared::OperationScope escopo(dm_.Funcoes());
    ConfiguraParaNota();
    dm_.StatusNota("Editar");
    CancelarNfe(motivo);
    // Runs after a refusal as well, because CancelarNfe has added the answer to the note's log.
    dm_.GravaNota(escopo.Transaction());
    escopo.Commit();
    if (cancelada_) {
      // Drops the error a refused first pass added but keeps those of earlier notes in the walk.
      falhas_ = falhasAntes;
      sucessos_ += " " + mensagemSucesso_;
      Resume("cancelada na SEFAZ.\r\nProtocolo do cancelamento: " + protocolo_, platform::kAlertaInformacao);
    } else {
      Resume("não foi cancelada; ela continua autorizada.\r\n" + ultimaFalha_, platform::kAlertaAviso);
    }
    return;
  } catch (const NaoGravado& e) {
    // The authority accepted the event and only storing it failed, so the protocol number goes
    // into the message; it would otherwise be lost.
    naoGravada = true;
    falha = "Nfe cancelada na SEFAZ, mas não registrada no sistema.\r\nNumeroProtocolo: " + e.protocolo + kCrLf +
            "[" + e.what() + "]";
  } catch (const std::exception& e) {
    // An error after acceptance, for instance in GravaNota or Commit, also leaves the authority
    // and the database apart; cancelada_ tells this from a plain refusal.
    naoGravada = cancelada_;
    falha = cancelada_ ? "Nfe cancelada na SEFAZ, mas não registrada no sistema.\r\nNumeroProtocolo: " + protocolo_ +
                             kCrLf + "[" + e.what() + "]"
                       : kNaoCancelada + std::string(e.what());
  }
  // The half-made edits must go before LogaAParte, which reloads the note and saves it in a
  // transaction of its own.
  dm_.DescartaNota();
  LogaAParte(falha);
  Erro(falha);
  // The authority holds the note as cancelled while the database says
  // authorised: the clerk must know before anything else happens to it.
  Resume(naoGravada ? falha : "não foi cancelada; ela continua autorizada.\r\n" + falha,
         naoGravada ? platform::kAlertaErro : platform::kAlertaAviso);
}

// Completes a cancellation that the authority has but the database lacks, without sending a new
// event. False leaves the note to the caller's general refusal. True means that the result has
// been reported, also when storing failed again.
bool CancelamentoNfe::ConcluiCancelamento(const std::string& motivo) {
  cancelada_ = false;
  protocolo_.clear();
  const std::string chave = platform::OnlyDigits(Texto("NTFI_CHAVE_ACESSO_NFE"));
  // An access key has 44 digits; without a whole one there is nothing to query.
  if (chave.size() != 44) return false;
  std::string mensagem;
  try {
    shared::OperationScope escopo(dm_.Funcoes());
    ConfiguraParaNota();
    dm_.StatusNota("Editar");
    if (!CancelamentoDaSefaz(chave, motivo, "a nota já constava como cancelada", mensagem)) {
      dm_.DescartaNota();
      return false;
    }
    dm_.AdicionaLog(mensagem);
    dm_.GravaNota(escopo.Transaction());
    escopo.Commit();
  } catch (const std::exception& e) {
    dm_.DescartaNota();
    // Without a confirmed cancellation the error stays quiet here, since the caller goes on to
    // report the note as one that cannot be deleted.
    if (!cancelada_) return false;
    const std::string falha = "Nfe cancelada na SEFAZ, mas não registrada no sistema.\r\nNumeroProtocolo: " +
                              protocolo_ + kCrLf + "[" + e.what() + "]";
    LogaAParte(falha);
    Erro(falha);
    Resume(falha, platform::kAlertaErro);
    return true;
  }
  sucessos_ += " " + mensagem;
  Resume("cancelada na SEFAZ.\r\nProtocolo do cancelamento: " + protocolo_, platform::kAlertaInformacao);
  return true;
}

// Queries the note and, if the answer holds a registered cancellation, stores that event and fills
// `mensagem`. False means that no cancellation was found or the query failed. A failure to store
// is thrown as NaoGravado with the protocol number.
bool CancelamentoNfe::CancelamentoDaSefaz(const std::string& chave, const std::string& motivo,
                                          const std::string& porque, std::string& mensagem) {
  ::nfe::TFiscalNFe& componente = dm_.FiscalNFe();
  std::optional<CancelamentoRegistrado> registrado;
  try {
    componente.Consultar(chave, true);
    registrado = CancelamentoDaConsulta(componente.WebServices().Consulta);
  } catch (const std::exception&) {
    // Not known now: the refusal stands and the next try asks again.
    return false;
  }
  if (!registrado) return false;
  // The reason in the registered event goes first; the one typed now only fills a blank.
  if (platform::TrimSpaceCopy(registrado->justificativa).empty()) registrado->justificativa = motivo;
  // Set before the store, so that a failure from here on is reported as cancelled but not
  // recorded.
  cancelada_ = true;
  protocolo_ = registrado->protocolo;
  try {
    GuardaCancelamentoNaNota(dm_, *registrado);
  } catch (const std::exception& e) {
    throw NaoGravado(registrado->protocolo, e.what());
  }
  mensagem = std::string("Nfe cancelada com sucesso.\r\nCódigo: ") + std::to_string(registrado->cStat) + kCrLf +
             "NumeroProtocolo: " + registrado->protocolo + kCrLf + "Motivo: " + registrado->xMotivo + kCrLf +
             "Cancelamento já registrado na SEFAZ (" + porque + "): gravado agora a partir da consulta da nota.";
  mensagemSucesso_ = mensagem;
  return true;
}

// Saves a log entry in its own transaction, so it survives the failed operation it describes. The
// note is reloaded first, which drops unsaved edits. Errors are swallowed, as the callers also
// report the text by other ways.
void CancelamentoNfe::LogaAParte(const std::string& texto) {
  try {
    dm_.RecarregaNotaAtual();
    dm_.StatusNota("Editar");
    // The mailbox reply is built by the caller, not from this entry.
    const std::string retorno = dm_.Funcoes().WindowsReturn();
    dm_.AdicionaLog(texto);
    dm_.Funcoes().SetWindowsReturn(retorno);
    shared::OperationScope escopo(dm_.Funcoes());
    dm_.GravaNota(escopo.Transaction());
    escopo.Commit();
  } catch (const std::exception&) {
    // The database is out of reach: the text still reaches the clerk or the
    // mailbox reply.
    dm_.DescartaNota();
  }
}

void CancelamentoNfe::Exclui() {
  try {
    // Read before the row goes with the note.
    const int64_t id = Inteiro("NTFI_ID", 0);
    // The summary line needs the note's number and so is written before the deletion; if that
    // fails, this copy takes the false "excluída" back out.
    const ResumoCancelamento resumoAntes = resumo_;
    Resume("excluída; ela não tinha sido autorizada pela SEFAZ.", platform::kAlertaInformacao);
    try {
      dm_.ExcluirNotaFiscal(static_cast<int32_t>(id));
    } catch (...) {
      resumo_ = resumoAntes;
      throw;
    }
    if (ComandoPendente()) dm_.Funcoes().SetWindowsReturn("OK;");
  } catch (const std::exception& e) {
    const std::string texto = std::string("Exclusão não pode ser realizada") + kCrLf + e.what();
    LogaAParte(texto);
    Erro(texto);
    Resume(texto, platform::kAlertaAviso);
  }
}

// Decides about a note that may have reached the authority: it is deleted only if it was never
// numbered or keyed, or if the query returns a code that is neither authorised nor cancelled.
void CancelamentoNfe::ConsultaOuExclui() {
  const int64_t numero = Inteiro("NTFI_NUMERO_NOTA", -1);
  const std::string chave = platform::OnlyDigits(Texto("NTFI_CHAVE_ACESSO_NFE"));
  if (numero == -1 || chave.empty()) {
    Exclui();
    return;
  }
  // A note that was sent may have been authorised while its answer was lost:
  // deleting it would leave an authorised number without its record.
  std::string texto;
  int cStat = 0;
  try {
    shared::OperationScope escopo(dm_.Funcoes());
    dm_.AtualizaConfigFiscal();
    if (emissao_.AposConfigurar) emissao_.AposConfigurar(dm_.FiscalNFe());
    dm_.StatusNota("Editar");
    // The query may change the pending reply, so it is saved here and put back afterwards.
    const std::string retorno = dm_.Funcoes().WindowsReturn();
    // The component is shared between notes; without this reset a query that fails early would
    // leave the code of the previous note.
    dm_.FiscalNFe().WebServices().Consulta.cStat = 0;
    texto = emissao_.ConsultaNFe();
    dm_.Funcoes().SetWindowsReturn(retorno);
    // A text starting with "Consulta não Realizada" means no valid answer, so cStat stays 0 and
    // the note is kept.
    if (texto.rfind("Consulta não Realizada", 0) != 0) cStat = dm_.FiscalNFe().WebServices().Consulta.cStat;
    dm_.GravaNota(escopo.Transaction());
    escopo.Commit();
  } catch (const std::exception& e) {
    dm_.DescartaNota();
    texto = std::string("Consulta não Realizada") + kCrLf + e.what();
    LogaAParte(texto);
    cStat = 0;
  }
  if (cStat < 1) {
    Erro(texto);
    Resume("não foi excluída: não se sabe se a SEFAZ a autorizou.\r\n" + texto, platform::kAlertaAviso);
  } else if (cStat == 100 || cStat == 150) {
    const std::string aviso = "Nota Fiscal autorizada na SEFAZ: não foi excluída.";
    LogaAParte(aviso);
    Erro(aviso);
    Resume(aviso + " Para cancelá-la, marque-a de novo e confirme o cancelamento.", platform::kAlertaAviso);
  } else if (cStat == 101 || cStat == 151 || cStat == 155) {
    // A note found cancelled counts as a success and its record stays.
    sucessos_ += " " + texto;
    Resume("já estava cancelada na SEFAZ.\r\n" + texto, platform::kAlertaInformacao);
  } else {
    Exclui();
  }
}

// ---- One note at the authority ---------------------------------------------------------

void CancelamentoNfe::CancelarNfe(const std::string& motivo) {
  ::nfe::TFiscalNFe& componente = dm_.FiscalNFe();
  TFuncoes& f = dm_.Funcoes();
  std::string chaveArquivo;
  std::string chaveXml;
  mensagemSucesso_.clear();
  ultimaFalha_.clear();
  for (int passagem = 0; passagem < kMaximoPassagens && (passagem == 0 || chaveArquivo != chaveXml); ++passagem) {
    // Emptied on each pass, because the code below works on item 0.
    componente.NotasFiscais().Clear();
    const std::string arquivo = platform::TrimSpaceCopy(Texto("NTFI_ARQUIVO_XML"));
    // Writes the stored XML to a working file, which is removed on success and on error alike.
    const std::string caminho = dm_.UnLoadXML(arquivo, false);
    // Steps up to the batch number leave at once: nothing was sent yet.
    if (passagem == 0) {
      try {
        componente.NotasFiscais().LoadFromFile(caminho, false);
      } catch (...) {
        TdmNfe::LimpaArquivo(caminho);
        throw;
      }
      chaveArquivo = platform::OnlyDigits(std::filesystem::path(caminho).filename().string());
      chaveXml = componente.NotasFiscais().Count() > 0 ? componente.NotasFiscais().Items(0).NumID() : std::string();
    } else {
      try {
        // Puts the file name's key in place of the XML's own wherever it occurs, then loads the
        // changed file for the second try.
        const std::string texto = SubstituiTodas(shared::ReadFileBytes(caminho), chaveXml, chaveArquivo);
        shared::WriteFileReplacing(caminho, texto);
        componente.NotasFiscais().LoadFromFile(caminho, false);
      } catch (...) {
        TdmNfe::LimpaArquivo(caminho);
        throw;
      }
    }
    TdmNfe::LimpaArquivo(caminho);
    if (componente.NotasFiscais().Count() == 0) throw std::runtime_error("XML da nota não carregado.");
    ::nfe::TEventoNFe& eventos = componente.EventoNFe();
    // Old events must go, as the answer is read from the front of this list.
    eventos.Evento.clear();
    const int modelo = componente.NotasFiscais().Items(0).NFe().ide.mod;
    // Batch numbers come from two sequences: 0 for model 55 and 1 for other models.
    const int32_t lote = f.BuscaProximoNumeroLote(modelo == 55 ? 0 : 1);
    ::nfe::TInfEvento& evento = eventos.New().InfEvento;
    evento.dhEvento = platform::Now();
    evento.tpEvento = ::nfe::teCancelamento;
    evento.detEvento.xJust = motivo;

    std::string mensagem;
    try {
      if (componente.EnviarEvento(lote)) {
        const ::nfe::TRetInfEvento& ret = eventos.Evento.front()->RetInfEvento;
        if (ret.cStat == 135) {
          // Making the two keys equal is what ends the loop; the accepted event must not be sent
          // again.
          chaveArquivo = chaveXml;
          // Flag and protocol are set before the store, so the caller can still report them if it
          // fails.
          cancelada_ = true;
          protocolo_ = ret.nProt;
          mensagem = std::string("Nfe cancelada com sucesso.\r\nCódigo: ") + std::to_string(ret.cStat) + kCrLf +
                     "NumeroProtocolo: " + ret.nProt + kCrLf + "Motivo: " + ret.xMotivo;
          try {
            GuardaCancelamento(ret, evento.chNFe, motivo);
          } catch (const std::exception& e) {
            throw NaoGravado(ret.nProt, e.what());
          }
          mensagemSucesso_ = mensagem;
        } else if (JaCancelada(ret.cStat) &&
                   CancelamentoDaSefaz(evento.chNFe, motivo,
                                       "Código " + std::to_string(ret.cStat) + ": " + ret.xMotivo, mensagem)) {
          // An earlier try was accepted but its store failed: the event the
          // authority holds is the one to store.
          chaveArquivo = chaveXml;
        } else if (ret.cStat == 0) {
          // The batch was processed but the answer holds no result for this
          // note's event: a code 0 would say nothing of what happened.
          const auto& servico = componente.WebServices().EnvEvento;
          mensagem = std::string("Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:\r\nCódigo: ") +
                     std::to_string(servico.cStat) + kCrLf + "Motivo: " + servico.xMotivo + kCrLf +
                     "A resposta da SEFAZ não traz o resultado do cancelamento desta nota; cancele-a de novo.";
        } else {
          mensagem = std::string("Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:\r\nCódigo: ") +
                     std::to_string(ret.cStat) + kCrLf + "Motivo: " + ret.xMotivo;
        }
      } else {
        const auto& servico = componente.WebServices().EnvEvento;
        mensagem = std::string("Ocorreram erros ao tentar efetuar o cancelamento:\r\nLote: ") + std::to_string(lote) +
                   kCrLf + "Ambiente: " + ::nfe::TpAmbToStr(servico.tpAmb) + kCrLf + "Orgao: " +
                   std::to_string(evento.cOrgaoEfetivo()) + kCrLf + kCrLf + "Status: " +
                   std::to_string(servico.cStat) + kCrLf + "Motivo: " + servico.xMotivo;
        // The batch itself was not accepted, so a second pass with another key is ruled out.
        chaveArquivo = chaveXml;
      }
    } catch (const NaoGravado&) {
      // Passed on unchanged: the handler below would log it as a refusal and could start a second
      // pass for a note already cancelled.
      throw;
    } catch (const std::exception& e) {
      const std::string texto = kNaoCancelada + std::string(e.what());
      dm_.AdicionaLog(texto);
      Erro(texto);
      ultimaFalha_ = texto;
      // Goes to the loop condition, so the second pass still runs if the keys differ.
      continue;
    }
    dm_.AdicionaLog(mensagem);
    // Both success texts, here and in CancelamentoDaSefaz, contain "sucesso". Rewording them
    // without that word would report a completed cancellation as an error.
    if (mensagem.find("sucesso") == std::string::npos) {
      Erro(mensagem);
      ultimaFalha_ = mensagem;
    }
  }
}

void CancelamentoNfe::GuardaCancelamento(const ::nfe::TRetInfEvento& ret, const std::string& chave,
                                         const std::string& motivo) {
  // Puts the event's answer into the same record the query path uses, so both ways store a
  // cancellation through one function. The reason is the typed one.
  CancelamentoRegistrado c;
  c.xml = ret.XML;
  c.protocolo = ret.nProt;
  c.chave = chave;
  c.registro = ret.dhRegEvento;
  c.justificativa = motivo;
  c.cStat = ret.cStat;
  c.xMotivo = ret.xMotivo;
  GuardaCancelamentoNaNota(dm_, c);
}

}  // namespace packages::nfe
