// The payment-forms tab of the settings editor: the forms a settings row
// enables (kept as changes to the stored rows and written by the editor's
// OK once its checks passed), the card brands and the PIX settings of the
// same tab.
#include <algorithm>
#include <stdexcept>

#include "packages/configuracoes/editor_conf_sistema.h"
#include "platform/core/dialogs.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::configuracoes {

namespace db = platform::db;

namespace {

// Each text ends in an open bracket: the catch blocks append the exception's own text and the
// closing "]".
constexpr char kErroVerificacao[] = "Erro no processo de verificação das formas de pagamento.\r[";
constexpr char kErroAtribuicao[] = "Erro no processo de atribuição desta forma de pagamento.\r[";
constexpr char kErroRetirada[] = "Erro no processo de retirada desta forma de pagamento.\r[";

// Runs a query whose first column is an integer id and whose second is a description, in a
// read-only transaction of its own. A failure is thrown, not told here: the callers that show an
// alert catch it.
std::vector<EditorConfSistema::FormaPagto> LeFormas(db::Connection& conexao, const std::string& sql,
                                                    const db::Params& params) {
  // The statement lives inside this transaction, so the rows are copied into the vector before
  // both go out of scope.
  db::Transaction t(conexao, {.isolation = db::Isolation::kReadCommitted, .readOnly = true});
  db::Statement st(t, sql);
  for (const auto& [nome, valor] : params) st.Set(nome, valor);
  st.Execute();
  std::vector<EditorConfSistema::FormaPagto> formas;
  while (st.Fetch()) formas.push_back({st.Get(0).AsInteger(), db::FormatValue(st.Get(1))});
  return formas;
}

}  // namespace

// Column names of the brand flags, built on the first call and then shared. The reference stays
// valid for the life of the program.
const std::vector<std::string>& EditorConfSistema::Bandeiras() {
  static const std::vector<std::string> colunas = {"CSBD_BAND_VISA",      "CSBD_BAND_MASTER", "CSBD_BAND_AMERICAN",
                                                   "CSBD_BAND_DINERS",    "CSBD_BAND_HIPERCARD",
                                                   "CSBD_BAND_AURA",      "CSBD_BAND_SODEX",  "CSBD_BAND_VR"};
  return colunas;
}

// The forms that can be offered: rows of GENERICA under company 0 and type 6, cut down to a fixed
// list of ids that skips 12. A form outside the list is not offered even when its row exists.
// After a failed query the user is alerted and the result is empty, so a caller cannot tell a
// failure from an empty table.
std::vector<EditorConfSistema::FormaPagto> EditorConfSistema::MontaDisp() {
  try {
    return LeFormas(*Funcoes().Conexao(),
                    "SELECT GENE_ID, GENE_DESCR FROM GENERICA WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 6 AND GENE_ID "
                    "IN (1,2,3,4,5,6,7,8,9,10,11,13) ORDER BY GENE_DESCR",
                    {});
  } catch (const std::exception& e) {
    Funcoes().Alerta(kErroVerificacao + std::string(e.what()) + "]", platform::kAlertaAviso);
    return {};
  }
}

// The forms as the database holds them, without the pending changes. The join uses the whole
// three-part key of GENERICA, and one EMPR_ID value serves both company conditions. Exceptions
// pass through to MontaAtrib, which reports them.
std::vector<EditorConfSistema::FormaPagto> EditorConfSistema::FormasGravadas() {
  return LeFormas(*Funcoes().Conexao(),
                  "SELECT G.GENE_ID, G.GENE_DESCR FROM GENERICA G INNER JOIN CONF_SISTEMA_PAGTO P ON "
                  "P.CSPG_GENE_EMPR_ID_TP_PAGTO = G.GENE_EMPR_ID AND P.CSPG_GENE_TGEN_ID_TP_PAGTO = G.GENE_TGEN_ID "
                  "AND P.CSPG_GENE_ID_TP_PAGTO = G.GENE_ID WHERE G.GENE_EMPR_ID = 0 AND G.GENE_TGEN_ID = 6 AND "
                  "P.CSPG_EMPR_ID = :EMPR_ID AND P.CSPG_CSIS_EMPR_ID = :EMPR_ID AND P.CSPG_CSIS_ID = :CSIS_ID "
                  "ORDER BY G.GENE_DESCR",
                  {{"EMPR_ID", EmpresaConf()}, {"CSIS_ID", Campo("CSIS_ID")}});
}

