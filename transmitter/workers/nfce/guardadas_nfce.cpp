// The NFC-e worker's kept authorisations on disk: read back after a restart
// and applied only once the row proves them and the key query confirms them,
// kept when a store fails, and set aside (never deleted, never applied) when
// they are not this database's authorisation of the row they name.
#include <exception>
#include <string>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/webservices/conferencia_digest.h"
#include "nfe_component/webservices/web_services.h"
#include "platform/core/ascii_text.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/identidade_banco.h"
#include "transmitter/workers/nfce/envia_nfce.h"

namespace transmitter {

namespace {

constexpr char kDocumentoDaLinha[] = "OCTET_LENGTH(NTFI_XML) || ':' || HASH(NTFI_XML)";

}  // namespace

AutorizacoesGuardadas& TEnviaNFCE::Guardadas() {
  if (!guardadas_) guardadas_.emplace(PastaExecucao() / "AutorizacoesNaoGravadas");
  return *guardadas_;
}

std::optional<std::string> TEnviaNFCE::IdentidadeBanco() { return shared::IdentidadeDoBanco(conexao_); }

void TEnviaNFCE::CarregarGuardadas() {
  if (guardadasLidas_) return;
  std::vector<std::pair<std::filesystem::path, std::string>> ilegiveis;
  const std::vector<AutorizacaoGuardada> lidas =
      Guardadas().Ler([&](const std::filesystem::path& arquivo, const std::string& motivo) {
        ilegiveis.emplace_back(arquivo, motivo);
      });
  for (const auto& [arquivo, motivo] : ilegiveis) {
    if (guardadasNaoPostasDeLado_.contains(arquivo.string())) continue;
    GravarLogNfce("#autorizacao_guardada# - \"" + arquivo.string() + "\" não foi lido: " + motivo);
    PorDeLadoGuardada(arquivo, "não foi lido: " + motivo);
  }
  bool adiada = false;
  for (const AutorizacaoGuardada& a : lidas) {
    // Restored by an earlier call that a database error cut short.
    if (retidas_.Achar({a.id, a.empresa}) != nullptr) continue;
    const std::string arquivo = Guardadas().Arquivo(a.id, a.empresa).string();
    // Said when it could not be set aside; the words stay on the banner.
    if (guardadasNaoPostasDeLado_.contains(arquivo)) continue;
    if (const auto espera = guardadasAdiadas_.find(arquivo);
        espera != guardadasAdiadas_.end() && Agora() < espera->second.proxima) {
      adiada = true;
      continue;
    }
    std::string documento, motivo;
    Autorizacao aut;
    // A database that cannot be read now leaves the files for the next check.
    const ConferenciaGuardada conferencia = ConferirGuardada(a, documento, aut, motivo);
    if (conferencia != ConferenciaGuardada::kAdiar) guardadasAdiadas_.erase(arquivo);
    switch (conferencia) {
      case ConferenciaGuardada::kAplicar:
        retidas_.Restaurar({a.id, a.empresa}, a.numero, documento, a.arquivo, aut);
        GravarLogNfce("#autorizacao_guardada# - NFC-e " + std::to_string(a.numero) + " autorizada (protocolo " +
                      aut.protocolo + ", confirmado pela consulta da chave): a gravação no banco de dados é tentada "
                      "de novo.");
        break;
      case ConferenciaGuardada::kAdiar: {
        // Asked again a minute later, then less and less often; meanwhile
        // the note goes its way, and the authority answers a second send
        // with the protocol it holds.
        adiada = true;
        GuardadaAdiada& espera = guardadasAdiadas_[arquivo];
        if (espera.motivo != motivo) {
          GravarLogNfce("#autorizacao_guardada# - \"" + arquivo + "\" espera a consulta da chave: " + motivo);
        }
        espera.motivo = motivo;
        espera.proxima = Agora() + EsperaRecusas::Espera(++espera.vezes);
        break;
      }
      case ConferenciaGuardada::kJaGravada: {
        std::string erro;
        const bool apagada = Guardadas().Descartar(a.id, a.empresa, erro);
        GravarLogNfce("#autorizacao_guardada# - NFC-e " + std::to_string(a.numero) + " já gravada com o protocolo " +
                      a.aut.protocolo + ": \"" + Guardadas().Arquivo(a.id, a.empresa).string() + "\" " +
                      (apagada ? std::string("apagado.") : "não pôde ser apagado: " + erro));
        break;
      }
      case ConferenciaGuardada::kRecusada:
        GravarLogNfce("#autorizacao_guardada# - \"" + Guardadas().Arquivo(a.id, a.empresa).string() +
                      "\" não foi aplicado: " + motivo);
        PorDeLadoGuardada(Guardadas().Arquivo(a.id, a.empresa), "não foi aplicado: " + motivo);
        break;
    }
  }
  guardadasLidas_ = !adiada;
  AtualizarAviso();
}

TEnviaNFCE::ConferenciaGuardada TEnviaNFCE::ConferirGuardada(const AutorizacaoGuardada& a, std::string& documento,
                                                             Autorizacao& aut, std::string& motivo) {
  const std::string nota = "a NFC-e " + std::to_string(a.numero) + " (id " + std::to_string(a.id) + ", empresa " +
                           std::to_string(a.empresa) + ")";
  // A file another database left: whatever it says, it is not of this one.
  const std::optional<std::string> banco = IdentidadeBanco();
  if (!a.banco.empty() && a.banco != banco.value_or("")) {
    motivo = "é de outro banco de dados (" + a.banco + "; este é " + banco.value_or("um banco sem identidade") + ")";
    return ConferenciaGuardada::kRecusada;
  }
  const auto lerLinha = [&](int& situacao, std::string& arquivo, std::string& protocolo) {
    platform::db::Transaction t(conexao_, platform::db::TransactionOptions{.readOnly = true});
    platform::db::Statement s(t, std::string("SELECT NTFI_SITUACAO_NFE, NTFI_ARQUIVO_XML, NTFI_NUM_PROTOCOLO_NFE, ") +
                                     kDocumentoDaLinha +
                                     "\nFROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR");
    s.Set("ID", a.id);
    s.Set("EMPR", a.empresa);
    s.Execute();
    const bool achada = s.Fetch();
    if (achada) {
      situacao = s.GetInt(0).value_or(0);
      arquivo = s.GetText(1).value_or("");
      protocolo = platform::TrimSpaceCopy(s.GetText(2).value_or(""));
      documento = arquivo + "|" + s.GetText(3).value_or("");
    }
    s.CloseCursor();
    t.Commit();
    return achada;
  };
  int situacao = 0;
  std::string arquivo, protocolo;
  if (!lerLinha(situacao, arquivo, protocolo)) {
    motivo = nota + " não existe neste banco de dados";
    return ConferenciaGuardada::kRecusada;
  }
  if (situacao == kSituacaoAutorizada && !protocolo.empty() && protocolo == platform::TrimSpaceCopy(a.aut.protocolo)) {
    return ConferenciaGuardada::kJaGravada;
  }
  if (situacao != kSituacaoAssinada) {
    motivo = nota + " não aguarda autorização neste banco de dados (situação " + std::to_string(situacao) + ")";
    return ConferenciaGuardada::kRecusada;
  }
  // The row's own signed note, as the send path reads it.
  nfe::TFiscalNFe& nfe = *componente_;
  nfe.NotasFiscais().Clear();
  std::string xml, nome;
  try {
    xml = store_->LerXML(a.id, a.empresa, false, platform::TrimSpaceCopy(arquivo), nome);
    nfe.NotasFiscais().LoadFromFileContent(xml, (pastaTemp_ / nome).string(), false);
  } catch (const std::exception& e) {
    nfe.NotasFiscais().Clear();
    motivo = "o XML assinado d" + nota + " não pôde ser lido do banco de dados: " + platform::OnOneLine(e.what());
    return ConferenciaGuardada::kRecusada;
  }
  // Reading may have renamed the row's file: the document is the row's now.
  if (!lerLinha(situacao, arquivo, protocolo) || situacao != kSituacaoAssinada) {
    nfe.NotasFiscais().Clear();
    motivo = nota + " mudou enquanto era conferida";
    return ConferenciaGuardada::kRecusada;
  }
  if (!a.documento.empty() && a.documento != documento) {
    nfe.NotasFiscais().Clear();
    motivo = nota + " foi assinada de novo depois dessa autorização";
    return ConferenciaGuardada::kRecusada;
  }
  const auto recusar = [&](const std::string& porque) {
    nfe.NotasFiscais().Clear();
    motivo = porque;
    return ConferenciaGuardada::kRecusada;
  };
  const std::string chave = nfe.NotasFiscais().Items(0).NumID();
  if (platform::OnlyDigits(a.aut.chave) != chave) {
    return recusar("a chave da autorização (" + platform::OnlyDigits(a.aut.chave) + ") não é a d" + nota + " (" +
                   chave + ")");
  }
  try {
    nfe.NotasFiscais().LoadFromFileContent(a.aut.nfeProc, (pastaTemp_ / "autorizacao-guardada.xml").string(), false);
  } catch (const std::exception& e) {
    return recusar("o XML da autorização não pôde ser lido: " + platform::OnOneLine(e.what()));
  }
  if (nfe.NotasFiscais().Count() != 2) return recusar("o XML da autorização não traz uma nota");
  const nfe::NotaFiscal& assinada = nfe.NotasFiscais().Items(0);
  const nfe::NotaFiscal& autorizada = nfe.NotasFiscais().Items(1);
  const std::string digest = assinada.NFe().Signature.DigestValue();
  if (autorizada.NumID() != chave || digest.empty() || autorizada.NFe().Signature.DigestValue() != digest) {
    return recusar("o XML da autorização não traz a nota assinada que o banco de dados guarda para " + nota);
  }
  const nfe::TProcNFe& prot = autorizada.NFe().protNFe;
  if ((prot.cStat != 100 && prot.cStat != 150) || platform::OnlyDigits(prot.chNFe) != chave ||
      platform::TrimSpaceCopy(prot.nProt).empty() || platform::TrimSpaceCopy(prot.nProt) != platform::TrimSpaceCopy(a.aut.protocolo)) {
    return recusar("o XML da autorização não traz o protocolo " + a.aut.protocolo + " de autorização d" + nota);
  }
  // Only a protocol whose digest is the one the row's note was signed with.
  try {
    nfe::ConferirDigestProtocolo(true, assinada, prot.cStat, prot.digVal, prot.nProt, nfe::ComparacaoDigest::kExata,
                                 nfe::OrigemProtocolo::kConsultaPorChave);
  } catch (const std::exception&) {
    return recusar("o protocolo " + a.aut.protocolo + " não é o da nota assinada que o banco de dados guarda (o digest "
                   "não confere)");
  }
  // The file is no word of the authority's: the row's signed note and its
  // digest are in the database, where any program reads them. Only the key
  // query says the authority authorised this note, and under which
  // protocol; its answer is what is stored.
  nfe.NotasFiscais().Clear();
  std::string falha;
  Duplicidade resposta = Duplicidade::kNaoConfirmada;
  OutraVersaoAutorizada outra;
  try {
    AtualizaConfigFiscal(a.empresa);
    nfe.NotasFiscais().LoadFromFileContent(xml, (pastaTemp_ / nome).string(), false);
    resposta = ConsultarDuplicidade(aut, outra);
  } catch (const std::exception& e) {
    falha = platform::OnOneLine(e.what());
  }
  const nfe::TNFeConsulta& consulta = nfe.WebServices().Consulta;
  const int cStat = falha.empty() ? consulta.cStat : 0;
  const std::string xMotivo = consulta.xMotivo;
  nfe.NotasFiscais().Clear();
  switch (resposta) {
    case Duplicidade::kAutorizada:
      // The receipt is the send's, which only the file knows.
      aut.recibo = platform::TrimSpaceCopy(aut.protocolo) == platform::TrimSpaceCopy(a.aut.protocolo) ? a.aut.recibo : std::string();
      return ConferenciaGuardada::kAplicar;
    case Duplicidade::kOutraVersao:
      motivo = "a SEFAZ autorizou outra versão d" + nota + " (protocolo " + outra.protocolo + "), não a que o banco de "
               "dados guarda";
      return ConferenciaGuardada::kRecusada;
    case Duplicidade::kNaoConfirmada:
      break;
  }
  // No answer, or the service unavailable or refusing for a while: asked again.
  if (cStat == 0 || cStat == 108 || cStat == 109 || cStat == 656) {
    motivo = falha.empty() ? (cStat == 0 ? std::string("a SEFAZ não respondeu") : std::to_string(cStat) + " - " + xMotivo)
                           : falha;
    return ConferenciaGuardada::kAdiar;
  }
  motivo = "a consulta da chave não informa " + nota + " como autorizada pela SEFAZ (" + std::to_string(cStat) + " - " +
           xMotivo + ")";
  return ConferenciaGuardada::kRecusada;
}

void TEnviaNFCE::PorDeLadoGuardada(const std::filesystem::path& arquivo, const std::string& motivo) {
  std::filesystem::path destino;
  std::string erro;
  const bool posta = Guardadas().PorDeLado(arquivo, destino, erro);
  if (!posta) guardadasNaoPostasDeLado_.insert(arquivo.string());
  const std::string onde = posta ? "Ficou em \"" + destino.string() + "\", sem ser usado."
                                 : "Não pôde ser posto de lado (" + platform::OnOneLine(erro) +
                                       ") e não é lido de novo até o uplinker reiniciar.";
  GravarLogNfce("#autorizacao_guardada# - " + onde);
  guardadasRecusadas_.push_back(
      "O arquivo de autorização guardada \"" + arquivo.string() + "\" " + platform::OnOneLine(motivo) + ". " +
      onde +
      "\nO que fazer: se a NFC-e for deste banco de dados, consulte-a no módulo NF-e, que grava a autorização que a "
      "SEFAZ tiver; depois o arquivo pode ser apagado.");
}

void TEnviaNFCE::GuardarRetida(const EsperaRecusas::Nota& chave) {
  const AutorizacoesRetidas::Retida* r = retidas_.Achar(chave);
  if (r == nullptr || r->guardada) return;
  AutorizacaoGuardada a;
  try {
    // The file names its database; one whose identity cannot be read now is
    // kept all the same, and applied later only once the row proves it.
    a.banco = IdentidadeBanco().value_or("");
  } catch (const std::exception& e) {
    RegistrarExcecao(std::string("identidade do banco de dados não lida: ") + e.what());
  }
  a.id = chave.id;
  a.empresa = chave.empresa;
  a.numero = r->numero;
  a.documento = r->documento;
  a.arquivo = r->arquivo;
  a.aut = r->aut;
  try {
    Guardadas().Guardar(a);
    retidas_.Guardada(chave, true, {});
  } catch (const std::exception& e) {
    // Still kept in memory: the banner says the program must stay open.
    retidas_.Guardada(chave, false, e.what());
    RegistrarExcecao(std::string("autorização da NFC-e ") + std::to_string(a.numero) + " não guardada: " + e.what());
  }
}

}  // namespace transmitter
