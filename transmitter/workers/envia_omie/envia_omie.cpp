#include "transmitter/workers/envia_omie/envia_omie.h"

#include <malloc.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "platform/core/ascii_text.h"
#include "platform/core/counters_file.h"
#include "platform/core/file_gate.h"
#include "platform/core/link_free_remove.h"
#include "platform/core/paths.h"
#include "platform/core/whole_file.h"
#include "platform/core/win1252.h"
#include "platform/db/display_format.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/omie/ports.h"
#include "shared/omie_client/omie_texto.h"
#include "shared/xmlzip/xml_zip.h"
#include "transmitter/workers/envia_saib/nota_armazenada.h"
#include "transmitter/workers/espera_trava_linha.h"

namespace transmitter {

namespace {

// Joins and conditions shared by the sales list and its count.
constexpr const char* kVendaFiscal =
    " AND PDFT_GENE_EMPR_ID_TIPO_PED = 0 AND PDFT_GENE_TGEN_ID_TIPO_PED = 20 AND PDFT_GENE_ID_TIPO_PED = 3";

constexpr const char* kListaVendas =
    "SELECT DISTINCT PDFT_ID, PDFT_EMPR_ID, PEFI_ID, PEFI_EMPR_ID, PEFI_DTA_CADASTRO,"
    " COALESCE(PDFT_OMIE_STATUS_ID, 0) AS PDFT_OMIE_STATUS_ID,"
    " CLIENTES.CLIE_OMIE_ID AS CODIGO_CLIENTE, PDFT_CLIE_ID,"
    " COOM_COD_CATEGORIA_CAIXA AS CODIGO_CATEGORIA_CAIXA, COOM_COD_CC_CAIXA AS CODIGO_CONTA_CORRENTE_CAIXA,"
    " COOM_COD_CATEGORIA_CRED AS CODIGO_CATEGORIA_CRED, COOM_COD_CC_CRED AS CODIGO_CONTA_CORRENTE_CRED,"
    " COOM_COD_CATEGORIA_CARTAO AS CODIGO_CATEGORIA_CARTAO, COOM_COD_CC_CARTAO AS CODIGO_CONTA_CORRENTE_CARTAO,"
    " OCTET_LENGTH(NTFI_XML) || ':' || HASH(NTFI_XML) AS NOTA_ARMAZENADA"
    " FROM PEDIDO_FAT_INTEGRACAO"
    " INNER JOIN PEDIDO_FAT ON (PEFI_PDFT_ID = PDFT_ID AND PEFI_PDFT_EMPR_ID = PDFT_EMPR_ID)"
    " INNER JOIN CLIENTES ON (CLIE_ID = PDFT_CLIE_ID AND CLIE_EMPR_ID = PDFT_CLIE_EMPR_ID)"
    " INNER JOIN CONF_OMIE_ETAPAS ON (COOD_ETAPA_VAREJON = PEFI_ETAPA_VAREJON)"
    " INNER JOIN GENERICA ETAPA ON (ETAPA.GENE_EMPR_ID = COOD_GENE_EMPR_ID_OMIE_ETAPA AND"
    " ETAPA.GENE_TGEN_ID = COOD_GENE_TGEN_ID_OMIE_ETAPA AND ETAPA.GENE_ID = COOD_GENE_ID_OMIE_ETAPA)"
    " INNER JOIN CONF_OMIE ON (COOM_EMPR_ID = PDFT_EMPR_ID)"
    " INNER JOIN NOTAS_FISCAIS ON (NTFI_PEDIDO = PDFT_ID AND NTFI_PEDIDO_EMPRESA = PDFT_EMPR_ID)"
    " WHERE PEFI_STATUS_ID = 0 AND PDFT_STATUS_ID IN (3,4)";

// The queues below look at the sale's own notes (origin 0): a service order's
// invoice carries an order number of its own series, which may equal the
// sale's.
constexpr const char* kCondicoesVendas =
    " AND NTFI_OMIE_CUPOM_ID IS NULL AND NTFI_SITUACAO_NFE IN (3,4) AND PEFI_ETAPA_VAREJON = 3"
    " AND COALESCE(NTFI_ORIGEM_NOTA, 0) = 0";

// Only the sales of the Omie client's company: another company's go to its
// own Omie account, never under this one's key.
constexpr const char* kDaEmpresa = " AND PDFT_EMPR_ID = :EMPR";

constexpr const char* kContaVendas =
    "SELECT COUNT(*) FROM PEDIDO_FAT_INTEGRACAO"
    " INNER JOIN PEDIDO_FAT ON (PEFI_PDFT_ID = PDFT_ID AND PEFI_PDFT_EMPR_ID = PDFT_EMPR_ID)"
    " INNER JOIN NOTAS_FISCAIS ON (NTFI_PEDIDO = PDFT_ID AND NTFI_PEDIDO_EMPRESA = PDFT_EMPR_ID)"
    " WHERE PEFI_STATUS_ID = 0 AND PDFT_STATUS_ID IN (3,4) AND NTFI_OMIE_CUPOM_ID IS NULL"
    " AND NTFI_SITUACAO_NFE IN (3,4) AND COALESCE(NTFI_ORIGEM_NOTA, 0) = 0"
    // Only the sales stage goes out as a coupon: a sale cancelled before it
    // was reported (its stage-4 row) has nothing to send and is not waiting.
    " AND PEFI_ETAPA_VAREJON = 3";

constexpr const char* kJuncoesCancelados =
    " FROM PEDIDO_FAT_INTEGRACAO"
    " INNER JOIN PEDIDO_FAT ON (PEFI_PDFT_ID = PDFT_ID AND PEFI_PDFT_EMPR_ID = PDFT_EMPR_ID)"
    " INNER JOIN CLIENTES ON (CLIE_ID = PDFT_CLIE_ID AND CLIE_EMPR_ID = PDFT_CLIE_EMPR_ID)"
    " INNER JOIN CONF_OMIE_ETAPAS ON (COOD_ETAPA_VAREJON = PEFI_ETAPA_VAREJON)"
    " INNER JOIN GENERICA ETAPA ON (ETAPA.GENE_EMPR_ID = COOD_GENE_EMPR_ID_OMIE_ETAPA AND"
    " ETAPA.GENE_TGEN_ID = COOD_GENE_TGEN_ID_OMIE_ETAPA AND ETAPA.GENE_ID = COOD_GENE_ID_OMIE_ETAPA)"
    " INNER JOIN CONF_OMIE ON (COOM_EMPR_ID = PDFT_EMPR_ID)"
    " INNER JOIN NOTAS_FISCAIS ON (NTFI_PEDIDO = PDFT_ID AND NTFI_PEDIDO_EMPRESA = PDFT_EMPR_ID)"
    " WHERE PEFI_STATUS_ID = 0 AND PDFT_STATUS_ID IN (4)"
    " AND PDFT_GENE_EMPR_ID_TIPO_PED = 0 AND PDFT_GENE_TGEN_ID_TIPO_PED = 20 AND PDFT_GENE_ID_TIPO_PED = 3"
    " AND NTFI_OMIE_CUPOM_ID IS NOT NULL AND PDFT_OMIE_STATUS_ID = 1 AND NTFI_SITUACAO_NFE IN (4)"
    " AND PEFI_ETAPA_VAREJON = 4 AND NTFI_XML_CANCELAMENTO IS NOT NULL AND NTFI_CHAVE_ACESSO_NFE_CANC IS NOT NULL"
    " AND COALESCE(NTFI_ORIGEM_NOTA, 0) = 0";

// The till and note data of one sale. The terminal is the one the sale was
// made on (1 when it is not registered). The note is the sale's own NFC-e,
// authorised or cancelled: a service order's invoice carries an order number
// of its own series, which may equal the sale's.
constexpr const char* kDadosNfce =
    "SELECT DISTINCT NTFI_ID, NTFI_EMPR_ID, NTFI_ARQUIVO_XML,"
    " CAIXA.CAIX_LOCAL EMISERIAL,"
    " COALESCE((SELECT FIRST 1 TERM_ID FROM TERMINAL WHERE TERM_SERIAL = PEDIDO_FAT.PDFT_LOCAL), 1) AS EMIID,"
    " NOTAS_FISCAIS.NTFI_NUM_PROTOCOLO_NFE NFCEPROT, CAIXA.CAIX_ID SEQCAIXA, PEDIDO_FAT.PDFT_CUPOM_BR SEQCUPOM"
    " FROM CAIXA"
    " INNER JOIN CAIXA_MOV ON (CAMV_CAIX_ID = CAIX_ID AND CAMV_CAIX_EMPR_ID = CAIX_EMPR_ID)"
    " INNER JOIN ACERTOS_PEDIDO_FAT ON (ACPF_ID = CAMV_CAMPO1_TAB_MOV AND ACPF_EMPR_ID = CAMV_CAMPO2_TAB_MOV)"
    " INNER JOIN PEDIDO_FAT ON (PDFT_ID = ACPF_PDFT_ID AND PDFT_EMPR_ID = ACPF_PDFT_EMPR_ID)"
    " INNER JOIN NOTAS_FISCAIS ON (NTFI_PEDIDO = ACPF_PDFT_ID AND NTFI_PEDIDO_EMPRESA = ACPF_PDFT_EMPR_ID)"
    " WHERE CAMV_GENE_EMPR_ID_TAB_MOV = 0 AND CAMV_GENE_TGEN_ID_TAB_MOV = 21 AND CAMV_GENE_ID_TAB_MOV = 1"
    " AND PDFT_ID = :PDFT_ID AND PDFT_EMPR_ID = :PDFT_EMPR_ID"
    " AND COALESCE(NTFI_ORIGEM_NOTA, 0) = 0 AND NTFI_SITUACAO_NFE IN (3,4)";

constexpr const char* kParcelas =
    "SELECT ACPF_ID, ACPF_GENE_ID_TIPO_PGTO,"
    " (SELECT FIRST 1 GENE_PAR1 FROM GENERICA WHERE GENE_EMPR_ID = ACPF_GENE_EMPR_ID_BCO AND"
    " GENE_TGEN_ID = ACPF_GENE_TGEN_ID_BCO AND GENE_ID = ACPF_GENE_ID_BCO) AS CHBANCO,"
    " ACPF_AGENCIA CHAGENCIA, ACPF_NR_DOC CHNUMERO,"
    " COALESCE(ACPF_DTA_VCTO, CURRENT_TIMESTAMP) AS DATA_VENCIMENTO, ACPF_VALOR_DOC VALOR"
    " FROM ACERTOS_PEDIDO_FAT WHERE ACPF_PDFT_ID = :PDFT_ID AND ACPF_PDFT_EMPR_ID = :PDFT_EMPR_ID";

constexpr const char* kDuplicada = "NFC-e já cadastrada para a chave";
// Omie's fault for a cancellation it already holds: an earlier try whose
// answer was lost, or one taken before the database could record it.
constexpr const char* kJaCancelada = "já está cancelada";

std::string Texto(platform::db::Statement& s, const char* coluna) { return s.GetText(coluna).value_or(""); }

// The note's text as a line-oriented reading gives it: every line break (CR
// LF, a lone CR or a lone LF) becomes CR LF.
std::string LinhasComCRLF(std::string_view texto) {
  std::string out;
  out.reserve(texto.size() + texto.size() / 64);
  for (size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] == '\r' || texto[i] == '\n') {
      if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += texto[i];
    }
  }
  return out;
}