// What the user sees as enabled: the stored forms, minus formasRetiradas_, plus
// formasAdicionadas_. With 4, 3 and 1 stored and 2 pending, the list becomes 4, 3, 2, 1 by
// description, while the table still has three rows.
std::vector<EditorConfSistema::FormaPagto> EditorConfSistema::MontaAtrib() {
  try {
    std::vector<FormaPagto> formas = FormasGravadas();
    std::erase_if(formas, [this](const FormaPagto& f) { return formasRetiradas_.count(f.id) > 0; });
    // The added set holds bare ids, so the descriptions are taken from MontaDisp. Without
    // additions that second query is spared.
    if (!formasAdicionadas_.empty()) {
      for (const FormaPagto& f : MontaDisp()) {
        if (formasAdicionadas_.count(f.id) > 0) formas.push_back(f);
      }
      // Added forms were pushed at the end and have to be sorted in. This compares the strings
      // byte by byte, whatever order the database used for the stored ones.
      std::stable_sort(formas.begin(), formas.end(),
                       [](const FormaPagto& a, const FormaPagto& b) { return a.descricao < b.descricao; });
    }
    return formas;
  } catch (const std::exception& e) {
    Funcoes().Alerta(kErroVerificacao + std::string(e.what()) + "]", platform::kAlertaAviso);
    return {};
  }
}

// Answers for the list as shown, not as stored, so the pending sets are asked before the table. A
// form marked for removal still has its row, and asking the table first would call it enabled. An
// empty id gives false, and so does a failure after its alert.
bool EditorConfSistema::JaExiste(std::string_view id) {
  try {
    const db::Value forma = InteiroOuNulo(id);
    if (forma.IsNull()) return false;
    const int64_t numero = forma.AsInteger();
    if (formasAdicionadas_.count(numero) > 0) return true;
    if (formasRetiradas_.count(numero) > 0) return false;
    return FormaGravada(numero);
  } catch (const std::exception& e) {
    Funcoes().Alerta(kErroAtribuicao + std::string(e.what()) + "]", platform::kAlertaAviso);
    return false;
  }
}

// Looks at the table alone, ignoring the pending sets. It reads in a transaction of its own, so
// during GravaFormasPagto it does not see what that save has done but not yet committed.
bool EditorConfSistema::FormaGravada(int64_t forma) {
  db::Transaction t(*Funcoes().Conexao(), {.isolation = db::Isolation::kReadCommitted, .readOnly = true});
  db::Statement st(t, "SELECT CSPG_ID FROM CONF_SISTEMA_PAGTO WHERE CSPG_EMPR_ID = :EMPR_ID AND CSPG_CSIS_ID = "
                      ":CSIS_ID AND CSPG_CSIS_EMPR_ID = :EMPR_ID AND CSPG_GENE_ID_TP_PAGTO = :ID");
  st.Set("EMPR_ID", EmpresaConf());
  st.Set("CSIS_ID", Campo("CSIS_ID"));
  st.Set("ID", forma);
  st.Execute();
  return st.Fetch();
}

// Marks a form as enabled without writing it. True also covers a form that was enabled already;
// false means the alert has been shown.
bool EditorConfSistema::AdicionaPagto(std::string_view id) {
  try {
    const db::Value forma = InteiroOuNulo(id);
    if (forma.IsNull()) throw std::invalid_argument("forma de pagamento inválida");
    const int64_t numero = forma.AsInteger();
    // A pending removal is undone first. If stored form 1 was removed and is added again, erase
    // returns 1 and both sets are back to empty, with nothing to save. Only when there was no
    // removal is the table asked, and a form already stored is not noted as an addition. This
    // keeps an id from being in both sets.
    if (formasRetiradas_.erase(numero) == 0 && !FormaGravada(numero)) formasAdicionadas_.insert(numero);
    return true;
  } catch (const std::exception& e) {
    Funcoes().Alerta(kErroAtribuicao + std::string(e.what()) + "]", platform::kAlertaAviso);
    return false;
  }
}

