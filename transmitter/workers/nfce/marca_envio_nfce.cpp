/*
 * Keeps one row per note and company in NFCE_EM_ENVIO, and lets that row decide whether a key
 * query comes before a send. Each function commits its own transaction, so a mark made before the
 * request leaves survives a crash during it. AutorizadaAntesDoEnvio reads the mark and queries the
 * authority only when it finds one.
 */
#include "transmitter/workers/nfce/marca_envio_nfce.h"

#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "transmitter/workers/nfce/envia_nfce.h"

namespace transmitter {

void MarcarEnvioNfce(platform::db::Connection& conexao, int32_t id, int32_t empresa, const std::string& chave) {
  platform::db::Transaction t(conexao);
  // MATCHING on note and company makes a repeated mark update the row, replacing its key and
  // moving NFEE_DESDE to the latest attempt.
  t.Execute(
      "UPDATE OR INSERT INTO NFCE_EM_ENVIO (NFEE_NTFI_ID, NFEE_NTFI_EMPR_ID, NFEE_CHAVE, NFEE_DESDE) "
      "VALUES (:ID, :EMPR, :CHAVE, CURRENT_TIMESTAMP) MATCHING (NFEE_NTFI_ID, NFEE_NTFI_EMPR_ID)",
      {{"ID", id}, {"EMPR", empresa}, {"CHAVE", chave}});
  t.Commit();
}

bool EnvioNfceMarcado(platform::db::Connection& conexao, int32_t id, int32_t empresa) {
  platform::db::Transaction t(conexao, {.readOnly = true});
  platform::db::Statement s(t,
                            "SELECT 1 FROM NFCE_EM_ENVIO WHERE NFEE_NTFI_ID = :ID AND NFEE_NTFI_EMPR_ID = :EMPR");
  s.Set("ID", id);
  s.Set("EMPR", empresa);
  s.Execute();
  const bool marcado = s.Fetch();
  s.CloseCursor();
  t.Commit();
  return marcado;
}

void DesmarcarEnvioNfce(platform::db::Connection& conexao, int32_t id, int32_t empresa) {
  platform::db::Transaction t(conexao);
  t.Execute("DELETE FROM NFCE_EM_ENVIO WHERE NFEE_NTFI_ID = :ID AND NFEE_NTFI_EMPR_ID = :EMPR",
            {{"ID", id}, {"EMPR", empresa}});
  t.Commit();
}

void LimparMarcasEnvioNfce(platform::db::Connection& conexao) {
  platform::db::Transaction t(conexao);
  // A mark stays only while its note is still in kSituacaoAssinada; a deleted note matches
  // nothing, so its mark goes too.
  t.Execute(
      "DELETE FROM NFCE_EM_ENVIO WHERE NOT EXISTS (SELECT 1 FROM NOTAS_FISCAIS WHERE NTFI_ID = NFEE_NTFI_ID "
      "AND NTFI_EMPR_ID = NFEE_NTFI_EMPR_ID AND NTFI_SITUACAO_NFE = :ASSINADA)",
      {{"ASSINADA", kSituacaoAssinada}});
  t.Commit();
}

bool TEnviaNFCE::AutorizadaAntesDoEnvio(const NotaFila& nota, Autorizacao& aut) {
  if (!EnvioNfceMarcado(conexao_, nota.id, nota.empresa)) return false;
  GravarLogNfce("#consulta_antes_do_envio:" + std::to_string(nota.numero) + "#");
  OutraVersaoAutorizada outra;
  // False also covers another version authorised and no confirmation; the details in outra end
  // here.
  return ConsultarDuplicidade(aut, outra) == Duplicidade::kAutorizada;
}

}  // namespace transmitter
