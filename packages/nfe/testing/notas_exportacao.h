// Stored notes for the XML export's tests and benchmark: a row of
// NOTAS_FISCAIS with its note container (and, when cancelled, the
// cancellation container), as the emission road leaves them.
#pragma once

#include <string>

#include "platform/core/date_time.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/xmlzip/xml_zip.h"

namespace packages::nfe::exemplo {

struct NotaExportacao {
  int id = 0;
  int numero = 0;
  int situacao = 3;
  platform::TDateTime emissao = 0;
  int empresa = 1;
  bool cancelada = false;  // also a cancellation container
};

inline std::string ChaveExportacao(int id) {
  std::string numero = std::to_string(id);
  return "3525021234567800019555001" + std::string(19 - numero.size(), '0') + numero;
}
inline std::string ArquivoExportacao(int id) { return ChaveExportacao(id) + "-nfe.xml"; }
inline std::string XmlExportacao(int id) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc><NFe><infNFe Id=\"NFe" + ChaveExportacao(id) +
         "\"><ide><xNatOp>VENDA DE MERCADORIA</xNatOp></ide></infNFe></NFe></nfeProc>";
}
inline std::string XmlCancelamentoExportacao(int id) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe><chNFe>" + ChaveExportacao(id) +
         "</chNFe><tpEvento>110111</tpEvento></procEventoNFe>";
}

// Inserts the note in a transaction of `t`'s owner (not committed here).
inline void InsereNotaExportacao(platform::db::Transaction& t, const NotaExportacao& n) {
  platform::db::Statement s(
      t,
      "INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_NUMERO_NOTA, NTFI_SERIE_NOTA, NTFI_SITUACAO_NFE, "
      "NTFI_TIPO_NFE, NTFI_DTA_EMISSAO, NTFI_ARQUIVO_XML, NTFI_CHAVE_ACESSO_NFE, NTFI_XML, NTFI_XML_CANCELAMENTO) "
      "VALUES (:ID, :EMPR, :NUMERO, 1, :SIT, 0, :EMISSAO, :ARQ, :CHAVE, :XML, :CANC)");
  s.Set("ID", n.id);
  s.Set("EMPR", n.empresa);
  s.Set("NUMERO", n.numero);
  s.Set("SIT", n.situacao);
  s.Set("EMISSAO", platform::db::Timestamp{n.emissao});
  s.Set("ARQ", ArquivoExportacao(n.id));
  s.Set("CHAVE", ChaveExportacao(n.id));
  s.Set("XML", platform::db::Binary{shared::ComprimirBytes({{ArquivoExportacao(n.id), XmlExportacao(n.id)}})});
  if (n.cancelada) {
    const std::string nome = ChaveExportacao(n.id) + "-nfe_Cancelamento.xml";
    s.Set("CANC", platform::db::Binary{shared::ComprimirBytes({{nome, XmlCancelamentoExportacao(n.id)}})});
  } else {
    s.Set("CANC", platform::db::Value());
  }
  s.Execute();
}

}  // namespace packages::nfe::exemplo
