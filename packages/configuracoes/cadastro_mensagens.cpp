/*
 * Edits system messages in the data module's set, with one message per type and company as the
 * rule. Novo or Editar gives a row, DigitouTipo or EscolheTipo fills its type, and Gravar puts in
 * the text, runs the checks and stores. The duplicate lookups query the database rather than the
 * set, so they see stored messages and not pending rows. DigitouTipo may move the work to another
 * row, so callers must go on with the number it returns.
 */
#include "packages/configuracoes/cadastro_mensagens.h"

#include "packages/configuracoes/regras_conf.h"
#include "platform/core/dialogs.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::configuracoes {

namespace db = platform::db;

namespace {

// AplicaTipo reads the picked row by position, counting from 1, so this order is tied to its
// coluna(1) to coluna(5).
constexpr char kCamposTipo[] = "GENE_ID;GENE_TGEN_ID;GENE_EMPR_ID;GENE_DESCR;GENE_NUMBER1";

// The line limit as the picked row shows it ("3", "3.0000" or "3,0000").
db::Value Limite(std::string texto) {
  // A null limit means no limit to CabeNoLimite, so empty or unreadable text never blocks a
  // message.
  if (texto.empty()) return {};
  for (char& c : texto) {
    if (c == ',') c = '.';
  }
  try {
    size_t fim = 0;
    const double valor = std::stod(texto, &fim);
    // stod stops at the first character it cannot use, so the whole text must have been consumed.
    // "3,0000" becomes 3.0, but "1.234,5" becomes "1.234.5", is read only up to "1.234" and gives
    // null.
    return fim == texto.size() ? db::Value(valor) : db::Value();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

CadastroMensagens::CadastroMensagens(TdmConf_Sistema& dm) : dm_(dm) {}

// The company of the settings being edited comes first; the session's is used when the set is
// closed, empty or has no company.
int64_t CadastroMensagens::Empresa() const {
  const db::DataSet& conf = dm_.cdsConf_Sistema;
  if (conf.IsOpen() && conf.RowCount() > 0 && !conf.Get(0, "CSIS_EMPR_ID").IsNull()) {
    return conf.Get(0, "CSIS_EMPR_ID").AsInteger();
  }
  return dm_.Funcoes().Emp_ID();
}

size_t CadastroMensagens::Novo() { return Mensagens().Append(); }

std::optional<size_t> CadastroMensagens::Editar(size_t linha) {
  if (linha >= Mensagens().RowCount()) return std::nullopt;
  return Mensagens().Edit(linha);
}

void CadastroMensagens::Excluir(size_t linha) {
  db::DataSet& ds = Mensagens();
  if (ds.RowCount() == 0 || linha >= ds.RowCount()) return;
  if (dm_.Funcoes().Pergunta("Deseja excluir o registro selecionado?", "Varejon", platform::BotaoPadrao::kNao) !=
      platform::kMrYes) {
    return;
  }
  ds.Delete(linha);
  dm_.Grava(ds);
}

// All five fields are overwritten even when `escolha` is empty, so an earlier type cannot linger
// beside a code that was not found.
void CadastroMensagens::AplicaTipo(size_t linha, const std::string& escolha) {
  db::DataSet& ds = Mensagens();
  const auto coluna = [&](int n) { return dm_.Funcoes().ColunaBuscada(escolha, n); };
  ds.Set(linha, "MENS_GENE_ID_TIPO", InteiroOuNulo(coluna(1)));
  ds.Set(linha, "MENS_GENE_TGEN_ID_TIPO", InteiroOuNulo(coluna(2)));
  ds.Set(linha, "MENS_GENE_EMPR_ID_TIPO", InteiroOuNulo(coluna(3)));
  ds.Set(linha, "GENE_DESCR", TextoOuNulo(coluna(4)));
  ds.Set(linha, "GENE_NUMBER1", Limite(coluna(5)));
}

size_t CadastroMensagens::DigitouTipo(size_t linha, std::string_view codigo) {
  db::DataSet& ds = Mensagens();
  std::string escolha;
  // Only a number reaches the search; anything else finds no type.
  if (ApenasDigitos(codigo)) {
    escolha = dm_.Funcoes().Busca_Registro(dm_.cdsTipoMsg, kCamposTipo, "GENE_ID=" + std::string(codigo));
  }
  AplicaTipo(linha, escolha);
  if (codigo.empty()) return linha;
  // With message 10 stored for type 1, typing "1" on a new row drops that row and edits message
  // 10. Retyping a stored message's own code takes the same path and loses its unsaved changes.
  const int64_t existente = BuscaMensagem(codigo, Empresa());
  if (existente < 0) return linha;
  // The type already has a message: that one is edited instead.
  ds.CancelUpdates();
  const auto outra = ds.Locate("MENS_ID", {db::Value(existente)});
  // The query can find a message stored after the set was loaded. It is then absent here, and work
  // continues on a blank row with no type.
  if (!outra) return ds.Append();
  return ds.Edit(*outra);
}

void CadastroMensagens::EscolheTipo(size_t linha) {
  AplicaTipo(linha, dm_.Funcoes().Busca_Registro(dm_.cdsTipoMsg, kCamposTipo, ""));
}

// Unlike JaExiste, this one fails silently and also matches the type's own company 0 and group 30.
int64_t CadastroMensagens::BuscaMensagem(std::string_view codigo, int64_t empresa) {
  const db::Value tipo = InteiroOuNulo(codigo);
  if (tipo.IsNull()) return -1;
  try {
    db::Transaction t(*dm_.Funcoes().Conexao(), {.isolation = db::Isolation::kReadCommitted, .readOnly = true});
    db::Statement st(t, "SELECT MENS_ID FROM MENSAGEM WHERE MENS_GENE_EMPR_ID_TIPO = 0 AND MENS_GENE_TGEN_ID_TIPO = "
                        "30 AND MENS_GENE_ID_TIPO = :TIPO AND MENS_EMPR_ID = :EMPR_ID");
    st.Set("TIPO", tipo);
    st.Set("EMPR_ID", empresa);
    st.Execute();
    return st.Fetch() ? st.Get(0).AsInteger() : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

bool CadastroMensagens::JaExiste(std::string_view codigo) {
  try {
    const db::Value tipo = InteiroOuNulo(codigo);
    if (tipo.IsNull()) return false;
    db::Transaction t(*dm_.Funcoes().Conexao(), {.isolation = db::Isolation::kReadCommitted, .readOnly = true});
    db::Statement st(t, "SELECT MENS_ID FROM MENSAGEM WHERE MENS_EMPR_ID = :EMPR_ID AND MENS_GENE_ID_TIPO = :TIPO");
    st.Set("EMPR_ID", Empresa());
    st.Set("TIPO", tipo);
    st.Execute();
    return st.Fetch();
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta("Erro no processo de verificação do tipo de mensagem.\r[" + std::string(e.what()) + "]",
                         platform::kAlertaAviso);
    return false;
  }
}

// Returns false so that a check can show its message, record the control and leave in one
// statement.
bool CadastroMensagens::Falha(const char* mensagem, const char* controle) {
  dm_.Funcoes().Alerta(mensagem, platform::kAlertaInformacao);
  foco_ = controle;
  return false;
}

bool CadastroMensagens::ValidaDados(size_t linha) {
  foco_.clear();
  db::DataSet& ds = Mensagens();
  const db::Value tipo = ds.Get(linha, "MENS_GENE_ID_TIPO");
  if (tipo.IsNull()) return Falha("Informe o tipo de mensagem antes de continuar.", "edtCod_Msg");
  // Only new rows are checked: a stored message would find itself and could never be saved again.
  if (ds.State(linha) == db::RowState::kInserted && JaExiste(db::FormatValue(tipo))) {
    return Falha("Tipo de mensagem já cadastrada, verifique o cadastro da mensagem.", "edtCod_Msg");
  }
  const std::string texto = db::FormatValue(ds.Get(linha, "MENS_TEXTO"));
  if (texto.empty()) return Falha("Mensagem sem texto, verifique o texto da mensagem antes de continuar.", "texto");
  // The limit is the one AplicaTipo copied to the row. Three lines against a limit of 2 are
  // refused, two are accepted.
  if (!CabeNoLimite(LinhasDaMensagem(texto), ds.Get(linha, "GENE_NUMBER1"))) {
    return Falha("O número de linhas digitadas é maior do que o permitido !", "texto");
  }
  return true;
}

bool CadastroMensagens::Gravar(size_t linha, const std::string& texto) {
  db::DataSet& ds = Mensagens();
  // The text is set before the checks because they read it from the row; after a refusal it stays
  // there, pending. Empty text is stored as null and refused as a message without text.
  ds.Set(linha, "MENS_TEXTO", texto.empty() ? db::Value() : db::Value(texto));
  if (!ValidaDados(linha)) return false;
  // A refusal is shown by the set's reconcile handler; the form closes all the same.
  dm_.Grava(ds);
  return true;
}

void CadastroMensagens::Cancelar() { Mensagens().CancelUpdates(); }

}  // namespace packages::configuracoes