// The MD5 digest of the bytes, as lower-case hexadecimal; empty when the
// digest service fails.
std::string GerarMD5(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int tamanho = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &tamanho, EVP_md5(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < tamanho; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

// Omie's payment type of a local payment form.
std::string TipoPagamento(int forma) {
  switch (forma) {
    case 1: return "DIN";
    case 2: case 10: return "CHQ";
    case 3: return "CRD";
    case 4: return "CRC";
    case 5: case 11: return "CRE";
    case 6: return "BOL";
    default: return "99999";
  }
}

// A code Omie takes as a number, read from the shop's records; `falta` says
// what is missing and where the shop puts it right (the sale waits for it,
// and its tile shows these words).
int64_t NumeroOmie(const std::string& texto, const std::string& falta) {
  size_t fim = 0;
  try {
    const long long v = std::stoll(texto, &fim);
    if (fim == texto.size()) return v;
  } catch (const std::exception&) {
  }
  throw std::runtime_error(falta);
}

// The Omie settings field of a payment's current account that is empty or
// not a number.
std::string FaltaConta(const std::string& texto, const char* rotulo) {
  return std::string("A \"") + rotulo + "\" da integração com o Omie " +
         (texto.empty() ? std::string("não está preenchida") : "não é um número ('" + texto + "')") +
         ". Preencha-a em Adm. Sistema -> Configurações, aba Integração, Omie; a venda é enviada de novo sozinha.";
}

}  // namespace

struct TEnviaOMIE::Venda {
  int pdftId = 0;
  int pdftEmprId = 0;
  int pefiId = 0;
  int pefiEmprId = 0;
  int omieStatus = 0;
  std::string codigoCliente;
  int clienteId = 0;
  std::string categoriaCaixa, contaCaixa, categoriaCred, contaCred, categoriaCartao, contaCartao;
  // What the sale read as: its row and the stored note's size and hash. A
  // failure is logged again when this changes.
  std::string leitura;
  FalhasVendas::Venda Chave() const { return {pdftId, pdftEmprId, pefiId, pefiEmprId}; }
};

TEnviaOMIE::TEnviaOMIE(shared::TFuncoes& funcoes, shared::omie::TOmieInterface& omie, platform::UiPoster postToUi)
    : ServiceWorker("TEnviaOMIE", std::move(postToUi)), omie_(omie) {
  // The sale's marks (coupon, state) go through the interface's statements:
  // another program's lock on that sale delays them briefly, never the sender.
  omie_.SetOpcoesTransacao(EscritaDeLinha());
  funcoes_.SetEmp_ID(funcoes.Emp_ID());
  funcoes_.SetUsr_ID(funcoes.Usr_ID());
  funcoes_.SetBplAtiva(funcoes.BplAtiva());
  try {
    if (funcoes.Conexao() == nullptr || !funcoes.Conexao()->IsOpen()) throw std::runtime_error("#Não conectado ao BD#");
    conexao_ = std::make_unique<platform::db::Connection>(platform::db::Connection::Open(funcoes.Conexao()->Params()));
    funcoes_.SetConexao(conexao_.get());
    diaContadores_ = shared::TFuncoes::DataServidor(*conexao_, false);
    conectado_ = true;
  } catch (const std::exception& e) {
    GravaLog(std::string("Não foi possível conectar no banco de dados. [") + e.what() + "]");
    Terminate();
  }
  componente_ = std::make_unique<nfe::TFiscalNFe>();
  transporte_ = std::make_unique<shared::omie::OmieSoapClient>(omie_.Transporte());
  versao_ = shared::TFuncoes::GetFileVersionStr(platform::ExecutavelAtual().string());
}

TEnviaOMIE::~TEnviaOMIE() {
  StopAndJoin();
  GravaLog("Encerrando envio OMIE...");
}

void TEnviaOMIE::Iniciar() {
  GravaLog("Iniciando envio OMIE...");
  // A stop request cuts a running Omie call short instead of waiting for its
  // time-out.
  abortarAoParar_.emplace(StopToken(), std::function<void()>([this] {
                            omie_.Abortar();
                            transporte_->Abort();
                          }));
}

void TEnviaOMIE::Finalizar() {
  DefinirAviso({});
  abortarAoParar_.reset();
  omie_.Rearmar();
}

void TEnviaOMIE::AguardarTrabalho() {
  GravaLog("#Esperar#");
  // 99999999999 ms as a 32-bit count: about 14 days.
  AguardarComChecagem(std::chrono::milliseconds(1215752191), checagem_, [this] {
    // A fresh connection at every check, so a dropped one heals; the Omie
    // client's too, which records what the passes send. Not
    // DbServiceWorker's reconnection: the connection is the one funcoes_
    // (the helper the Omie steps write through) points at, swapped in
    // behind it, and the Omie client's own attachment is renewed with it;
    // a failure is logged as the worker's unhandled error and tried again
    // at the next check.
    auto nova = std::make_unique<platform::db::Connection>(platform::db::Connection::Open(conexao_->Params()));
    funcoes_.SetConexao(nova.get());
    conexao_ = std::move(nova);
    omie_.RenovarConexaoPerdida();
    const int vendas = ContarCupons();
    const int cancelados = ContarCuponsCancelados();
    if (vendas == 0 && falhas_.VendasRetidas() > 0) {
      // The sales that failed left the queue by other ways.
      falhas_.ManterSomente({});
      AtualizarAviso();
    }
    if (cancelados == 0 && !cancelamentosNaoEnviados_.empty()) {
      // So did the cancellations.
      cancelamentosNaoEnviados_.clear();
      AtualizarAviso();
    }
    // A till closed while Omie was out of reach was promised its fund's
    // return as soon as Omie is back, with or without a sale after it.
    if (vendas > 0 || cancelados > 0 || ContarCaixasPendentes() > 0) return true;
    // Nothing to do: give the memory of the last cycle back to the system.
    malloc_trim(0);
    return false;
  });
}

void TEnviaOMIE::RunOnePass() {
  if (Terminated() || !conectado_) return;
  if (!ChavesDoOmieAtuais()) return;
  IncluirNFCE();
  // A queue lost in one step was said there: the steps after it end quietly.
  if (Terminated() || !PosseConfirmada()) return;
  IncluirNFCECancelados();
  if (Terminated() || !PosseConfirmada()) return;
  CaixasSangria();
}

bool TEnviaOMIE::ChavesDoOmieAtuais() {
  // The keys as the settings hold them at this pass: another account's keys
  // entered while uplinker runs take the sales from now on, and keys cleared
  // (Omie switched off) send nothing more.
  std::string erro;
  const auto chaves = omie_.RelerChaves(erro);
  std::string motivo;
  if (chaves == shared::omie::TOmieInterface::Chaves::kApagadas) {
    motivo = "O Omie foi desligado nas configurações da empresa " + std::to_string(omie_.Empr_ID()) +
             " (sem a chave ou o segredo): nada é enviado ao Omie até que sejam informados de novo.";
  } else if (chaves == shared::omie::TOmieInterface::Chaves::kIlegiveis) {
    motivo = "As chaves do Omie não puderam ser lidas do banco de dados (" + erro +
             "): nada foi enviado ao Omie nesta passagem.";
  }
  if (motivo != semChavesDito_ && !motivo.empty()) GravaLog(motivo);
  semChavesDito_ = motivo;
  return motivo.empty();
}

int TEnviaOMIE::Contar(const std::string& sql) {
  platform::db::Transaction leitura(*conexao_, {.readOnly = true});
  platform::db::Statement q(leitura, sql + kDaEmpresa);
  q.Set("EMPR", omie_.Empr_ID());
  q.Execute();
  return q.Fetch() ? q.GetInt(0).value_or(0) : 0;
}

int TEnviaOMIE::ContarCupons() {
  GravaLog("#ContarCupons#");
  const int n = Contar(std::string(kContaVendas) + kVendaFiscal);
  LogAguardando(n);
  return n;
}

int TEnviaOMIE::ContarCuponsCancelados() {
  GravaLog("#ContarCuponsCancelados#");
  const int n = Contar(std::string("SELECT COUNT(*)") + kJuncoesCancelados);
  LogAguardandoCancelados(n);
  return n;
}

int TEnviaOMIE::ContarCaixasPendentes() {
  platform::db::Transaction leitura(*conexao_, {.readOnly = true});
  platform::db::Statement q(leitura, "SELECT CAIX_ID FROM CAIXA WHERE CAIX_OMIE_STATUS_ID = 1 AND CAIX_EMPR_ID = :EMPR");
  q.Set("EMPR", omie_.Empr_ID());
  q.Execute();
  int n = 0;
  while (q.Fetch()) {
    const int id = q.GetInt(0).value_or(0);
    n += caixasEmDuvida_.count(id) == 0 && caixasSemEstado_.count(id) == 0;
  }
  return n;
}

// ---- Sales -------------------------------------------------------------------

void TEnviaOMIE::IncluirNFCE() {
  GravaLog("#IncluirNFCE#");
  GravaLog("#AtualizaPedidosNFCe#");
  std::vector<Venda> vendas;
  {
    platform::db::Transaction leitura(*conexao_, {.readOnly = true});
    platform::db::Statement q(leitura, std::string(kListaVendas) + kVendaFiscal + kCondicoesVendas + kDaEmpresa +
                                           " ORDER BY PDFT_ID, PEFI_DTA_CADASTRO");
    q.Set("EMPR", omie_.Empr_ID());
    q.Execute();
    while (q.Fetch()) {
      Venda v;
      v.pdftId = q.GetInt("PDFT_ID").value_or(0);
      v.pdftEmprId = q.GetInt("PDFT_EMPR_ID").value_or(0);
      v.pefiId = q.GetInt("PEFI_ID").value_or(0);
      v.pefiEmprId = q.GetInt("PEFI_EMPR_ID").value_or(0);
      v.omieStatus = q.GetInt("PDFT_OMIE_STATUS_ID").value_or(0);
      v.codigoCliente = Texto(q, "CODIGO_CLIENTE");
      v.clienteId = q.GetInt("PDFT_CLIE_ID").value_or(0);
      v.categoriaCaixa = Texto(q, "CODIGO_CATEGORIA_CAIXA");
      v.contaCaixa = Texto(q, "CODIGO_CONTA_CORRENTE_CAIXA");
      v.categoriaCred = Texto(q, "CODIGO_CATEGORIA_CRED");
      v.contaCred = Texto(q, "CODIGO_CONTA_CORRENTE_CRED");
      v.categoriaCartao = Texto(q, "CODIGO_CATEGORIA_CARTAO");
      v.contaCartao = Texto(q, "CODIGO_CONTA_CORRENTE_CARTAO");
      for (const std::string* campo : {&v.codigoCliente, &v.categoriaCaixa, &v.contaCaixa, &v.categoriaCred,
                                       &v.contaCred, &v.categoriaCartao, &v.contaCartao}) {
        v.leitura += *campo + '|';
      }
      v.leitura += std::to_string(v.omieStatus) + '|' + Texto(q, "NOTA_ARMAZENADA");
      vendas.push_back(std::move(v));
    }
  }
  std::vector<FalhasVendas::Venda> pendentes;
  for (const Venda& v : vendas) pendentes.push_back(v.Chave());
  falhas_.ManterSomente(pendentes);
  // Whatever ends the pass, the tile says what still holds a sale back.
  struct AoSair {
    TEnviaOMIE& worker;
    ~AoSair() { worker.AtualizarAviso(); }
  } aoSair{*this};
  // A sale with more than one queue row goes out once: its other rows are
  // settled by that send, or wait with it for the next pass.
  std::map<std::pair<int, int>, bool> enviadas;
  for (const Venda& v : vendas) {
    if (Terminated() || SemPosseNaPassagem()) return;
    const auto pedido = std::make_pair(v.pdftId, v.pdftEmprId);
    if (const auto vista = enviadas.find(pedido); vista != enviadas.end()) {
      if (vista->second) {
        GravaLog("#DoIncluirNFCe#AtualizaStatusIDPedidoIntegracao");
        omie_.AtualizaStatusIDPedidoIntegracao(v.pefiId, v.pefiEmprId, true);
        falhas_.Esquecer(v.Chave());
      }
      continue;
    }
    if (!falhas_.PodeEnviar(v.Chave(), v.leitura, Agora())) {
      // Refused by Omie and unchanged since: its wait is not over.
      enviadas[pedido] = false;
      continue;
    }
    const bool enviada = DoIncluirNFCe(v);
    enviadas[pedido] = enviada;
    if (enviada) {
      LogEnvio(v.pdftId);
      LogAguardando(-1);
    }
  }
}

bool TEnviaOMIE::RegistrarFalha(const Venda& venda, const std::string& mensagem) {
  return falhas_.Registrar(venda.Chave(), venda.leitura, mensagem);
}

void TEnviaOMIE::RelatarFalha(const Venda& venda, const std::string& mensagem, bool recusada) {
  if (falhas_.Registrar(venda.Chave(), venda.leitura, mensagem, recusada, Agora())) {
    GravaLog(omie_.MontaMensagemErro(platform::ExecutavelAtual().string(), "DoIncluirNFCe",
                                     "Pedido Número: " + std::to_string(venda.pdftId) + " -> " + mensagem));
  }
}

FalhasVendas::Relogio::time_point TEnviaOMIE::Agora() const {
  return relogio_ ? relogio_() : FalhasVendas::Relogio::now();
}

bool TEnviaOMIE::MarcarVendaEnviada(const Venda& venda, const std::string& cupomId, const std::string& loteId,
                                    const std::string& omieId) {
  GravaLog("#DoIncluirNFCe#AtualizaOmieCupomIDPedido");
  // The coupon on the note is what takes the sale off the list: unrecorded,
  // the sale is not counted as sent. The next pass sends it again and Omie,
  // holding it already, answers so; it is recorded then.
  if (!omie_.AtualizaOmieCupomIDPedido(venda.pdftId, venda.pdftEmprId, cupomId, loteId)) {
    const std::string mensagem = "O Omie recebeu a venda, mas o banco de dados não registrou o cupom " + cupomId +
                                 " na nota; ela é conferida no próximo ciclo.";
    if (RegistrarFalha(venda, mensagem)) {
      GravaLog(omie_.MontaMensagemErro(platform::ExecutavelAtual().string(), "DoIncluirNFCe",
                                       "Pedido Número: " + std::to_string(venda.pdftId) + " -> " + mensagem));
    }
    return false;
  }
  if (venda.omieStatus == 0) {
    GravaLog("#DoIncluirNFCe#AtualizaOmieIDPedido");
    omie_.AtualizaOmieIDPedido(venda.pdftId, venda.pdftEmprId, 2, omieId, 0);
  }
  GravaLog("#DoIncluirNFCe#AtualizaStatusIDPedidoIntegracao");
  omie_.AtualizaStatusIDPedidoIntegracao(venda.pefiId, venda.pefiEmprId, true);
  falhas_.Esquecer(venda.Chave());
  return true;
}

bool TEnviaOMIE::DoIncluirNFCe(const Venda& venda) {
  try {
    shared::omie::SoapMessage pedido(shared::omie::CupomFiscalIncluirPort(), "cfIncluirNfceRequest");
    std::string xml;
    std::string arquivo;
    {
      // The sale's two queries are opened first, then the step begins.
      platform::db::Transaction leitura(*conexao_, {.readOnly = true});
      GravaLog("#AtualizaIncluirNfce#");
      platform::db::Statement dados(leitura, kDadosNfce);
      dados.Set("PDFT_ID", venda.pdftId);
      dados.Set("PDFT_EMPR_ID", venda.pdftEmprId);
      dados.Execute();
      GravaLog("#AtualizaParcelasNFCe#");
      platform::db::Statement parcelas(leitura, kParcelas);
      parcelas.Set("PDFT_ID", venda.pdftId);
      parcelas.Set("PDFT_EMPR_ID", venda.pdftEmprId);
      parcelas.Execute();
      GravaLog("#DoIncluirNFCe#");
      if (!dados.Fetch()) throw std::runtime_error("Venda sem movimento de caixa ou sem NFC-e autorizada");
      arquivo = Texto(dados, "NTFI_ARQUIVO_XML");
      shared::omie::SoapMessage& emissor = pedido.NewObject("emissor");
      emissor.SetText("emiNome", "VAREJON");
      emissor.SetText("emiVersao", versao_);
      emissor.SetText("emiSerial", Texto(dados, "EMISERIAL"));
      emissor.SetText("emiId", Texto(dados, "EMIID"));
      shared::omie::SoapMessage& caixa = pedido.NewObject("caixa");
      caixa.SetInt64("seqCaixa", dados.GetInt64("SEQCAIXA").value_or(0));
      caixa.SetInt64("seqCupom", static_cast<int64_t>(dados.GetDouble("SEQCUPOM").value_or(0)));
      caixa.SetFlag("lCxAberto", false);
      const std::string protocolo = Texto(dados, "NFCEPROT");
      const int32_t notaId = dados.GetInt("NTFI_ID").value_or(0);
      const int32_t notaEmpresa = dados.GetInt("NTFI_EMPR_ID").value_or(0);

      // The note's XML, from the stored container, in memory.
      GravaLog("#UnLoadXML#");
      platform::db::Statement blob(leitura, "SELECT NTFI_XML FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR");
      blob.Set("ID", notaId);
      blob.Set("EMPR", notaEmpresa);
      blob.Execute();
      const std::string container = blob.Fetch() ? blob.GetBinary(0).value_or("") : std::string();
      const std::optional<std::string> entrada = EntradaDaNota(container, NomeBaseArquivo(arquivo));
      if (!entrada) throw std::runtime_error("XML da nota não encontrado no arquivo armazenado");
      xml = *entrada;

      shared::omie::SoapMessage& nfce = pedido.NewObject("nfce");
      nfce.SetText("nfceProt", protocolo);
      // The stored text, its lines joined with CR LF, is escaped here and
      // once more by the SOAP layer; the digest covers the escaped text in
      // its stored bytes. It goes out as its own characters: a UTF-8 note as
      // it stands, an older one in Windows-1252 each byte as that code
      // page's character (raw, it would break the UTF-8 request).
      const std::string escapado = shared::omie::EscapaXML(LinhasComCRLF(xml));
      nfce.SetText("nfceXml", platform::IsValidUtf8(escapado) ? escapado : platform::Win1252ToUtf8(escapado));
      nfce.SetText("nfceMd5", GerarMD5(escapado));

      while (parcelas.Fetch()) {
        const double valor = parcelas.GetDouble("VALOR").value_or(0);
        const std::string tipo = TipoPagamento(parcelas.GetInt("ACPF_GENE_ID_TIPO_PGTO").value_or(0));
        const platform::TDateTime vencimento =
            parcelas.GetDateTime("DATA_VENCIMENTO").value_or(shared::TFuncoes::DataServidor(*conexao_, false));
        const std::string dataVencimento = platform::FormatDateTime("dd/mm/yyyy", vencimento);
        shared::omie::SoapMessage& fp = pedido.AddItem("formasPag");
        fp.SetInt64("seqPag", parcelas.GetInt64("ACPF_ID").value_or(0));
        fp.SetFlag("lCanc", false);
        shared::omie::SoapMessage& pag = fp.NewObject("pag");
        pag.SetDecimal("vPag", shared::omie::TextoDecimal(valor));
        pag.SetDecimal("vLiq", shared::omie::TextoDecimal(valor));
        shared::omie::SoapMessage& ident = fp.NewObject("pagIdent");
        ident.SetText("cTipoPag", tipo);
        auto conta = [&](const std::string& categoria, const std::string& conta, const char* rotulo) {
          ident.SetText("cCategoria", categoria);
          ident.SetInt64("idConta", NumeroOmie(conta, FaltaConta(conta, rotulo)));
        };
        if (tipo == "DIN" || tipo == "CHQ" || tipo == "99999") {
          conta(venda.categoriaCaixa, venda.contaCaixa, "Conta Corrente - Caixa");
        }
        if (tipo == "CRE") conta(venda.categoriaCred, venda.contaCred, "Conta Corrente - Crediário");
        if (tipo == "CRC" || tipo == "CRD") {
          conta(venda.categoriaCartao, venda.contaCartao, "Conta Corrente - Cartão");
          shared::omie::SoapMessage& tef = fp.NewObject("TEF");
          tef.SetText("NSU", "");
          tef.SetText("nNumeroAut", "");
          tef.SetText("cTipoCartao", "");
          tef.SetDecimal("nValorAut", shared::omie::TextoDecimal(valor));
        }
        if (tipo == "CHQ") {
          shared::omie::SoapMessage& cheque = fp.NewObject("Cheque");
          cheque.SetText("chBanco", Texto(parcelas, "CHBANCO"));
          cheque.SetText("chAgencia", Texto(parcelas, "CHAGENCIA"));
          cheque.SetText("chNumero", Texto(parcelas, "CHNUMERO"));
          cheque.SetText("chVencimento", dataVencimento);
        }
        if (tipo == "CRE" || tipo == "CRC") {
          shared::omie::SoapMessage& parcela = fp.AddItem("parcelas");
          parcela.SetText("nParc", "1");
          parcela.SetText("dVenc", dataVencimento);
          parcela.SetDecimal("vParc", shared::omie::TextoDecimal(valor));
        }
      }
    }

    componente_->NotasFiscais().Clear();
    if (!componente_->NotasFiscais().LoadFromString(xml, false)) throw std::runtime_error("XML da nota ilegível");
    const nfe::TNFe& nota = componente_->NotasFiscais().Items(0).NFe();
    shared::omie::SoapMessage& nfe = pedido.NewObject("NFe");
    nfe.SetText("nNF", std::to_string(nota.ide.nNF));
    nfe.SetText("serie", std::to_string(nota.ide.serie));
    nfe.SetText("chNFe", nota.protNFe.chNFe.empty() ? platform::OnlyDigits(arquivo) : nota.protNFe.chNFe);
    nfe.SetText("tpAmb", nota.protNFe.tpAmb == nfe::taHomologacao ? "H" : "P");
    nfe.SetText("tpEmis", nfe::TpEmisToStr(nota.ide.tpEmis));
    nfe.SetText("dEmi", platform::FormatDateTime("dd/mm/yyyy", nota.ide.dhEmi));
    nfe.SetText("hEmi", platform::FormatDateTime("hh:nn:ss", nota.ide.dhEmi));
    nfe.SetFlag("lCanc", false);
    for (int i = 0; i < nota.det.Count(); ++i) {
      const nfe::TProd& p = nota.det.Items(i).prod;
      shared::omie::SoapMessage& det = nfe.AddItem("det");
      det.SetInt64("seqItem", p.nItem + 1);
      det.SetFlag("lCanc", false);
      shared::omie::SoapMessage& prod = det.NewObject("prod");
      prod.SetText("cProd", p.cProd);
      prod.SetText("xProd", p.xProd);
      prod.SetText("CFOP", p.CFOP);
      prod.SetText("NCM", p.NCM);
      prod.SetText("cEAN", p.cEAN);
      prod.SetText("cUn", p.uCom);
      prod.SetDecimal("nQuant", shared::omie::TextoDecimal(p.qCom.ToDouble()));
      prod.SetDecimal("vUnit", shared::omie::TextoDecimal(p.vUnCom));
      prod.SetDecimal("vProd", shared::omie::TextoDecimal(p.vProd.ToDouble()));
      prod.SetDecimal("vDesc", shared::omie::TextoDecimal(p.vDesc.ToDouble()));
      prod.SetDecimal("vItem", shared::omie::TextoDecimal(p.qCom.ToDouble() * p.vUnCom));
      shared::omie::SoapMessage& ident = det.NewObject("prodIdent");
      ident.SetText("emiProduto", p.cProd);
      ident.SetInt64("idProduto", NumeroOmie(p.cProd, "O código do produto '" + p.cProd +
                                                          "' da venda não é um código do Omie: o Omie só recebe vendas "
                                                          "de produtos trazidos pelo sincronismo Omie."));
    }
    const nfe::TICMSTot& tot = nota.total.ICMSTot;
    shared::omie::SoapMessage& total = nfe.NewObject("total");
    total.SetDecimal("vItem", shared::omie::TextoDecimal(tot.vProd.ToDouble()));
    total.SetDecimal("vICMS", shared::omie::TextoDecimal(tot.vICMS.ToDouble()));
    total.SetDecimal("vDesc", shared::omie::TextoDecimal(tot.vDesc.ToDouble()));
    total.SetDecimal("vCF", shared::omie::TextoDecimal(tot.vNF.ToDouble()));
    total.SetDecimal("vTotTrib", shared::omie::TextoDecimal(tot.vTotTrib.ToDouble()));
    pedido.NewObject("cupomIdent")
        .SetInt64("idCliente",
                  NumeroOmie(venda.codigoCliente,
                             "O cliente " + std::to_string(venda.clienteId) + " da venda não tem o código do Omie" +
                                 (venda.codigoCliente.empty() ? std::string()
                                                              : " ('" + venda.codigoCliente + "' não é um número)") +
                                 ": cadastre-o no Omie e traga-o pelo sincronismo Omie do uplinker; a venda é "
                                 "enviada de novo sozinha."));

    auto resposta = transporte_->Call(shared::omie::CupomFiscalIncluirPort(), "IncluirNfce", pedido,
                                      {omie_.Omie_AppKey(), omie_.Omie_AppSecret()});
    if (!resposta) {
      RelatarFalha(venda, "O Omie não respondeu ao envio da venda.", false);
      return false;
    }
    if (const std::string status = resposta->Text("cCodStatus"); status != "0") {
      // Omie refuses the same sale until it is mended there: the sale waits
      // before its next try, and the reason reaches the log, not only the
      // tile, once while it stays the same.
      const std::string descricao = resposta->Text("cDesStatus");
      RelatarFalha(venda,
                   "O Omie recusou a venda com o status " + status +
                       (descricao.empty() ? std::string(".") : ": " + descricao),
                   true);
      return false;
    }
    const std::string cupom = std::to_string(resposta->Int64("idCupom"));
    return MarcarVendaEnviada(venda, cupom, std::to_string(resposta->Int64("idLote")), cupom);
  } catch (const std::exception& e) {
    const std::string mensagem = e.what();
    if (mensagem.find(kDuplicada) != std::string::npos) {
      GravaLog("Nota já enviada anteriormente.. marcando no Varejon");
      return MarcarVendaEnviada(venda, std::to_string(venda.pdftId), std::to_string(venda.pdftId), "");
    }
    // Tried again in every pass; logged once until the sale or the message changes.
    if (RegistrarFalha(venda, mensagem)) {
      GravaLog(omie_.MontaMensagemErro(platform::ExecutavelAtual().string(), "DoIncluirNFCe",
                                       "Pedido Número: " + std::to_string(venda.pdftId) + " -> " + mensagem));
    }
    return false;
  }
}

// ---- Words for the tile ---------------------------------------------------------

namespace {

std::string Moeda(double valor) {
  return "R$ " + platform::db::FormatDisplay(platform::db::Value(valor), ",0.00");
}

// A text made for the host's message boxes, with its lines broken for a label.
std::string LinhasComLF(std::string texto) {
  std::string out;
  for (size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] != '\r') {
      out += texto[i];
    } else if (i + 1 < texto.size() && texto[i + 1] == '\r') {
      out += '\n';
      ++i;
    } else if (i + 1 < texto.size() && texto[i + 1] != '\n') {
      out += '\n';
    }
  }
  return out;
}