// Compares the form with those used by the payment terms, as text, and shows the refusal itself,
// so the callers only have to leave when it returns true. It runs in the caller's transaction:
// read-only when the user removes a form, the writing one at the save.
bool EditorConfSistema::UsadaEmCondicao(db::Transaction& t, int64_t forma) {
  db::Statement usadas(t, "SELECT DISTINCT COPA_GENE_ID_FORMA_PGTO FROM PAYMENTTERMS WHERE COPA_EMPR_ID = :EMPR_ID");
  usadas.Set("EMPR_ID", Funcoes().Emp_ID());
  usadas.Execute();
  while (usadas.Fetch()) {
    if (db::FormatValue(usadas.Get(0)) == std::to_string(forma)) {
      Funcoes().Alerta(
          "Não é possível retirar essa forma de pagamento, ela está sendo usada em uma Condição de Pagamento.",
          platform::kAlertaErro);
      return true;
    }
  }
  return false;
}

// Counterpart of AdicionaPagto: marks a form for removal unless a payment term uses it.
void EditorConfSistema::RetiraPagto(std::string_view id) {
  TFuncoes& f = Funcoes();
  try {
    const db::Value forma = InteiroOuNulo(id);
    if (forma.IsNull()) throw std::invalid_argument("forma de pagamento inválida");
    const int64_t numero = forma.AsInteger();
    db::Transaction t(*f.Conexao(), {.isolation = db::Isolation::kReadCommitted, .readOnly = true});
    if (UsadaEmCondicao(t, numero)) return;
    // An addition not yet saved is simply forgotten. Other ids go to the removal set without
    // checking that a row exists; for an id without one, the DELETE at the save matches nothing.
    if (formasAdicionadas_.erase(numero) == 0) formasRetiradas_.insert(numero);
  } catch (const std::exception& e) {
    f.Alerta(kErroRetirada + std::string(e.what()) + "]", platform::kAlertaAviso);
  }
}

