#include "transmitter/workers/envia_saib/envia_saib.h"

#include <exception>
#include <set>
#include <vector>

#include "platform/core/runtime_folder.h"
#include "platform/core/ascii_text.h"
#include "platform/core/counters_file.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/text_file.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/xmlzip/nota_xml_store.h"
#include "transmitter/workers/arquivo_execucao.h"
#include "transmitter/workers/envia_saib/nota_armazenada.h"
#include "transmitter/workers/espera_trava_linha.h"

namespace transmitter {
namespace {

// Fiscal-coupon orders (type 0/20/3) whose NFC-e is authorised or cancelled
// and that SaibWeb has not received; the pass adds the companies it serves.
constexpr char kCondicoes[] =
    " FROM PEDIDO_FAT"
    " INNER JOIN NOTAS_FISCAIS ON (NOTAS_FISCAIS.NTFI_PEDIDO = PDFT_ID AND NOTAS_FISCAIS.NTFI_PEDIDO_EMPRESA = "
    "PDFT_EMPR_ID)"
    " WHERE"
    " PEDIDO_FAT.PDFT_STATUS_ID IN (3,4)"
    " AND PEDIDO_FAT.PDFT_GENE_EMPR_ID_TIPO_PED = 0"
    " AND PEDIDO_FAT.PDFT_SAIB_STATUS_ID <> 2"
    " AND PEDIDO_FAT.PDFT_GENE_TGEN_ID_TIPO_PED = 20"
    " AND PEDIDO_FAT.PDFT_GENE_ID_TIPO_PED = 3"
    " AND NOTAS_FISCAIS.NTFI_SITUACAO_NFE IN (3,4)";

constexpr char kFila[] =
    "SELECT DISTINCT PDFT_ID, PDFT_EMPR_ID, NTFI_ID, NTFI_EMPR_ID, NTFI_NUMERO_NOTA, NTFI_CHAVE_ACESSO_NFE,"
    " NTFI_ARQUIVO_XML, NTFI_SITUACAO_NFE, PDFT_STATUS_ID, PDFT_DTA_CADASTRO,"
    " (SELECT VEND_OMIE_ID FROM VENDEDOR WHERE VEND_ID = PDFT_VEND_ID AND VEND_EMPR_ID = PDFT_VEND_EMPR_ID) AS VEND_ID,"
    " (SELECT FIRST 1"
    " CAIXA_MOV.CAMV_CAIX_ID"
    " FROM ACERTOS_PEDIDO_FAT AC"
    " INNER JOIN CAIXA_MOV ON (CAIXA_MOV.CAMV_CAMPO1_TAB_MOV = ACPF_ID AND CAIXA_MOV.CAMV_CAMPO2_TAB_MOV = "
    "ACPF_EMPR_ID)"
    " INNER JOIN CONF_SAIBWEB ON (CONF_SAIBWEB.CSWE_EMPR_ID = ACPF_EMPR_ID)"
    " WHERE"
    " CAIXA_MOV.CAMV_GENE_EMPR_ID_TAB_MOV = 0"
    " AND CAIXA_MOV.CAMV_GENE_TGEN_ID_TAB_MOV = 21"
    " AND CAIXA_MOV.CAMV_GENE_ID_TAB_MOV = 1"
    " AND AC.ACPF_PDFT_ID = PDFT_ID"
    " AND AC.ACPF_PDFT_EMPR_ID = PDFT_EMPR_ID"
    " AND CONF_SAIBWEB.CSWE_SINCRONIZA_CAIXA = 1) AS CAIX_ID";

// What SaibWeb accepted of a sale whose order is not marked yet, per
// "<company>_<order>": the note's access key, with kCancelamentoAceito when
// its cancellation was accepted too. An entry of another note (another
// database, an order number used again) is not this one's.
constexpr char kSecaoAceitos[] = "ACEITOS_SAIBWEB";
constexpr char kCancelamentoAceito[] = ";CANCELAMENTO";
// Owed cancellations as earlier versions kept them ("1": the coupon was accepted).
constexpr char kSecaoPendentesAntiga[] = "CANCELAMENTOS_PENDENTES";
// The list holds one short line per order.
constexpr size_t kMaiorListaPendentes = 4 * 1024 * 1024;

std::string Texto(platform::db::Statement& s, const char* coluna) { return s.GetText(coluna).value_or(""); }

std::string ChaveDoPedido(int32_t empresa, int32_t pedido) {
  return std::to_string(empresa) + "_" + std::to_string(pedido);
}

// Where the cancellation XML is unpacked for its send: the process's own
// temporary folder (the name alone when that cannot be had).
std::filesystem::path CaminhoTemporario(const std::string& nome) {
  try {
    return std::filesystem::path(platform::GetTempDirectory()) / nome;
  } catch (const std::exception&) {
    return nome;
  }
}

}  // namespace

struct TEnviaSAIB::Pedido {
  int32_t id = 0;
  int32_t empresa = 0;
  int32_t status = 0;
  int32_t notaId = 0;
  int32_t notaEmpresa = 0;
  int32_t numero = 0;
  int32_t situacao = 0;
  std::string chave;
  std::string arquivoXml;
  std::string vendedor;
  std::string caixa;
};

TEnviaSAIB::TEnviaSAIB(platform::db::ConnectionParams parametros, const shared::saibweb::TSaibWebInterface& cliente,
                       platform::UiPoster postToUi)
    : DbServiceWorker("TEnviaSAIB", std::move(parametros), std::chrono::milliseconds(5000), std::move(postToUi)),
      cliente_(cliente) {}

TEnviaSAIB::~TEnviaSAIB() { StopAndJoin(); }

void TEnviaSAIB::Iniciar() {
  GravarLog("Iniciando envio SAIBWEB...");
  if (!Conectar()) Terminate();
}

void TEnviaSAIB::Finalizar() { GravarLog("Encerrando envio Saibweb..."); }

int TEnviaSAIB::ContarCupons() {
  GravarLog("#ContarCupons#");
  platform::db::Transaction transacao(Conexao(), {.readOnly = true});
  const std::string empresas = EmpresasDaConta(transacao);
  int total = 0;
  if (!empresas.empty()) {
    platform::db::Statement consulta(transacao, std::string("SELECT COUNT(*)") + kCondicoes + empresas);
    consulta.Execute();
    total = consulta.Fetch() ? consulta.GetInt(0).value_or(0) : 0;
  }
  transacao.Commit();
  ContarSemParar([&](platform::CountersFile& c) {
    return c.GravarContador(DataReferencia(), platform::kSaibAguardando, total);
  });
  return total;
}

std::string TEnviaSAIB::EmpresasDaConta(platform::db::Transaction& transacao) const {
  const int32_t escolhida = cliente_.Config().emprId;
  platform::db::Statement contas(transacao,
                                 "SELECT CSWE_EMPR_ID, CSWE_FLG_INT_ATIVA, CSWE_TOKEN, CSWE_BASEURL FROM CONF_SAIBWEB "
                                 "WHERE CSWE_FLG_INT_ATIVA = '1' OR CSWE_EMPR_ID = :EMPRESA");
  contas.Set("EMPRESA", escolhida);
  contas.Execute();
  struct Conta {
    int32_t empresa;
    bool ativa;
    std::string token;
    std::string endereco;
  };
  std::vector<Conta> lidas;
  while (contas.Fetch()) {
    lidas.push_back({contas.GetInt("CSWE_EMPR_ID").value_or(-1), Texto(contas, "CSWE_FLG_INT_ATIVA") == "1",
                     Texto(contas, "CSWE_TOKEN"), Texto(contas, "CSWE_BASEURL")});
  }
  std::set<int32_t> empresas;
  for (const Conta& conta : lidas) {
    if (!conta.ativa) continue;
    // Compared as the client sends them: settings typed with a final "/" or
    // a pasted line break still name the same account.
    for (const Conta& daEscolhida : lidas) {
      if (daEscolhida.empresa == escolhida &&
          shared::saibweb::TSaibWebInterface::MesmaConta(daEscolhida.token, daEscolhida.endereco, conta.token,
                                                         conta.endereco)) {
        empresas.insert(conta.empresa);
      }
    }
  }
  if (empresas.empty()) return {};
  std::string condicao = " AND PEDIDO_FAT.PDFT_EMPR_ID IN (";
  for (int32_t empresa : empresas) {
    if (condicao.back() != '(') condicao += ",";
    condicao += std::to_string(empresa);
  }
  return condicao + ")";
}

void TEnviaSAIB::RunOnePass() {
  GravarLog("#IncluirNFCE#");
  GravarLog("#AtualizaPedidosNFCe#");
  // A fresh connection per pass: one lost since the last pass is replaced.
  if (!Conectar()) return;
  std::vector<Pedido> pedidos;
  {
    platform::db::Transaction transacao(Conexao(), {.readOnly = true});
    const std::string empresas = EmpresasDaConta(transacao);
    if (empresas.empty()) {
      transacao.Commit();
      return;
    }
    platform::db::Statement fila(transacao,
                                 std::string(kFila) + kCondicoes + empresas + " ORDER BY PDFT_ID, PDFT_DTA_CADASTRO");
    fila.Execute();
    while (fila.Fetch()) {
      Pedido p;
      p.id = fila.GetInt("PDFT_ID").value_or(0);
      p.empresa = fila.GetInt("PDFT_EMPR_ID").value_or(0);
      p.status = fila.GetInt("PDFT_STATUS_ID").value_or(0);
      p.notaId = fila.GetInt("NTFI_ID").value_or(0);
      p.notaEmpresa = fila.GetInt("NTFI_EMPR_ID").value_or(0);
      p.numero = fila.GetInt("NTFI_NUMERO_NOTA").value_or(0);
      p.situacao = fila.GetInt("NTFI_SITUACAO_NFE").value_or(0);
      p.chave = Texto(fila, "NTFI_CHAVE_ACESSO_NFE");
      p.arquivoXml = Texto(fila, "NTFI_ARQUIVO_XML");
      p.vendedor = Texto(fila, "VEND_ID");
      p.caixa = Texto(fila, "CAIX_ID");
      pedidos.push_back(std::move(p));
    }
    transacao.Commit();
  }
  for (const Pedido& pedido : pedidos) {
    // A close asked for ends the pass after the order in hand; so does the
    // queue passing to another uplinker (this one was stopped past the
    // lease's bound), whose holder may have settled these orders meanwhile.
    if (Terminated() || SemPosseNaPassagem()) break;
    bool enviado = false;
    try {
      enviado = EnviarPedido(pedido);
    } catch (const std::exception& e) {
      // This order's failure: logged once, and the orders behind it go on.
      GravarLog("Pedido " + std::to_string(pedido.id) + ": " + e.what());
      continue;
    }
    if (!enviado) continue;
    if (ContarSemParar([&](platform::CountersFile& c) {
          return c.Increment(DataReferencia(), platform::kSaibSucesso).has_value();
        })) {
      GravarLog("#sucesso_envio pedido número:" + std::to_string(pedido.id) + "#");
    }
    ContarSemParar([&](platform::CountersFile& c) {
      return c.GravarAguardando(DataReferencia(), platform::kSaibAguardando, -1).has_value();
    });
  }
}

bool TEnviaSAIB::EnviarPedido(const Pedido& pedido) {
  GravarLog("#DoIncluirNFCe#");
  const std::string chave = platform::OnlyDigits(pedido.chave);
  const std::string arquivo = NomeBaseArquivo(pedido.arquivoXml);
  const std::string pedidoTexto = "Pedido " + std::to_string(pedido.id) + ": ";
  if (chave.empty()) {
    RepararChave(pedido);
    return false;
  }
  const bool cancelada = pedido.situacao == 4 || pedido.status == 4;
  const std::string caixa = platform::OnlyDigits(pedido.caixa);
  const std::string rota = platform::OnlyDigits(pedido.vendedor);
  // What SaibWeb accepted of this sale in an earlier pass is not sent again:
  // only what is still owed (its cancellation, the order's mark).
  const Aceito antes = AceitoAntes(pedido, chave);
  if (!antes.cupom) {
    // A row without a usable file name is read from the only entry of its
    // container. The stored bytes travel as they are, without the blanks
    // around the document: the note's signature covers them, so they are
    // neither re-encoded nor changed inside.
    const std::optional<std::string> xml = UnLoadXML(pedido, false, arquivo);
    const std::string_view documento = xml ? platform::TrimSpace(*xml) : std::string_view();
    if (documento.empty()) {
      // Posting an empty coupon would only be refused, or worse, accepted.
      GravarLog(pedidoTexto + "nota sem XML armazenado; fica pendente.");
      return false;
    }
    GravarLog("ChaveNFE:" + chave + "|" + "NumeroNfe:" + std::to_string(pedido.numero) + "|" + "Rota:" + rota + "|" +
              "Caixa:" + caixa);
    const shared::saibweb::TSaibWebConfig& config = cliente_.Config();
    const std::string estoque = config.flgEstOnline == 1 ? std::to_string(config.genIdEstOnline) : std::string();
    std::unique_ptr<shared::saibweb::TSaibWebCupomFiscal4Resp> resposta;
    // The line above names the sale; the service's words follow as it gave them.
    try {
      resposta = cliente_.InserirCupomFiscal(chave, pedido.numero, Base64(documento), rota, caixa, estoque,
                                             std::to_string(pedido.id));
    } catch (const std::exception& e) {
      GravarLog(e.what());
      return false;
    }
    if (!resposta->sucesso) {
      GravarLog(resposta->mensagem);
      GravarLog(resposta->erro);
      return false;
    }
  }
  if (cancelada && !antes.cancelamento) {
    const std::string arquivoCancelamento = shared::NotaXmlStore::NomeCancelamento(arquivo);
    const std::filesystem::path caminhoCancelamento = CaminhoTemporario(arquivoCancelamento);
    GravarLog("Enviando cancelamento da nota..." + caminhoCancelamento.string());
    const std::optional<std::string> xml = UnLoadXML(pedido, true, arquivoCancelamento);
    if (xml) GuardarCancelamento(pedido, caminhoCancelamento, *xml);
    const std::string_view documento = xml ? platform::TrimSpace(*xml) : std::string_view();
    bool aceito = false;
    if (documento.empty()) {
      GravarLog(pedidoTexto + "cancelamento sem XML armazenado; fica pendente.");
    } else {
      try {
        const auto resposta = cliente_.InserirCupomFiscalCancelado(chave, pedido.numero, Base64(documento));
        aceito = resposta->sucesso;
        if (!aceito) {
          GravarLog(resposta->mensagem);
          GravarLog(resposta->erro);
        }
      } catch (const std::exception& e) {
        GravarLog(e.what());
      }
    }
    if (!aceito) {
      LembrarAceito(pedido, chave, Aceito{.cupom = true, .cancelamento = false});
      return !antes.cupom;
    }
  }
  GravarLog("ChaveNFE:" + chave + "|" + "NumeroNfe:" + std::to_string(pedido.numero));
  if (MarcarRecebido(pedido)) {
    if (antes.lembrado) LembrarAceito(pedido, chave, std::nullopt);
  } else {
    // SaibWeb has the sale: the order comes back in a later pass only to be marked.
    LembrarAceito(pedido, chave, Aceito{.cupom = true, .cancelamento = cancelada});
  }
  // Received once: in the pass whose coupon SaibWeb accepted.
  return !antes.cupom;
}

std::optional<std::string> TEnviaSAIB::UnLoadXML(const Pedido& pedido, bool cancelamento, const std::string& arquivo) {
  GravarLog("#UnLoadXML#");
  platform::db::Transaction transacao(Conexao(), {.readOnly = true});
  platform::db::Statement consulta(
      transacao, std::string("SELECT ") + (cancelamento ? "NTFI_XML_CANCELAMENTO" : "NTFI_XML") +
                     " FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR");
  consulta.Set("ID", pedido.notaId);
  consulta.Set("EMPR", pedido.notaEmpresa);
  consulta.Execute();
  std::optional<std::string> blob;
  if (consulta.Fetch()) blob = consulta.GetBinary(0);
  transacao.Commit();
  if (!blob || blob->empty()) return std::nullopt;
  try {
    return EntradaDaNota(*blob, arquivo);
  } catch (const shared::XmlZipError& e) {
    GravarLog("Pedido " + std::to_string(pedido.id) + ": " + e.what());
    return std::nullopt;
  }
}

void TEnviaSAIB::RepararChave(const Pedido& pedido) {
  const std::string pedidoTexto = "Pedido " + std::to_string(pedido.id) + ": ";
  platform::db::Transaction leitura(Conexao(), {.readOnly = true});
  platform::db::Statement consulta(leitura,
                                   "SELECT NTFI_XML FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR");
  consulta.Set("ID", pedido.notaId);
  consulta.Set("EMPR", pedido.notaEmpresa);
  consulta.Execute();
  std::optional<std::string> blob;
  if (consulta.Fetch()) blob = consulta.GetBinary(0);
  leitura.Commit();
  std::optional<ReparoChave> reparo;
  try {
    if (blob && !blob->empty()) reparo = PlanejarReparoChave(*blob);
  } catch (const shared::XmlZipError& e) {
    GravarLog(pedidoTexto + e.what());
  }
  if (!reparo) {
    GravarLog(pedidoTexto + "nota sem chave de acesso e sem XML que a informe.");
    return;
  }
  // A copy under the key's name is kept in "Notas" in the run-time folder.
  try {
    GravarArquivoDeExecucao(PastaExecucao() / "Notas" / reparo->arquivo, reparo->xml);
  } catch (const std::exception& e) {
    GravarLog(pedidoTexto + e.what());
  }
  // The file name, the key and the container holding the file under that
  // name change together, so the row always names what its container holds.
  platform::db::Transaction transacao(Conexao(), EscritaDeLinha());
  transacao.Execute(
      "UPDATE NOTAS_FISCAIS SET NTFI_ARQUIVO_XML = :ARQUIVO, NTFI_CHAVE_ACESSO_NFE = :CHAVE, NTFI_XML = :XML "
      "WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR",
      {{"ARQUIVO", reparo->arquivo},
       {"CHAVE", reparo->chave},
       {"XML", platform::db::Binary{reparo->container}},
       {"ID", pedido.notaId},
       {"EMPR", pedido.notaEmpresa}});
  transacao.Commit();
}

bool TEnviaSAIB::MarcarRecebido(const Pedido& pedido) {
  try {
    // Received as it was sent: a sale cancelled (or a note changed) since
    // the pass read it still owes SaibWeb that change, and stays unmarked.
    platform::db::Transaction transacao(Conexao(), EscritaDeLinha());
    const int64_t linhas = transacao.Execute(
        "UPDATE PEDIDO_FAT SET PDFT_SAIB_STATUS_ID = 2 WHERE PDFT_ID = :ID AND PDFT_EMPR_ID = :EMPR\n"
        "AND PDFT_STATUS_ID = :STATUS AND EXISTS (SELECT 1 FROM NOTAS_FISCAIS WHERE NTFI_ID = :NOTA\n"
        "  AND NTFI_EMPR_ID = :NOTA_EMPR AND NTFI_SITUACAO_NFE = :SITUACAO)",
        {{"ID", pedido.id},
         {"EMPR", pedido.empresa},
         {"STATUS", pedido.status},
         {"NOTA", pedido.notaId},
         {"NOTA_EMPR", pedido.notaEmpresa},
         {"SITUACAO", pedido.situacao}});
    transacao.Commit();
    if (linhas == 0) {
      GravarLog("Pedido " + std::to_string(pedido.id) +
                ": a venda ou a nota mudou depois que foi lida; não marcado como recebido, volta na próxima passagem.");
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    GravarLog("Pedido " + std::to_string(pedido.id) + ": " + e.what());
    return false;
  }
}

std::filesystem::path TEnviaSAIB::ArquivoCancelamentosPendentes() const {
  return PastaExecucao() / "saibweb_cancelamentos_pendentes.ini";
}

TEnviaSAIB::Aceito TEnviaSAIB::AceitoAntes(const Pedido& pedido, const std::string& chave) {
  Aceito aceito;
  // The database's record first: every holder of the queue finds it there.
  // One that cannot be read fails this order, which then waits: nothing is
  // sent twice for want of it.
  {
    platform::db::Transaction t(Conexao(), {.readOnly = true});
    platform::db::Statement s(t,
                              "SELECT SWAC_CHAVE, SWAC_CANCELAMENTO FROM SAIBWEB_ACEITO "
                              "WHERE SWAC_PDFT_ID = :ID AND SWAC_PDFT_EMPR_ID = :EMPR");
    s.Set("ID", pedido.id);
    s.Set("EMPR", pedido.empresa);
    s.Execute();
    const bool achado = s.Fetch();
    if (achado) {
      aceito.lembrado = true;
      if (s.GetText(0).value_or("") == chave) {
        aceito.cupom = true;
        aceito.cancelamento = s.GetInt(1).value_or(0) == 1;
      }
    }
    s.CloseCursor();
    t.Commit();
    if (achado) return aceito;
  }
  // The run-time folder's file: what an earlier version kept, or what this
  // worker kept there when the database could not take it.
  std::string motivo;
  const std::optional<std::string> texto =
      LerArquivoDeExecucao(ArquivoCancelamentosPendentes(), kMaiorListaPendentes, motivo);
  if (!motivo.empty()) GravarLog("Pedido " + std::to_string(pedido.id) + ": " + motivo);
  if (!texto) return aceito;
  const platform::IniFile ini = platform::IniFile::FromText(*texto);
  const std::string chaveIni = ChaveDoPedido(pedido.empresa, pedido.id);
  const std::string valor = ini.ReadString(kSecaoAceitos, chaveIni, "");
  if (valor == chave || valor == chave + kCancelamentoAceito) {
    aceito.cupom = true;
    aceito.cancelamento = valor != chave;
  } else if (!ini.ValueExists(kSecaoAceitos, chaveIni)) {
    aceito.cupom = ini.ReadBool(kSecaoPendentesAntiga, chaveIni);
  }
  aceito.lembrado = ini.ValueExists(kSecaoAceitos, chaveIni) || ini.ValueExists(kSecaoPendentesAntiga, chaveIni);
  return aceito;
}

void TEnviaSAIB::LembrarAceito(const Pedido& pedido, const std::string& chave, std::optional<Aceito> aceito) {
  const std::string pedidoTexto = "Pedido " + std::to_string(pedido.id) + ": ";
  bool noBanco = false;
  try {
    platform::db::Transaction t(Conexao());
    if (aceito) {
      t.Execute(
          "UPDATE OR INSERT INTO SAIBWEB_ACEITO (SWAC_PDFT_ID, SWAC_PDFT_EMPR_ID, SWAC_CHAVE, SWAC_CANCELAMENTO, "
          "SWAC_DESDE) VALUES (:ID, :EMPR, :CHAVE, :CANC, CURRENT_TIMESTAMP) MATCHING (SWAC_PDFT_ID, SWAC_PDFT_EMPR_ID)",
          {{"ID", pedido.id}, {"EMPR", pedido.empresa}, {"CHAVE", chave}, {"CANC", aceito->cancelamento ? 1 : 0}});
    } else {
      t.Execute("DELETE FROM SAIBWEB_ACEITO WHERE SWAC_PDFT_ID = :ID AND SWAC_PDFT_EMPR_ID = :EMPR",
                {{"ID", pedido.id}, {"EMPR", pedido.empresa}});
    }
    t.Commit();
    noBanco = true;
  } catch (const std::exception& e) {
    GravarLog(pedidoTexto + e.what());
  }
  // The file keeps the order only while the database could not: an entry
  // left there (an earlier version's, or one of a database that failed) goes
  // once the database holds what is owed.
  const std::string chaveIni = ChaveDoPedido(pedido.empresa, pedido.id);
  try {
    AlterarArquivoDeExecucao(ArquivoCancelamentosPendentes(), kMaiorListaPendentes,
                             [&](const std::string& atual) -> std::optional<std::string> {
                               platform::IniFile ini = platform::IniFile::FromText(atual);
                               const bool havia = ini.ValueExists(kSecaoPendentesAntiga, chaveIni) ||
                                                  ini.ValueExists(kSecaoAceitos, chaveIni);
                               ini.DeleteKey(kSecaoPendentesAntiga, chaveIni);
                               if (noBanco || !aceito) {
                                 if (!havia) return std::nullopt;
                                 ini.DeleteKey(kSecaoAceitos, chaveIni);
                               } else {
                                 ini.WriteString(kSecaoAceitos, chaveIni,
                                                 aceito->cancelamento ? chave + kCancelamentoAceito : chave);
                               }
                               return ini.ToText();
                             });
  } catch (const std::exception& e) {
    GravarLog(pedidoTexto + e.what());
  }
}

void TEnviaSAIB::GuardarCancelamento(const Pedido& pedido, const std::filesystem::path& caminho,
                                     const std::string& xml) const {
  try {
    platform::WriteTextFile(caminho, xml, platform::TextEncoding::kAsIs);
  } catch (const std::exception& e) {
    GravarLog("Pedido " + std::to_string(pedido.id) + ": " + e.what());
  }
}

}  // namespace transmitter