// The reason without the "[Bpl: … / Error: <time>] - " head the Omie client
// puts before a failure for its own log: the time in it would make each
// pass's reason a new one.
std::string SemCabecalhoDoCliente(std::string texto) {
  if (texto.starts_with("[Bpl: ")) {
    if (const size_t fim = texto.find("] - "); fim != std::string::npos) texto.erase(0, fim + 4);
  }
  return texto;
}

}  // namespace

// ---- Cancellations -------------------------------------------------------------

void TEnviaOMIE::IncluirNFCECancelados() {
  GravaLog("#IncluirNFCECancelados#");
  GravaLog("#AtualizaPedidosNFCeCancelados#");
  struct Cancelado {
    int pdftId, pdftEmprId, pefiId, pefiEmprId;
  };
  std::vector<Cancelado> lista;
  {
    platform::db::Transaction leitura(*conexao_, {.readOnly = true});
    platform::db::Statement q(leitura, std::string("SELECT PDFT_ID, PDFT_EMPR_ID, PEFI_ID, PEFI_EMPR_ID, NTFI_ID, "
                                                   "NTFI_EMPR_ID") +
                                           kJuncoesCancelados + kDaEmpresa);
    q.Set("EMPR", omie_.Empr_ID());
    q.Execute();
    while (q.Fetch()) {
      lista.push_back({q.GetInt("PDFT_ID").value_or(0), q.GetInt("PDFT_EMPR_ID").value_or(0),
                       q.GetInt("PEFI_ID").value_or(0), q.GetInt("PEFI_EMPR_ID").value_or(0)});
    }
  }
  // A cancellation no longer pending went out, or left by another road.
  std::erase_if(cancelamentosNaoEnviados_, [&](const auto& par) {
    return std::none_of(lista.begin(), lista.end(), [&](const Cancelado& c) {
      return c.pdftId == par.first.first && c.pdftEmprId == par.first.second;
    });
  });
  // Whatever ends the pass, the tile says what still holds a cancellation back.
  struct AoSair {
    TEnviaOMIE& worker;
    ~AoSair() { worker.AtualizarAviso(); }
  } aoSair{*this};
  for (const Cancelado& c : lista) {
    if (Terminated() || SemPosseNaPassagem()) return;
    std::string erro;
    if (DoIncluirNFCeCancelados(c.pdftId, c.pdftEmprId, c.pefiId, c.pefiEmprId, erro)) {
      cancelamentosNaoEnviados_.erase({c.pdftId, c.pdftEmprId});
      LogAguardandoCancelados(-1);
      LogEnvioCancelados(c.pdftId);
      continue;
    }
    // Tried again in every pass: said on the tile, and once in the log for
    // each new reason, so that a sale cancelled here but still sold in Omie
    // is not left unseen.
    const std::string texto =
        "O Omie ainda não recebeu o cancelamento da venda do pedido " + std::to_string(c.pdftId) + ":\n" +
        LinhasComLF(erro.empty() ? std::string("o Omie não confirmou o cancelamento.") : SemCabecalhoDoCliente(erro)) +
        "\nEle é enviado de novo a cada ciclo; corrigido o motivo, ele segue sozinho.";
    std::string& anterior = cancelamentosNaoEnviados_[{c.pdftId, c.pdftEmprId}];
    if (anterior != texto) GravaLog("#DoIncluirNFCeCancelados# " + texto);
    anterior = texto;
  }
}