// Writes the pending sets, removals first. When it returns false the sets are left as they were,
// so the user can save again or cancel.
bool EditorConfSistema::GravaFormasPagto() {
  if (formasAdicionadas_.empty() && formasRetiradas_.empty()) return true;
  TFuncoes& f = Funcoes();
  // Names the phase in progress, so that the single catch below opens with the right text. It
  // changes once the removals are through; a failing Commit is therefore reported as an enabling
  // error.
  const char* erro = kErroRetirada;
  try {
    // One transaction: the company keeps the forms it had or gets those shown.
    db::Transaction t(*f.Conexao());
    // A form in use or a refused DELETE leaves before Commit, so the removals already run for
    // earlier ids are not kept either.
    for (int64_t forma : formasRetiradas_) {
      // A payment term may have taken the form since it was removed here.
      if (UsadaEmCondicao(t, forma)) return false;
      db::Statement st(t,
                       "DELETE FROM CONF_SISTEMA_PAGTO WHERE CSPG_EMPR_ID = :EMPR_ID AND CSPG_CSIS_ID = :CSIS_ID AND "
                       "CSPG_CSIS_EMPR_ID = :EMPR_ID AND CSPG_GENE_EMPR_ID_TP_PAGTO = 0 AND "
                       "CSPG_GENE_TGEN_ID_TP_PAGTO = 6 AND CSPG_GENE_ID_TP_PAGTO = :FORMA");
      st.Set("EMPR_ID", EmpresaConf());
      st.Set("CSIS_ID", Campo("CSIS_ID"));
      st.Set("FORMA", forma);
      st.Execute();
    }
    erro = kErroAtribuicao;
    for (int64_t forma : formasAdicionadas_) {
      if (FormaGravada(forma)) continue;  // another workstation enabled it meanwhile
      // Named columns and bound values: a column added to the table later
      // cannot shift the values, and a refusal is reported.
      db::Statement st(t,
                       "INSERT INTO CONF_SISTEMA_PAGTO (CSPG_ID, CSPG_EMPR_ID, CSPG_CSIS_ID, CSPG_CSIS_EMPR_ID, "
                       "CSPG_GENE_EMPR_ID_TP_PAGTO, CSPG_GENE_TGEN_ID_TP_PAGTO, CSPG_GENE_ID_TP_PAGTO, "
                       "CSPG_DTA_CADASTRO, CSPG_USER_ID) VALUES (:ID, :EMPR_ID, :CSIS_ID, :EMPR_ID, 0, 6, :FORMA, "
                       ":DATA, :USER_ID)");
      st.Set("ID", f.ObterSequenciaId("CONF_SISTEMA_PAGTO", std::to_string(f.Emp_ID())));
      st.Set("EMPR_ID", EmpresaConf());
      st.Set("CSIS_ID", Campo("CSIS_ID"));
      st.Set("FORMA", forma);
      st.Set("DATA", db::Timestamp{shared::TFuncoes::DataServidor(*f.Conexao(), false)});
      st.Set("USER_ID", f.Usr_ID());
      st.Execute();
    }
    t.Commit();
  } catch (const std::exception& e) {
    f.Alerta(erro + std::string(e.what()) + "]", platform::kAlertaAviso);
    return false;
  }
  // Reached only after Commit. Clearing the sets any earlier would lose the user's choices when
  // the save fails.
  DescartaFormasPagto();
  return true;
}

// Forgets the pending changes, after which MontaAtrib shows the stored forms again.
void EditorConfSistema::DescartaFormasPagto() {
  formasAdicionadas_.clear();
  formasRetiradas_.clear();
}

// JaExiste is asked again for each id and sees what the loop has just added, so {2, 2} leaves one
// addition. The result is dropped because AdicionaPagto has already alerted the user.
void EditorConfSistema::AdicionaFormas(const std::vector<int64_t>& selecionadas) {
  for (int64_t id : selecionadas) {
    const std::string texto = std::to_string(id);
    if (!JaExiste(texto)) (void)AdicionaPagto(texto);
  }
}

// The company is checked once for the whole selection, and the focus is sent to its field when it
// is missing. After that each form is judged alone: with {1, 3, 4} and 3 in use, 1 and 4 are still
// removed.
void EditorConfSistema::RetiraFormas(const std::vector<int64_t>& selecionadas) {
  if (Campo("CSIS_EMPR_ID").IsNull()) {
    Funcoes().Alerta("Informe a empresa antes de continuar.", platform::kAlertaInformacao);
    Mostra("&1.Empresa", {}, "edtCod_Empr");
    return;
  }
  for (int64_t id : selecionadas) RetiraPagto(std::to_string(id));
}

// ---- PIX ------------------------------------------------------------------------------------------

void EditorConfSistema::CarregarConfiguracaoPix() {
  TPixConfiguracao pix(&Funcoes(), pasta_);
  // The controls take the stored text before Inter's files are restored: a
  // restore that fails is told, and an OK then stores what was stored, not
  // empty controls.
  pix.AtualizarParametrosPix();
  CarregaValoresPix(pix.ParametrosPix(), pix_);
  pix.AtualizarParametrosPSP();
}

// The object is new and knows nothing of the controls: the text built from pix_ has to be set as
// its parameters before GravarConfiguracao is called.
void EditorConfSistema::GravarConfiguracaoPix() {
  TPixConfiguracao pix(&Funcoes(), pasta_);
  pix.SetParametrosPix(platform::IniFile::FromText(MontaTextoPix(pix_, pix)));
  pix.GravarConfiguracao();
}

}  // namespace packages::configuracoes
