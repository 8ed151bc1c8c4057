// The NFC-e worker's kept authorisations on disk: read back after a restart
// and applied only once the row proves them, kept when a store fails, and set
// aside (never deleted, never applied) when they are not this database's
// authorisation of the row they name.
#include <exception>
#include <string>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/webservices/conferencia_digest.h"
#include "platform/core/ascii_text.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/identidade_banco.h"
#include "transmitter/workers/nfce/envia_nfce.h"

namespace transmitter {

namespace {

std::string Aparar(std::string_view texto) { return std::string(platform::TrimSpace(texto)); }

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
    GravarLogNfce("#autorizacao_guardada# - \"" + arquivo.string() + "\" não foi lido: " + motivo);
    PorDeLadoGuardada(arquivo, "não foi lido: " + motivo);
  }
  for (const AutorizacaoGuardada& a : lidas) {
    // Restored by an earlier call that a database error cut short.
    if (retidas_.Achar({a.id, a.empresa}) != nullptr) continue;
    std::string documento, motivo;
    // A database that cannot be read now leaves the files for the next check.
    switch (ConferirGuardada(a, documento, motivo)) {
      case ConferenciaGuardada::kAplicar:
        retidas_.Restaurar({a.id, a.empresa}, a.numero, documento, a.arquivo, a.aut);
        GravarLogNfce("#autorizacao_guardada# - NFC-e " + std::to_string(a.numero) + " autorizada (protocolo " +
                      a.aut.protocolo + "): a gravação no banco de dados é tentada de novo.");
        break;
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
  guardadasLidas_ = true;
  AtualizarAviso();
}

TEnviaNFCE::ConferenciaGuardada TEnviaNFCE::ConferirGuardada(const AutorizacaoGuardada& a, std::string& documento,
                                                             std::string& motivo) {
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
      protocolo = Aparar(s.GetText(2).value_or(""));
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
  if (situacao == kSituacaoAutorizada && !protocolo.empty() && protocolo == Aparar(a.aut.protocolo)) {
    return ConferenciaGuardada::kJaGravada;
  }
  if (situacao != kSituacaoAssinada) {
    motivo = nota + " não aguarda autorização neste banco de dados (situação " + std::to_string(situacao) + ")";
    return ConferenciaGuardada::kRecusada;
  }
  // The row's own signed note, as the send path reads it.
  nfe::TFiscalNFe& nfe = *componente_;
  nfe.NotasFiscais().Clear();
  try {
    std::string nome;
    const std::string xml = store_->LerXML(a.id, a.empresa, false, Aparar(arquivo), nome);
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
      Aparar(prot.nProt).empty() || Aparar(prot.nProt) != Aparar(a.aut.protocolo)) {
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
  nfe.NotasFiscais().Clear();
  return ConferenciaGuardada::kAplicar;
}

void TEnviaNFCE::PorDeLadoGuardada(const std::filesystem::path& arquivo, const std::string& motivo) {
  std::filesystem::path destino;
  std::string erro;
  const bool posta = Guardadas().PorDeLado(arquivo, destino, erro);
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