bool TEnviaOMIE::DoIncluirNFCeCancelados(int pdftId, int pdftEmprId, int pefiId, int pefiEmprId, std::string& erro) {
  GravaLog("#DoIncluirNFCeCancelados#");
  GravaLog("#DoIncluirNFCeCancelados#CancelarNFCE");
  int64_t idCupom = -1;
  erro.clear();
  if (!omie_.CancelarNFCE(pdftId, pdftEmprId, idCupom, erro)) {
    // Omie holding the cancellation already is what this step wants: sent
    // again after a lost answer, it would otherwise be refused forever.
    if (erro.find(kJaCancelada) == std::string::npos) return false;
    GravaLog("Cancelamento já recebido anteriormente pelo Omie.. marcando no Varejon");
    erro.clear();
  }
  GravaLog("#DoIncluirNFCeCancelados#AtualizaOmieIDPedido");
  omie_.AtualizaOmieIDPedido(pdftId, pdftEmprId, 2, "", 1);
  GravaLog("#DoIncluirNFCeCancelados#AtualizaStatusIDPedidoIntegracao");
  omie_.AtualizaStatusIDPedidoIntegracao(pefiId, pefiEmprId, true);
  return true;
}

// ---- Till deposits ---------------------------------------------------------------

void TEnviaOMIE::PorDeLadoRegistroAntigo() {
  if (registroAntigoVisto_) return;
  registroAntigoVisto_ = true;
  // Earlier versions kept, here and in the program folder, the tills whose
  // deposit Omie took while the database could not record it, and marked
  // them deposited without asking Omie. The record names neither the
  // database nor the deposit: one of another database, or a restored
  // backup's, would mark tills never deposited. Each till's own code,
  // looked up in Omie, says it now; the record is never applied. The
  // run-time folder's is set aside; the program folder's is only said (the
  // programs write nothing there).
  const std::filesystem::path execucao = ArquivoCaixasDepositados();
  const std::filesystem::path programa = PastaPrograma() / kArquivoCaixasDepositados;
  std::vector<std::filesystem::path> registros = {execucao};
  if (programa != execucao) registros.push_back(programa);
  for (const std::filesystem::path& arquivo : registros) {
    std::error_code ec;
    // Only a record: whatever else stands under the name is not one.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(arquivo, ec))) continue;
    std::string onde = "\"" + arquivo.string() + "\"";
    if (arquivo == execucao) {
      const std::string nome = arquivo.filename().string() + ".nao-aplicado";
      std::string erro;
      if (platform::RenomearNaPastaSemLinks(arquivo, nome, &erro)) {
        onde = "\"" + (arquivo.parent_path() / nome).string() + "\"";
      } else {
        onde += " (" + platform::OnOneLine(erro) + ")";
      }
    }
    const std::string texto = "O registro de caixas depositados de uma versão anterior não foi aplicado e ficou em " +
                              onde + ": cada caixa pendente é conferido no Omie pelo seu código de integração.";
    GravaLog("#DepositoCaixinhaOmie# " + texto);
    registrosAntigos_ += (registrosAntigos_.empty() ? "" : "\n") + texto;
  }
}

