// The voiding pass: a signed NFC-e whose sales order was cancelled before the
// note reached the tax authority has its number voided instead of being sent.
#include <exception>
#include <stdexcept>
#include <string>

#include "nfe_component/webservices/web_services.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "transmitter/workers/nfce/envia_nfce.h"

namespace transmitter {

void TEnviaNFCE::EnviarInutilizacoes() {
  LerHoraServidor();
  GravarLogNfce("#AtualizaNotasInutilizacao#");
  const std::vector<NotaFila> fila = LerFila(
      "  NTFI_TIPO_NFE = 1\n"
      "AND NTFI_SITUACAO_NFE = 2\n"
      "AND (SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = NTFI_PEDIDO AND PDFT_EMPR_ID = NTFI_PEDIDO_EMPRESA "
      "AND PEDIDO_FAT.PDFT_STATUS_ID = 4 AND NTFI_ORIGEM_NOTA = 0) = 1\n"
      "AND NTFI_XML IS NOT NULL\n"
      "AND NTFI_DTA_CADASTRO >= :INICIO\n"
      "AND NTFI_DTA_CADASTRO <= :FIM",
      false);
  int32_t anterior = -1;
  for (const NotaFila& nota : fila) {
    if (nota.empresa != anterior) {
      AtualizaConfigFiscal(nota.empresa);
      anterior = nota.empresa;
    }
    InutilizarNota(nota);
  }
}

void TEnviaNFCE::InutilizarNota(const NotaFila& nota) {
  const std::string cnpj = CnpjEmitente(nota.empresa);
  const std::string justificativa =
      "PEDIDO N." + std::to_string(nota.pedido) + " FOI CANCELADO ANTES DA TRANSMISSAO PARA SEFAZ";
  const int ano = platform::DecodeDateTime(nota.emissao).year;
  nfe::TNFeInutilizacao& inut = componente_->WebServices().Inutilizacao;
  try {
    componente_->WebServices().Inutiliza(cnpj, justificativa, ano, 65, nota.serie, nota.numero, nota.numero);
  } catch (const std::exception& e) {
    const std::string mensagem = e.what();
    GravarLogNfce(mensagem);
    // The range voided earlier (a reply that got lost) counts as done.
    if (mensagem.find("Já existe pedido de Inutilização com mesma faixa de inutilização") == std::string::npos) {
      return;
    }
  }

  // The voiding is recorded under the note's company, whose generator the
  // other readers of voidings use; the record and the note's situation go
  // together or not at all.
  const int64_t inutId = funcoes_.ObterSequenciaId("INUTILIZACAO_NFE", std::to_string(nota.empresa));
  funcoes_.StartCommit();
  std::string erro;
  bool ok = funcoes_.ExecuteSQL(
      "INSERT INTO INUTILIZACAO_NFE (INUT_ID, INUT_EMPR_ID, INUT_CNPJ, INUT_SERIE, INUT_ANO, INUT_MODELO,\n"
      "  INUT_NUMERO_INICIAL, INUT_NUMERO_FINAL, INUT_COD_STATUS, INUT_NUM_PROTOCOLO, INUT_MOTIVO, INUT_DATA,\n"
      "  INUT_USER_ID)\n"
      "VALUES (:ID, :EMPR, :CNPJ, :SERIE, :ANO, 65, :NUMERO, :NUMERO, :STATUS, :PROTOCOLO, :MOTIVO,\n"
      "  CURRENT_TIMESTAMP, :USUARIO)",
      {{"ID", inutId},
       {"EMPR", nota.empresa},
       {"CNPJ", cnpj},
       {"SERIE", nota.serie},
       {"ANO", ano},
       {"NUMERO", nota.numero},
       {"STATUS", std::to_string(inut.cStat)},
       {"PROTOCOLO", inut.Protocolo},
       {"MOTIVO", justificativa},
       {"USUARIO", funcoes_.Usr_ID()}},
      erro);
  if (ok) {
    ok = funcoes_.ExecuteSQL(
        "UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = :SITUACAO WHERE (NTFI_ID = :ID) AND (NTFI_EMPR_ID = :EMPR)",
        {{"SITUACAO", kSituacaoInutilizada}, {"ID", nota.id}, {"EMPR", nota.empresa}}, erro);
  }
  if (!ok || !funcoes_.Commit()) {
    funcoes_.Rollback();
    throw std::runtime_error("Inutilização da nota " + std::to_string(nota.numero) + " não gravada: " + erro);
  }
  if (!funcoes_.ExecuteSQL("UPDATE PEDIDO_FAT SET PDFT_OMIE_STATUS_ID = 2 WHERE PDFT_ID = :PEDIDO AND PDFT_EMPR_ID = :EMPR",
                           {{"PEDIDO", nota.pedido}, {"EMPR", nota.empresa}}, erro)) {
    GravarLogNfce("#inutilizacao_pedido# - " + erro);
  }
  ContarSucesso("NFCE_SEFAZ_SUCESSO_INUTILIZACAO", "#sucesso_envio_inutilizacao:", "NFCE_SEFAZ_AGUARDANDO_INUTILIZACAO",
                "#LogAguardandoInutilizacao#", nota.numero);
}

}  // namespace transmitter
