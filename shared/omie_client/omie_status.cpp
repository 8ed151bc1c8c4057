// The local state the Omie sender keeps around each reported sale, cancelled
// sale and till deposit, and the NFC-e cancellation sent to Omie. Values
// reach the statements as parameters only.
#include <stdexcept>

#include "platform/core/date_time.h"
#include "platform/core/ascii_text.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/omie/ports.h"
#include "shared/omie_client/omie_interface.h"
#include "shared/omie_client/omie_texto.h"
#include "shared/xmlzip/xml_zip.h"

namespace shared::omie {

namespace {

// The cancellation file a note's stored cancellation container holds: the
// note's file name without its extension, followed by "_Cancelamento.xml".
std::string NomeCancelamento(std::string_view arquivo) {
  std::string nome(platform::TrimSpace(arquivo));
  nome = nome.size() >= 4 ? nome.substr(0, nome.size() - 4) : std::string();
  return nome + "_Cancelamento.xml";
}

// The entry of the container named `nome`, or its only entry.
std::string EntradaCancelamento(std::string_view container, const std::string& nome) {
  const std::vector<XmlZipEntry> entradas = DescomprimirBytes(container);
  for (const XmlZipEntry& e : entradas) {
    if (e.name == nome) return e.data;
  }
  if (entradas.size() == 1) return entradas.front().data;
  throw XmlZipError("O XML de cancelamento " + nome + " não está no arquivo armazenado");
}

}  // namespace

bool TOmieInterface::AtualizaOmieCupomIDPedido(int pdftId, int pdftEmprId, const std::string& cupomId,
                                               const std::string& loteId) {
  VerificaInicializado();
  std::string erro;
  // Only the sale's notes: a service order's invoice carries an order number
  // of its own series, which may equal the sale's.
  return ExecuteSQL(
      "UPDATE NOTAS_FISCAIS SET NTFI_OMIE_CUPOM_ID = :CUPOM, NTFI_OMIE_CUPOM_LOTE_ID = :LOTE "
      "WHERE NTFI_PEDIDO = :PDFT_ID AND NTFI_PEDIDO_EMPRESA = :PDFT_EMPR_ID AND COALESCE(NTFI_ORIGEM_NOTA, 0) = 0",
      {{"CUPOM", cupomId}, {"LOTE", loteId}, {"PDFT_ID", pdftId}, {"PDFT_EMPR_ID", pdftEmprId}}, erro);
}

bool TOmieInterface::AtualizaOmieIDPedido(int pdftId, int pdftEmprId, int status, const std::string& omieId,
                                          std::optional<int> anterior) {
  std::string erro;
  // With the state the caller read, written only over that state: a sale the
  // till cancelled while it went to Omie (its cancellation now to be
  // reported) keeps that state, or its cancellation would never go.
  const std::string guarda = anterior ? " AND COALESCE(PDFT_OMIE_STATUS_ID, 0) = :ANTERIOR" : "";
  platform::db::Params params{{"STATUS", status}, {"PDFT_ID", pdftId}, {"PDFT_EMPR_ID", pdftEmprId}};
  if (anterior) params.push_back({"ANTERIOR", *anterior});
  if (!omieId.empty()) {
    params.push_back({"OMIE_ID", omieId});
    return ExecuteSQL(
        "UPDATE PEDIDO_FAT SET PDFT_OMIE_STATUS_ID = :STATUS, PDFT_OMIE_ID = :OMIE_ID "
        "WHERE PDFT_ID = :PDFT_ID AND PDFT_EMPR_ID = :PDFT_EMPR_ID" + guarda,
        params, erro);
  }
  return ExecuteSQL(
      "UPDATE PEDIDO_FAT SET PDFT_OMIE_STATUS_ID = :STATUS WHERE PDFT_ID = :PDFT_ID AND PDFT_EMPR_ID = :PDFT_EMPR_ID" +
          guarda,
      params, erro);
}

bool TOmieInterface::AtualizaStatusIDPedidoIntegracao(int pefiId, int pefiEmprId, bool enviado) {
  std::string erro;
  return ExecuteSQL(
      "UPDATE PEDIDO_FAT_INTEGRACAO SET PEFI_STATUS_ID = :STATUS WHERE PEFI_ID = :PEFI_ID AND PEFI_EMPR_ID = :EMPR",
      {{"STATUS", enviado ? 1 : 0}, {"PEFI_ID", pefiId}, {"EMPR", pefiEmprId}}, erro);
}

void TOmieInterface::SetStatusOmieCaixa(int caixId, int status, std::string& erro) {
  erro.clear();
  VerificaInicializado();
  std::string falha;
  // Pending (1) never replaces deposited (2): a closing repeated elsewhere,
  // or this program's own earlier try, may have given the fund back while
  // this try failed; the till would then be listed as pending again.
  if (ExecuteSQL(status == 2 ? "UPDATE CAIXA SET CAIX_OMIE_STATUS_ID = :STATUS WHERE CAIX_ID = :CAIX_ID"
                               " AND CAIX_EMPR_ID = :EMPR"
                             : "UPDATE CAIXA SET CAIX_OMIE_STATUS_ID = :STATUS WHERE CAIX_ID = :CAIX_ID"
                               " AND CAIX_EMPR_ID = :EMPR AND COALESCE(CAIX_OMIE_STATUS_ID, 0) <> 2",
                 {{"STATUS", status}, {"CAIX_ID", caixId}, {"EMPR", emprId_}}, falha)) {
    return;
  }
  if (status == 1) {
    erro = "Não foi possível informar que foi feito um Saque no Omie para a abertura do caixa.\r\r";
  } else if (status == 2) {
    erro =
        "Não foi possível informar que foi feito uma Sangria neste PDV para o Omie durante o fechamento de caixa.\r\r";
  }
  erro += falha;
}

bool TOmieInterface::CancelarNFCE(int pdftId, int pdftEmprId, int64_t& idCupom, std::string& erro) {
  erro.clear();
  VerificaInicializado();
  idCupom = -1;
  try {
    if (conexao_ == nullptr) throw std::runtime_error("Sem conexão com o banco de dados");
    // The terminal is the one the order was sold on (1 when unknown). Only
    // the sale's notes count (a service order's invoice may carry the same
    // order number), and an order may hold an earlier note besides the one
    // cancelled (a first try that was rejected): the latest note with its
    // cancellation stored is the one Omie is told about.
    platform::db::Transaction leitura(*conexao_, {.readOnly = true});
    platform::db::Statement q(leitura,
                              "SELECT DISTINCT\n"
                              "  NTFI_ID,\n"
                              "  NTFI_EMPR_ID,\n"
                              "  COALESCE((SELECT FIRST 1 TERM_ID FROM TERMINAL WHERE TERM_SERIAL = "
                              "PEDIDO_FAT.PDFT_LOCAL), 1) AS NCODIGOPDV,\n"
                              "  CAIXA.CAIX_ID AS NNUMEROCAIXA,\n"
                              "  NOTAS_FISCAIS.NTFI_DTA_EMISSAO AS CDATAEMISSAO,\n"
                              "  NOTAS_FISCAIS.NTFI_NUMERO_NOTA AS nNumeroNFCE,\n"
                              "  NOTAS_FISCAIS.NTFI_SERIE_NOTA AS NSERIENFCE,\n"
                              "  NOTAS_FISCAIS.NTFI_CHAVE_ACESSO_NFE AS NCHAVENFCE,\n"
                              "  NOTAS_FISCAIS.NTFI_NUM_PROTOCOLO_NFE_CANC AS NPROTCANCNFCE,\n"
                              "  NOTAS_FISCAIS.NTFI_CHAVE_ACESSO_NFE_CANC AS NCHAVECANCNFCE,\n"
                              "  NOTAS_FISCAIS.NTFI_DTA_HORA_NFE_CANC AS CDATACANCELAMENTO,\n"
                              "  NTFI_ARQUIVO_XML,\n"
                              "  CASE WHEN NOTAS_FISCAIS.NTFI_XML_CANCELAMENTO IS NULL THEN 1 ELSE 0 END\n"
                              "    AS SEM_CANCELAMENTO\n"
                              "FROM\n"
                              "  CAIXA\n"
                              "INNER JOIN CAIXA_MOV ON (CAMV_CAIX_ID = CAIX_ID AND CAMV_CAIX_EMPR_ID = CAIX_EMPR_ID)\n"
                              "INNER JOIN ACERTOS_PEDIDO_FAT ON (ACERTOS_PEDIDO_FAT.ACPF_ID = "
                              "CAIXA_MOV.CAMV_CAMPO1_TAB_MOV AND ACPF_EMPR_ID = CAIXA_MOV.CAMV_CAMPO2_TAB_MOV)\n"
                              "INNER JOIN PEDIDO_FAT ON (PDFT_ID = ACPF_PDFT_ID AND PDFT_EMPR_ID = ACPF_PDFT_EMPR_ID)\n"
                              "INNER JOIN NOTAS_FISCAIS ON (NOTAS_FISCAIS.NTFI_PEDIDO = ACERTOS_PEDIDO_FAT.ACPF_PDFT_ID "
                              "AND NOTAS_FISCAIS.NTFI_PEDIDO_EMPRESA = ACERTOS_PEDIDO_FAT.ACPF_PDFT_EMPR_ID)\n"
                              "WHERE\n"
                              "    CAIXA_MOV.CAMV_GENE_EMPR_ID_TAB_MOV = 0\n"
                              "AND CAIXA_MOV.CAMV_GENE_TGEN_ID_TAB_MOV = 21\n"
                              "AND CAIXA_MOV.CAMV_GENE_ID_TAB_MOV = 1\n"
                              "AND PDFT_ID = :PDFT_ID\n"
                              "AND PDFT_EMPR_ID = :PDFT_EMPR_ID\n"
                              "AND COALESCE(NOTAS_FISCAIS.NTFI_ORIGEM_NOTA, 0) = 0\n"
                              "ORDER BY SEM_CANCELAMENTO, NTFI_ID DESC");
    q.Set("PDFT_ID", pdftId);
    q.Set("PDFT_EMPR_ID", pdftEmprId);
    q.Execute();
    if (!q.Fetch()) {
      erro = "Pedido de número " + std::to_string(pdftId) + " não foi encontrado!";
      return false;
    }
    auto texto = [&q](const char* coluna) { return q.GetText(coluna).value_or(""); };
    const platform::TDateTime emissao = q.GetDateTime("CDATAEMISSAO").value_or(0);
    const platform::TDateTime cancelamento = q.GetDateTime("CDATACANCELAMENTO").value_or(0);
    const int32_t notaId = q.GetInt("NTFI_ID").value_or(0);
    const int32_t notaEmpresa = q.GetInt("NTFI_EMPR_ID").value_or(0);

    SoapMessage pedido(CupomFiscalPort(), "cfCancelarNfceRequest");
    pedido.SetText("nCodigoPDV", texto("NCODIGOPDV"));
    pedido.SetInt64("nNumeroCaixa", q.GetInt64("NNUMEROCAIXA").value_or(0));
    pedido.SetText("cDataEmissao", platform::FormatDateTime("dd/mm/yyyy", emissao));
    SoapMessage& ident = pedido.NewObject("IdenticacaoNFCE");
    ident.SetText("nNumeroNFCE", texto("NNUMERONFCE"));
    ident.SetText("nSerieNFCE", texto("NSERIENFCE"));
    // The 44 digits of the access key: a note authorised here stores them
    // bare, an older row behind "NFe"; cutting three characters off a bare
    // key would name no coupon Omie holds.
    ident.SetText("nChaveNFCE", platform::OnlyDigits(texto("NCHAVENFCE")));
    SoapMessage& dados = pedido.NewObject("DadosCancNFCE");
    dados.SetText("nProtCancNFCE", texto("NPROTCANCNFCE"));
    dados.SetText("nChaveCancNFCE", texto("NCHAVECANCNFCE"));
    const std::string nome = NomeCancelamento(texto("NTFI_ARQUIVO_XML"));

    // The stored cancellation container, unpacked in memory.
    platform::db::Statement blob(leitura,
                                 "SELECT NTFI_XML_CANCELAMENTO FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND "
                                 "NTFI_EMPR_ID = :EMPR");
    blob.Set("ID", notaId);
    blob.Set("EMPR", notaEmpresa);
    blob.Execute();
    std::string container;
    if (blob.Fetch()) container = blob.GetBinary(0).value_or("");
    dados.SetText("cXmlCancNFCE", EscapaXML(EntradaCancelamento(container, nome)));
    dados.SetText("cDataCancelamento", platform::FormatDateTime("dd/mm/yyyy", cancelamento));
    dados.SetText("cHoraCancelamento", platform::FormatDateTime("hh:nn:ss", cancelamento));

    // Omie's refusal, like every other failure here, is told under this
    // operation's own module name.
    const auto resposta = Transportar("httpCancelarNFCE", CupomFiscalPort(), "CancelarNFCE", pedido);
    if (resposta->IsStored("nIdCupom")) idCupom = resposta->Int64("nIdCupom");
    return idCupom != -1;
  } catch (const std::exception& e) {
    erro = MontaMensagemErro("erpbridge.bpl", "CancelarNFCE", e.what());
    return false;
  }
}

}  // namespace shared::omie