void TEnviaOMIE::AtualizarAviso() {
  std::string caixas;
  for (const auto& [id, texto] : caixasSemEstado_) caixas += (caixas.empty() ? "" : "\n") + texto;
  for (const auto& [id, texto] : caixasEmDuvida_) caixas += (caixas.empty() ? "" : "\n") + texto;
  std::string aviso = caixas;
  for (const auto& [id, texto] : caixasNaoEnviados_) aviso += (aviso.empty() ? "" : "\n") + texto;
  for (const auto& [pedido, texto] : cancelamentosNaoEnviados_) aviso += (aviso.empty() ? "" : "\n") + texto;
  for (const std::string& parte : {registrosAntigos_, falhas_.Aviso()}) {
    if (!parte.empty()) aviso += (aviso.empty() ? "" : "\n") + parte;
  }
  DefinirAviso(aviso);
  DefinirAlerta(caixas);
}

void TEnviaOMIE::CaixasSangria() {
  GravaLog("#CaixasSangria#");
  PorDeLadoRegistroAntigo();
  GravaLog("#AtualizaCaixasSangria#");
  struct Caixa {
    int id, terminal;
    double valor;
  };
  std::vector<Caixa> caixas;
  {
    // Only tills of the client's company: the deposit goes to that company's
    // account and only its tills can be marked.
    platform::db::Transaction leitura(*conexao_, {.readOnly = true});
    platform::db::Statement q(leitura,
                              "SELECT CAIX_ID, CAIX_EMPR_ID,"
                              " COALESCE((SELECT FIRST 1 TERM_ID FROM TERMINAL WHERE TERM_SERIAL = CAIX_LOCAL), 1)"
                              " AS TERMINAL_ID, CAIX_VALOR_ABERTURA AS VALOR_ABERTURA"
                              " FROM CAIXA WHERE CAIX_OMIE_STATUS_ID = 1 AND CAIX_EMPR_ID = :EMPR");
    q.Set("EMPR", omie_.Empr_ID());
    q.Execute();
    while (q.Fetch()) {
      caixas.push_back({q.GetInt("CAIX_ID").value_or(0), q.GetInt("TERMINAL_ID").value_or(1),
                        q.GetDouble("VALOR_ABERTURA").value_or(0)});
    }
  }
  // A till no longer pending had its state written by another road.
  const auto naoPendente = [&](const auto& par) {
    return std::none_of(caixas.begin(), caixas.end(), [&](const Caixa& c) { return c.id == par.first; });
  };
  std::erase_if(caixasSemEstado_, naoPendente);
  std::erase_if(caixasEmDuvida_, naoPendente);
  std::erase_if(caixasNaoEnviados_, naoPendente);
  AtualizarAviso();
  for (const Caixa& c : caixas) {
    if (Terminated() || SemPosseNaPassagem()) return;
    GravaLog("#DoCaixasSangria#");
    std::string erro;
    DepositoCaixinhaOmie(c.id, c.terminal, c.valor, erro);
  }
}

