// The send pass: each signed NFC-e of the queue is sent as a batch of one and
// the outcome written back into its row and its note log.
#include <exception>
#include <stdexcept>
#include <string>

#include "platform/core/ascii_text.h"
#include "nfe_component/webservices/web_services.h"
#include "platform/db/transaction.h"
#include "shared/xmlzip/xml_zip.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "transmitter/workers/nfce/envia_nfce.h"

namespace transmitter {

namespace {

constexpr char kCrLf[] = "\r\n";
constexpr std::string_view kDuplicidade = "Duplicidade de";

std::string Aparar(std::string_view texto) { return std::string(platform::TrimSpace(texto)); }

// The reason fits its column (VARCHAR(1000)).
std::string Motivo(std::string texto) {
  if (texto.size() > 1000) texto.resize(1000);
  return texto;
}

}  // namespace

void TEnviaNFCE::EnviarNotas() {
  LerHoraServidor();
  GravarLogNfce("#AtualizaNotas#");
  const std::vector<NotaFila> fila = LerFila(
      "  NTFI_TIPO_NFE = 1\n"
      "AND NTFI_SITUACAO_NFE = 2\n"
      "AND NTFI_XML IS NOT NULL\n"
      "AND (SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = NTFI_PEDIDO AND PDFT_EMPR_ID = NTFI_PEDIDO_EMPRESA "
      "AND PEDIDO_FAT.PDFT_STATUS_ID = 4 AND NTFI_ORIGEM_NOTA = 0) = 0\n"
      "AND NTFI_DTA_CADASTRO >= :INICIO\n"
      "AND NTFI_DTA_CADASTRO <= :FIM",
      false);
  // Each settled note is counted in the file at once, where every reader sees
  // it and a crash of the program cannot take it back; the disk flush, which
  // only a power cut would miss, is paid once for the whole pass.
  struct FlushAoSair {
    TEnviaNFCE& worker;
    ~FlushAoSair() { worker.GravarContadoresNoDisco(); }
  } flush{*this};
  for (const NotaFila& nota : fila) {
    try {
      EnviarNota(nota);
    } catch (const std::exception& e) {
      // The row keeps what the last completed step wrote; the note is tried
      // again in the next cycle while it is in the window.
      GravarLogNfce(std::string("#exception# - ") + e.what());
      ++excecoes_;
      if (excecoes_ > 10) GravarLogNfce("#exception# - reiniciando a aplicação a qualquer momento...");
    }
  }
}

void TEnviaNFCE::LogErroEnvio(const NotaFila& nota, std::string_view mensagem) {
  GravarLogNfce("#err_envio:" + std::to_string(nota.numero) + "#");
  GravarLogNfce(std::to_string(nota.id) + "/" + std::to_string(nota.empresa) + "- #err_ini#" + std::string(mensagem) +
                "#err_fim#");
  std::string linha;
  for (int i = 0; i < 38; ++i) linha += ".x";
  GravarLogNfce(linha);
}

void TEnviaNFCE::EnviarNota(const NotaFila& nota) {
  nfe::TFiscalNFe& nfe = *componente_;
  std::string caminho;
  std::string chave;
  Autorizacao aut;
  bool enviado = false;
  try {
    AtualizaConfigFiscal(nota.empresa);
    nfe.NotasFiscais().Clear();
    bool reconstruida = false;
    std::string xml;
    try {
      // The note goes from the row to the component in memory: the path
      // names the file the row stores, which is never written.
      std::string nome;
      xml = store_->LerXML(nota.id, nota.empresa, false, Aparar(nota.arquivoXml), nome);
      caminho = (pastaTemp_ / nome).string();
    } catch (const std::exception& e) {
      // The stored XML cannot be unpacked: the note is rebuilt from its rows
      // and sent from the private folder, where it is written and read.
      LogErroEnvio(nota, e.what());
      std::string erroGeracao;
      GerarNotaDoBanco(nota.id, nota.empresa, erroGeracao);
      nfe::NotaFiscal& refeita = nfe.NotasFiscais().Items(0);
      caminho = (pastaTemp_ / refeita.NomeArquivoPadrao()).string();
      refeita.GravarXML(refeita.NomeArquivoPadrao(), pastaTemp_.string() + "/");
      reconstruida = true;
    }
    if (!reconstruida) nfe.NotasFiscais().LoadFromFileContent(xml, caminho, false);
    chave = nfe.NotasFiscais().Items(0).NumID();
    if (!nfe.Enviar(nota.id, false, true, false)) throw std::runtime_error("Lote não autorizado");
    if (!AutorizacaoConfere(chave, aut)) {
      throw std::runtime_error("Retorno sem protocolo de autorização para a chave " + chave);
    }
    enviado = true;
  } catch (const std::exception& e) {
    const std::string mensagem = e.what();
    const int regra = VerificaRegraFila(mensagem);
    if (regra == 1 && nfe.NotasFiscais().Count() > 0) {
      // A success fragment (a duplicate, typically) is settled by the key
      // query: only a confirmed protocol marks the note authorised.
      enviado = ConsultarDuplicidade(aut);
      if (!enviado) {
        AdicionaLog(nota.id, nota.empresa,
                    "Erro ao enviar a NFC-e" + std::string(kCrLf) + mensagem + kCrLf +
                        "A consulta da chave não confirmou a autorização; a nota continua na fila.");
      }
    } else {
      LogErroEnvio(nota, mensagem);
      if (regra == 2) AlterarSituacao(nota, kSituacaoCancelada);
      AdicionaLog(nota.id, nota.empresa, "Erro ao enviar a NFC-e" + std::string(kCrLf) + mensagem);
    }
  }
  shared::NotaXmlStore::LimpaArquivo(caminho);
  if (!enviado) return;
  if (Aparar(aut.chave).empty()) aut.chave = chave;
  GravarAutorizacao(nota, aut, std::filesystem::path(caminho).filename().string());
}

bool TEnviaNFCE::AutorizacaoConfere(const std::string& chave, Autorizacao& aut) {
  nfe::NotaFiscal& nota = componente_->NotasFiscais().Items(0);
  const nfe::TProcNFe& prot = nota.NFe().protNFe;
  if (!nota.Confirmada() || prot.nProt.empty() || prot.chNFe != chave) return false;
  if (nota.XMLOriginal().find("nfeProc") == std::string::npos) return false;
  const nfe::TNFeRecepcao& rec = componente_->WebServices().Recepcao;
  aut.chave = chave;
  aut.recibo = Aparar(rec.Recibo);
  aut.motivo = prot.xMotivo;
  aut.status = prot.cStat;
  aut.protocolo = prot.nProt;
  aut.dataHora = prot.dhRecbto;
  aut.nfeProc = nota.XMLOriginal();
  return true;
}

bool TEnviaNFCE::ConsultarDuplicidade(Autorizacao& aut) {
  nfe::TFiscalNFe& nfe = *componente_;
  const std::string chave = nfe.NotasFiscais().Items(0).NumID();
  try {
    // With the note loaded the query joins the protocol to it (nfeProc),
    // after checking that the protocol's digest is the note's.
    nfe.Consultar();
  } catch (const std::exception& e) {
    GravarLogNfce(std::string("#consulta_duplicidade# - ") + e.what());
    return false;
  }
  const nfe::TNFeConsulta& consulta = nfe.WebServices().Consulta;
  // 150 is an authorisation granted late, accepted as 100 is.
  if (consulta.cStat != 100 && consulta.cStat != 104 && consulta.cStat != 150) return false;
  if (!AutorizacaoConfere(chave, aut)) return false;
  aut.motivo = consulta.xMotivo;
  aut.status = consulta.cStat;
  aut.protocolo = consulta.Protocolo.empty() ? aut.protocolo : consulta.Protocolo;
  if (consulta.DhRecbto != 0) aut.dataHora = consulta.DhRecbto;
  return true;
}

void TEnviaNFCE::GravarAutorizacao(const NotaFila& nota, const Autorizacao& aut, const std::string& arquivo) {
  const std::string container = shared::ComprimirBytes({{arquivo, aut.nfeProc}});
  // The note log's success entry is part of the same statement: a note is
  // never authorised without it, nor logged as sent when the store failed.
  platform::db::Transaction t(conexao_);
  if (!gravaAutorizacao_ || !gravaAutorizacao_->Rebind(t)) {
    gravaAutorizacao_.reset();
    gravaAutorizacao_.emplace(
        t, std::string("UPDATE NOTAS_FISCAIS SET NTFI_ARQUIVO_XML = :ARQUIVO, NTFI_CHAVE_ACESSO_NFE = :CHAVE,\n"
                       "  NTFI_MOTIVO_NFE = :MOTIVO, NTFI_NUM_RECIBO_NFE = :RECIBO, NTFI_COD_STATUS = :STATUS,\n"
                       "  NTFI_NUM_PROTOCOLO_NFE = :PROTOCOLO, NTFI_DTA_HORA_NFE = :DATAHORA, NTFI_SITUACAO_NFE = 3,\n"
                       "  NTFI_XML = :XML, ") +
               kNovaEntradaLog + "\nWHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR");
  }
  platform::db::Statement& s = *gravaAutorizacao_;
  s.ClearParams();
  s.Set("ARQUIVO", arquivo);
  s.Set("CHAVE", aut.chave);
  s.Set("MOTIVO", Motivo(aut.motivo));
  s.Set("RECIBO", aut.recibo);
  s.Set("STATUS", aut.status);
  s.Set("PROTOCOLO", aut.protocolo);
  s.Set("DATAHORA",
        aut.dataHora == 0 ? platform::db::Value() : platform::db::Value(platform::db::Timestamp{aut.dataHora}));
  s.Set("XML", platform::db::Binary{container});
  s.Set("ENTRADA", EntradaLog("Nota transmitida com sucesso!"));
  s.Set("ID", nota.id);
  s.Set("EMPR", nota.empresa);
  s.Execute();
  const int64_t linhas = s.RowsAffected();
  t.Commit();
  if (linhas == 0) throw std::runtime_error("Nota fiscal não encontrada!");
  ContarSucesso("NFCE_SEFAZ_SUCESSO", "#sucesso_envio:", "NFCE_SEFAZ_AGUARDANDO", "#LogAguardando#", nota.numero,
                platform::CountersDurability::kForReaders);
}

void TEnviaNFCE::AlterarSituacao(const NotaFila& nota, int situacao) {
  platform::db::Transaction t(conexao_);
  t.Execute("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = :SITUACAO WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR",
            {{"SITUACAO", situacao}, {"ID", nota.id}, {"EMPR", nota.empresa}});
  t.Commit();
  // A note taken out of the queue counts like a sent one.
  ContarSucesso("NFCE_SEFAZ_SUCESSO", "#sucesso_envio:", "NFCE_SEFAZ_AGUARDANDO", "#LogAguardando#", nota.numero,
                platform::CountersDurability::kForReaders);
}

}  // namespace transmitter