bool TEnviaOMIE::DepositoCaixinhaOmie(int caixaId, int terminalId, double valor, std::string& erro) {
  erro.clear();
  GravaLog("#DepositoCaixinhaOmie#");
  GravaLog("#DepositoCaixinhaOmie#MovimentaContaCorrente");
  char obs[200];
  std::snprintf(obs, sizeof obs, "Lançamento referente à Sangria de Fechamento do Caixa %d no PDV %d", caixaId,
                terminalId);
  // Marked with its integration code before it leaves, and looked up in
  // Omie before it leaves again: never deposited twice, whatever record
  // below fails, and never taken as done on a movement that is not its own.
  bool emDuvida = false;
  const bool ok =
      omie_.DepositoFechamentoCaixa(caixaId, omie_.CodCCCaixa(), omie_.CategoriaSangria(), obs, valor, erro, &emDuvida);
  if (emDuvida) {
    // Stopped until the shop checks the movement in Omie: said on the tile,
    // the banner and the log, once for each new reason.
    std::string& texto = caixasEmDuvida_[caixaId];
    if (texto != erro) GravaLog("#DepositoCaixinhaOmie# " + erro);
    texto = erro;
  } else {
    caixasEmDuvida_.erase(caixaId);
  }
  if (!ok && !emDuvida) {
    // Refused, or Omie did not answer: tried again in every tills pass, and
    // said on the tile and once in the log for each new reason, so that a
    // fund that never reaches Omie is not left unseen.
    const std::string texto = "A devolução do saldo de abertura do caixa " + std::to_string(caixaId) + " (" +
                              Moeda(valor) + ") não foi enviada para o Omie: " +
                              LinhasComLF(erro.empty() ? std::string("o Omie não confirmou o lançamento.")
                                                          : SemCabecalhoDoCliente(erro)) +
                              "\nO que fazer: confira a conexão com a internet e, nas configurações do Omie, a conta "
                              "corrente e a categoria de sangria; a devolução é tentada de novo sozinha.";
    std::string& anterior = caixasNaoEnviados_[caixaId];
    if (anterior != texto) GravaLog("#DepositoCaixinhaOmie# " + texto);
    anterior = texto;
  } else {
    caixasNaoEnviados_.erase(caixaId);
  }
  GravaLog("#DepositoCaixinhaOmie#SetStatusOmieCaixa");
  std::string erroEstado;
  omie_.SetStatusOmieCaixa(caixaId, ok ? 2 : 1, erroEstado);
  if (ok && !erroEstado.empty()) {
    caixasSemEstado_[caixaId] = "O Omie recebeu a devolução do saldo de abertura do caixa " + std::to_string(caixaId) +
                                " (" + Moeda(valor) +
                                "), mas o banco de dados não a registrou; ela não será enviada de novo.\n" +
                                LinhasComLF(erroEstado);
    GravaLog(LinhasComLF(caixasSemEstado_[caixaId]));
  } else if (ok) {
    caixasSemEstado_.erase(caixaId);
  }
  AtualizarAviso();
  return ok;
}

// ---- Counters ----------------------------------------------------------------------

void TEnviaOMIE::LogEnvio(int pdftId) {
  Synchronize([&] {
    if (ContarSemParar(
            [&](platform::CountersFile& c) { return c.Increment(diaContadores_, platform::kNfceOmieSucesso).has_value(); })) {
      GravaLog("#sucesso_envio pedido número:" + std::to_string(pdftId) + "#");
    }
  });
}

void TEnviaOMIE::LogEnvioCancelados(int pdftId) {
  GravaLog("#LogEnvioCancelados#");
  Synchronize([&] {
    if (ContarSemParar([&](platform::CountersFile& c) {
          return c.Increment(diaContadores_, platform::kNfceOmieSucessoCancelados).has_value();
        })) {
      GravaLog("#sucesso_envio pedido cancelado número:" + std::to_string(pdftId) + "#");
    }
  });
}

void TEnviaOMIE::LogAguardando(int v) {
  Synchronize([&] {
    ContarSemParar([&](platform::CountersFile& c) {
      return c.GravarAguardando(diaContadores_, platform::kNfceOmieAguardando, v).has_value();
    });
  });
}

void TEnviaOMIE::LogAguardandoCancelados(int v) {
  GravaLog("#LogAguardandoCancelados#");
  Synchronize([&] {
    ContarSemParar([&](platform::CountersFile& c) {
      return c.GravarAguardando(diaContadores_, platform::kNfceOmieAguardandoCancelados, v).has_value();
    });
  });
}

}  // namespace transmitter
