/*
 * Answers what package forms ask of the host: opening routines, looking up rows, drawing note
 * numbers, checking rights and references, and cleaning text. Most database members pass a lambda
 * to EmTransacao, which supplies the transaction, and bring results out through captured locals.
 * Routine requests are recorded before a hook sees them, while row picks ask a hook first and fall
 * back to a queue. Two results outlive a call: the rights list, loaded on first need and then
 * kept, and the values of the last lookup, which Busca_Registro fills and ColunaBuscada reads.
 */
#include "packages/common/funcoes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "packages/common/search_condition.h"
#include "platform/core/ascii_text.h"
#include "platform/core/workstation.h"
#include "platform/db/error.h"
#include "platform/db/identifier.h"
#include "platform/db/statement.h"
#include "shared/funcoes/cifra.h"
#include "shared/funcoes/texto_documento.h"
#include "nfe_component/util/documentos.h"
#include "nfe_component/util/texto.h"

namespace packages {

namespace {

constexpr size_t kMaxNome = 31;

// Table, column and sequence names cannot be bound as parameters, so members that join a caller's
// name into SQL text pass it through here first. Upper case also matches how the catalogue stores
// unquoted names, which the equality tests in SetGenerator and DeletaRegistro rely on. `oque`
// opens the error message.
std::string NomeSimples(std::string_view nome, const char* oque) {
  std::string upper = platform::ToUpper(nome);
  if (!platform::db::IsPlainIdentifier(upper, kMaxNome)) {
    throw std::invalid_argument(std::string(oque) + " inválido: " + std::string(nome));
  }
  return upper;
}

// Takes off trailing blanks only, the padding of fixed-width columns such as the catalogue's
// names; leading blanks stay.
std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// `texto` without blanks, tabs and line breaks at either end.
std::string_view SemBrancosNasPontas(std::string_view texto) {
  // The result is a view into the caller's text, so it is valid only while that text lives.
  const auto branco = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!texto.empty() && branco(texto.front())) texto.remove_prefix(1);
  while (!texto.empty() && branco(texto.back())) texto.remove_suffix(1);
  return texto;
}

}  // namespace

// ---- Host context ----------------------------------------------------------------

std::string TFuncoes::MacAddress() const { return platform::WorkstationMacAddress(); }

std::string TFuncoes::HardwareIdCifrado() const { return shared::Crypt("E", platform::WorkstationHardwareId()); }

// ---- Routines and open forms -----------------------------------------------------

void TFuncoes::ExecutaRotina(std::string_view rotina, std::string_view sender, std::string_view parametro,
                             bool modal, std::string_view extra) {
  // Filled by position: rotina, pacote, classe, sender, parametro, modal, extra. Most of these are
  // strings, so reordering the fields of RotinaPedido would silently swap values here and in the
  // other overloads.
  RotinaPedido pedido{std::string(rotina), {}, {}, std::string(sender), std::string(parametro), modal,
                      std::string(extra)};
  // Recorded before the hook runs, so the request stays listed even if the hook throws. The hook
  // gets the local copy, not the list element: a routine that opens another one may grow the
  // vector without invalidating its argument.
  rotinasPedidas_.push_back(pedido);
  if (OnExecutaRotina) OnExecutaRotina(pedido);
}

void TFuncoes::ExecutaRotina(int32_t rotina, std::string_view classe, bool modal) {
  RotinaPedido pedido{std::to_string(rotina), {}, std::string(classe), {}, {}, modal, {}};
  rotinasPedidas_.push_back(pedido);
  if (OnExecutaRotina) OnExecutaRotina(pedido);
}

void TFuncoes::LoadDynaPackage(std::string_view pacote, std::string_view classe, bool /*ignorado*/) {
  // This form has no routine number and is always modal; the unnamed flag has no effect.
  RotinaPedido pedido{{}, std::string(pacote), std::string(classe), {}, {}, true, {}};
  rotinasPedidas_.push_back(pedido);
  if (OnExecutaRotina) OnExecutaRotina(pedido);
}

void TFuncoes::LoadDynaPackage(std::string_view pacote, std::string_view classe, std::string_view parametro,
                               bool modal) {
  RotinaPedido pedido{{}, std::string(pacote), std::string(classe), {}, std::string(parametro), modal, {}};
  rotinasPedidas_.push_back(pedido);
  // OnAbrePacote takes precedence, and the return keeps OnExecutaRotina from opening the same form
  // a second time. A non-empty answer is turned into the exception, after the request has been
  // recorded.
  if (OnAbrePacote) {
    const std::string erro = OnAbrePacote(pedido);
    if (!erro.empty()) throw std::runtime_error(erro);
    return;
  }
  if (OnExecutaRotina) OnExecutaRotina(pedido);
}

bool TFuncoes::PacoteInstalado(std::string_view pacote) const {
  return OnPacoteInstalado ? OnPacoteInstalado(pacote) : true;
}

bool TFuncoes::FormAberto(std::string_view classe) {
  const std::string procurada = platform::ToUpper(classe);
  for (const std::string& janela : Janelas()) {
    if (platform::ToUpper(janela) == procurada) return true;
  }
  return false;
}

// ---- Lookups -----------------------------------------------------------------------

std::string TFuncoes::Busca_Registro(platform::db::DataSet& dataSet, std::string_view campos,
                                     std::string_view condicao) {
  // Cleared before anything can fail, so a search that ends early leaves no values of the previous
  // one for ColunaBuscada to match.
  camposBuscados_.clear();
  if (!dataSet.IsOpen()) EmTransacao([&](platform::db::Transaction& t) { dataSet.Open(t); });
  std::vector<size_t> indices;
  for (const std::string& campo : shared::split(";", campos)) {
    // Trim handles the end of the name and the loop below it the start, so "A; B" names the fields
    // A and B.
    std::string nome = Trim(campo);
    while (!nome.empty() && nome.front() == ' ') nome.erase(0, 1);
    if (nome.empty()) continue;
    bool achou = false;
    for (size_t i = 0; i < dataSet.FieldCount() && !achou; ++i) {
      if (platform::EqualsIgnoreCase(dataSet.FieldName(i), nome)) {
        indices.push_back(i);
        achou = true;
      }
    }
    // One unknown field ends the search, because leaving it out would shift every column after it.
    // This is settled before the user is asked to pick a row.
    if (!achou) return {};
  }

  std::optional<size_t> linha;
  bool vazia = true;
  // A condition made only of blanks counts as empty and leads to the pick, not to the parser.
  for (char c : condicao) vazia = vazia && c == ' ';
  if (vazia) {
    // The hook wins over the queue. With neither, `linha` stays unset and the answer is ""; a
    // queued nullopt gives the same result and plays the user who gave up.
    if (OnEscolheRegistro) {
      linha = OnEscolheRegistro(dataSet);
    } else if (!escolhas_.empty()) {
      linha = escolhas_.front();
      escolhas_.pop_front();
    }
  } else {
    std::optional<SearchCondition> filtro = SearchCondition::Parse(condicao);
    if (!filtro) return {};
    for (size_t row = 0; row < dataSet.RowCount(); ++row) {
      if (filtro->Matches(dataSet, row)) {
        linha = row;
        break;
      }
    }
  }
  // The row may come from the hook or the queue, so it is checked against the set: a queued 5 on a
  // set of three rows gives "" instead of a read past the end.
  if (!linha || *linha >= dataSet.RowCount()) return {};
  std::string resultado;
  for (size_t i : indices) {
    // Kept one by one as well as joined. Two fields holding "x;y" and "2" give the answer
    // "x;y;2;", whose borders can no longer be told apart, while camposBuscados_ still has two
    // entries.
    camposBuscados_.push_back(platform::db::FormatValue(dataSet.GetAt(*linha, i)));
    resultado += camposBuscados_.back();
    resultado += ';';
  }
  return resultado;
}

bool TFuncoes::BuscaGenerica(int32_t empresa, int32_t tipo, int32_t id, std::string& par1, std::string& par2,
                             std::string& par3, std::string& numero1, std::string& numero2, std::string& numero3) {
  bool achou = false;
  EmTransacao([&](platform::db::Transaction& t) {
    platform::db::Statement s(t,
                              "SELECT GENE_PAR1, GENE_PAR2, GENE_PAR3, GENE_NUMBER1, GENE_NUMBER2, GENE_NUMBER3\r\n"
                              "FROM GENERICA WHERE GENE_EMPR_ID = :E AND GENE_TGEN_ID = :T AND GENE_ID = :I");
    s.Set("E", empresa);
    s.Set("T", tipo);
    s.Set("I", id);
    s.Execute();
    if (s.Fetch()) {
      achou = true;
      // The pointers follow the order of the SELECT list, so both must change together. Without a
      // row this is not reached and the caller's strings keep what they held.
      std::string* saidas[] = {&par1, &par2, &par3, &numero1, &numero2, &numero3};
      for (int i = 0; i < 6; ++i) *saidas[i] = platform::db::FormatValue(s.Get(i));
    }
  });
  return achou;
}

std::string TFuncoes::GetValorGenerica(int32_t empresa, int32_t tipo, int32_t id, std::string_view coluna) {
  const std::string nome = NomeSimples(coluna, "Coluna da genérica");
  // rfind from position 0 can only match at the start, so this is a prefix test. The name is
  // already in upper case: "gene_par1" passes, "PAR1" throws.
  if (nome.rfind("GENE_", 0) != 0) throw std::invalid_argument("Coluna da genérica inválida: " + nome);
  std::string valor;
  EmTransacao([&](platform::db::Transaction& t) {
    platform::db::Statement s(t, "SELECT " + nome +
                                     " FROM GENERICA WHERE GENE_EMPR_ID = :E AND GENE_TGEN_ID = :T AND GENE_ID = :I");
    s.Set("E", empresa);
    s.Set("T", tipo);
    s.Set("I", id);
    s.Execute();
    if (s.Fetch()) valor = platform::db::FormatValue(s.Get(0));
  });
  return valor;
}

// ---- Generators and numbers ----------------------------------------------------------

int64_t TFuncoes::GetGenerator(std::string_view nome, bool /*ignorado*/) {
  const std::string generator = NomeSimples(nome, "Nome de sequência");
  int64_t valor = 0;
  EmTransacao([&](platform::db::Transaction& t) {
    // GEN_ID with step 0 reads the value without advancing it. RDB$DATABASE holds exactly one row,
    // so the expression is evaluated once.
    platform::db::Statement s(t, "SELECT GEN_ID(" + generator + ", 0) FROM RDB$DATABASE");
    s.Execute();
    if (s.Fetch()) valor = s.GetInt64(0).value_or(0);
  });
  return valor;
}

void TFuncoes::SetGenerator(std::string_view nome, int64_t valor) {
  const std::string generator = NomeSimples(nome, "Nome de sequência");
  bool existe = false;
  EmTransacao([&](platform::db::Transaction& t) {
    // Here the name is compared as data, so it is bound; TRIM removes the padding of the catalogue
    // column. Only user sequences count, those whose system flag is 0 or null.
    platform::db::Statement s(t,
                              "SELECT 1 FROM RDB$GENERATORS WHERE TRIM(RDB$GENERATOR_NAME) = :NOME "
                              "AND ((RDB$SYSTEM_FLAG = 0) OR (RDB$SYSTEM_FLAG IS NULL))");
    s.Set("NOME", generator);
    s.Execute();
    existe = s.Fetch();
  });
  if (Conexao() == nullptr) platform::db::ThrowUsage("TFuncoes sem conexão com o banco de dados");
  // DDL runs in a transaction of its own: a generator's value is not
  // transactional anyway, and the caller's scope stays free of DDL.
  platform::db::Transaction ddl(*Conexao());
  // Creation comes first because RESTART needs an existing sequence; for one that exists it is
  // skipped, since creating a duplicate name would fail.
  if (!existe) ddl.Execute("CREATE SEQUENCE " + generator);
  ddl.Execute("ALTER SEQUENCE " + generator + " RESTART WITH " + std::to_string(valor));
  ddl.Commit();
}

int32_t TFuncoes::BuscaProximoNumeroNotaFiscal(int modelo) { return SaltaNumeroNotaFiscal(modelo, 1); }

int32_t TFuncoes::SaltaNumeroNotaFiscal(int modelo, int64_t passo) {
  // Any model other than 0 draws from the NFCE sequence. Model 1 in company 3 asks for "NFCE" and
  // "3". The result is returned in 32 bits, which the numbers must fit.
  return static_cast<int32_t>(AvancaSequenciaId(modelo != 0 ? "NFCE" : "NFE", std::to_string(Emp_ID()), passo));
}

// ---- Rights ------------------------------------------------------------------------------

void TFuncoes::PermissoesUsuario(int32_t /*ignorado*/) {
  std::vector<int32_t> permissoes;
  EmTransacao([&](platform::db::Transaction& t) {
    platform::db::Statement s(t,
                              "SELECT USRM_MENU_ID FROM USUARIO_M "
                              "WHERE USRM_USER_ID = :USUARIO AND USRM_EMPR_ID = :EMPRESA");
    s.Set("USUARIO", Usr_ID());
    s.Set("EMPRESA", Emp_ID());
    s.Execute();
    while (s.Fetch()) {
      if (auto id = s.GetInt(0)) permissoes.push_back(*id);
    }
  });
  // Replaced only after the whole read succeeded: a failed reload keeps the earlier rights, and a
  // failed first load leaves the optional unset so that the next check tries again. A user without
  // rows gets an empty list, which counts as loaded.
  permissoes_ = std::move(permissoes);
}

void TFuncoes::LoadSetLabel() {
  // Both the SELECT and the loop that reads the row run over this array, so entry i is word i of
  // SetLabel. Inserting a column in the middle would renumber the words after it.
  static const char* const kPalavras[] = {
      "CFOS_LBL_EQUIPAMENTO", "CFOS_LBL_TIPO_EQUIP", "CFOS_LBL_MARCA_EQUIP",        "CFOS_LBL_MODELO_EQUIP",
      "CFOS_LBL_NREQUIP",     "CFOS_LBL_DESC_EQUIP", "CFOS_LBL_PECAS",              "CFOS_LBL_SERVICOS",
      "CFOS_LBL_TECNICO",     "CFOS_LBL_LAUDOFINAL", "CFOS_LBL_DEFEITOSINFORMADOS", "CFOS_LBL_ACESSORIOS",
      "CFOS_LBL_AGENDADOR",   "CFOS_LBL_CAMPO1_CAPA"};
  std::string sql = "SELECT FIRST 1 ";
  for (size_t i = 0; i < std::size(kPalavras); ++i) sql += std::string(i == 0 ? "" : ", ") + kPalavras[i];
  // Should a company have several rows, the one with the lowest CFOS_ID supplies the words.
  sql += " FROM CONF_OS_SIMP WHERE CFOS_EMPR_ID = :EMPRESA ORDER BY CFOS_ID";
  std::vector<std::string> palavras;
  EmTransacao([&](platform::db::Transaction& t) {
    platform::db::Statement s(t, sql);
    s.Set("EMPRESA", Emp_ID());
    s.Execute();
    // Leaves only the lambda. SetSetLabel below still runs with the empty list, so words loaded
    // earlier, for another company say, do not linger.
    if (!s.Fetch()) return;
    for (size_t i = 0; i < std::size(kPalavras); ++i) {
      const platform::db::Value& v = s.Get(i);
      palavras.push_back(Trim(v.IsNull() ? std::string() : platform::db::FormatValue(v)));
    }
  });
  SetSetLabel(std::move(palavras));
}

void TFuncoes::IncluiPermissoesUsuario(std::string_view rotina) {
  int32_t raiz = 0;
  const std::string texto = Trim(std::string(rotina));
  size_t usado = 0;
  try {
    // `usado` receives how many characters were read. "12a" gives 12 with 2 of 3 characters used
    // and is rejected below; text without digits or a number beyond int throws, and the handler
    // sets 0 to reach the same rejection.
    raiz = std::stoi(texto, &usado);
  } catch (const std::exception&) {
    usado = 0;
  }
  if (texto.empty() || usado != texto.size()) {
    throw std::invalid_argument("Rotina inválida: \"" + std::string(rotina) + "\".");
  }
  // With nothing loaded yet, the full load already brings this routine's rights, so there is
  // nothing to merge.
  if (!permissoes_) {
    PermissoesUsuario(-1);
    return;
  }
  std::vector<int32_t> daRotina;
  EmTransacao([&](platform::db::Transaction& t) {
    // The routine and every entry below it, however deep.
    platform::db::Statement s(t,
                              "WITH RECURSIVE ROTINA (ID) AS ("
                              " SELECT MENU_ID FROM MENU WHERE MENU_ID = :ROTINA"
                              " UNION ALL SELECT M.MENU_ID FROM MENU M INNER JOIN ROTINA R ON M.MENU_MENU_ID = R.ID)"
                              " SELECT U.USRM_MENU_ID FROM USUARIO_M U"
                              " WHERE U.USRM_USER_ID = :USUARIO AND U.USRM_EMPR_ID = :EMPRESA"
                              " AND (U.USRM_MENU_ID = :ROTINA2 OR U.USRM_MENU_ID IN (SELECT ID FROM ROTINA))");
    s.Set("ROTINA", raiz);
    // The second marker lets a right on the routine itself count even when MENU has no row for it,
    // in which case the recursive set is empty.
    s.Set("ROTINA2", raiz);
    s.Set("USUARIO", Usr_ID());
    s.Set("EMPRESA", Emp_ID());
    s.Execute();
    while (s.Fetch()) {
      if (auto id = s.GetInt(0)) daRotina.push_back(*id);
    }
  });
  // This merge only adds: a right withdrawn since the last load stays until PermissoesUsuario
  // replaces the list. The search keeps ids from being listed twice.
  for (int32_t id : daRotina) {
    if (std::find(permissoes_->begin(), permissoes_->end(), id) == permissoes_->end()) permissoes_->push_back(id);
  }
}

bool TFuncoes::BuscaPermissaoUsuario(int32_t permissao) {
  if (!permissoes_) {
    try {
      PermissoesUsuario(-1);
    } catch (const std::exception&) {
      // Inside an operation scope the failure belongs to the caller's transaction and must reach
      // it. Outside one the answer is "no right", and since permissoes_ is still unset the next
      // call reads again.
      if (Escopo() != nullptr) throw;
      return false;
    }
  }
  for (int32_t p : *permissoes_) {
    if (p == permissao) return true;
  }
  return false;
}

// ---- Settings -------------------------------------------------------------------------------

bool TFuncoes::TrabalhaCaixaEmpresarial() {
  bool empresarial = false;
  try {
    EmTransacao([&](platform::db::Transaction& t) {
      platform::db::Statement s(t,
                                "SELECT COALESCE(CSIS_CAIXA_EMPRESARIAL, 0) FROM CONF_SISTEMA "
                                "WHERE CSIS_EMPR_ID = :EMPRESA");
      s.Set("EMPRESA", Emp_ID());
      s.Execute();
      // Only the value 1 turns the setting on; a missing row leaves it false.
      if (s.Fetch()) empresarial = s.GetInt(0).value_or(0) == 1;
    });
  } catch (const std::exception&) {
    // The same split as in BuscaPermissaoUsuario. When the error is rethrown, SetCaixa_Empr is not
    // reached and Caixa_Empr keeps its former value.
    if (Escopo() != nullptr) throw;
    empresarial = false;
  }
  SetCaixa_Empr(empresarial);
  return empresarial;
}

// ---- Deletion ----------------------------------------------------------------------------------

bool TFuncoes::TableNoPermision(std::string_view tabela, std::string_view exclusao) {
  // The search ignores word borders and respects case: an `exclusao` of "PEDIDO_ITEM" covers the
  // table PEDIDO as well, but not one spelled "pedido".
  return exclusao.empty() || exclusao.find(tabela) == std::string_view::npos;
}

// Deletes nothing; it only looks for references. The first pass reads the catalogue into
// `ligacoes`, one entry per foreign key, and the second asks each referring table for a single
// row, stopping at the first hit.
bool TFuncoes::DeletaRegistro(std::string_view tabela, int64_t id, std::string_view exclusao) {
  const std::string referenciada = NomeSimples(tabela, "Nome de tabela");
  struct Ligacao {
    std::string tabela;                  // the referring table
    std::vector<std::string> colunas;    // its foreign key columns, in key order
    std::vector<std::string> referidas;  // the referenced key columns, same order
  };
  std::vector<Ligacao> ligacoes;
  EmTransacao([&](platform::db::Transaction& t) {
    // RF leads from the foreign key to the unique or primary key it points at; FS and PS are the
    // index columns of the two sides. Pairing them by position matters: without it a two-column
    // key would give four pairs instead of two.
    platform::db::Statement s(t,
                              "SELECT RC.RDB$CONSTRAINT_NAME, RC.RDB$RELATION_NAME, FS.RDB$FIELD_NAME, PS.RDB$FIELD_NAME\r\n"
                              "FROM RDB$RELATION_CONSTRAINTS RC\r\n"
                              "JOIN RDB$REF_CONSTRAINTS RF ON RF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME\r\n"
                              "JOIN RDB$RELATION_CONSTRAINTS PK ON PK.RDB$CONSTRAINT_NAME = RF.RDB$CONST_NAME_UQ\r\n"
                              "JOIN RDB$INDEX_SEGMENTS FS ON FS.RDB$INDEX_NAME = RC.RDB$INDEX_NAME\r\n"
                              "JOIN RDB$INDEX_SEGMENTS PS ON PS.RDB$INDEX_NAME = PK.RDB$INDEX_NAME\r\n"
                              "                        AND PS.RDB$FIELD_POSITION = FS.RDB$FIELD_POSITION\r\n"
                              "WHERE RC.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'\r\n"
                              "  AND TRIM(PK.RDB$RELATION_NAME) = :TABELA\r\n"
                              "ORDER BY RC.RDB$CONSTRAINT_NAME, FS.RDB$FIELD_POSITION");
    s.Set("TABELA", referenciada);
    s.Execute();
    std::string atual;
    while (s.Fetch()) {
      std::string restricao = Trim(s.GetText(0).value_or(""));
      // Rows arrive sorted by constraint, so a new name starts a new entry and the following rows
      // add column pairs to it. Two foreign keys from the same table stay separate and are each
      // checked on their own.
      if (ligacoes.empty() || restricao != atual) {
        ligacoes.push_back({Trim(s.GetText(1).value_or("")), {}, {}});
        atual = restricao;
      }
      ligacoes.back().colunas.push_back(Trim(s.GetText(2).value_or("")));
      ligacoes.back().referidas.push_back(Trim(s.GetText(3).value_or("")));
    }
  });

  for (const Ligacao& ligacao : ligacoes) {
    // Names come from the engine's catalogue; still only plain ones reach SQL.
    if (!platform::db::IsPlainIdentifier(ligacao.tabela, kMaxNome)) continue;
    if (!TableNoPermision(ligacao.tabela, exclusao)) continue;
    // In "FIRST 1 1" the first 1 limits the rows and the second is the constant selected: only
    // existence matters.
    std::string sql = "SELECT FIRST 1 1 FROM " + ligacao.tabela + " WHERE ";
    platform::db::Params params;
    bool valida = true;
    const bool chaveComposta = ligacao.referidas.size() > 1;
    for (size_t i = 0; i < ligacao.colunas.size(); ++i) {
      if (!platform::db::IsPlainIdentifier(ligacao.colunas[i], kMaxNome)) valida = false;
      const std::string referida = platform::ToUpper(ligacao.referidas[i]);
      // Only a key of several columns has its company column filled with Emp_ID; the others take
      // `id`. For a key (X_ID, X_EMPR_ID) with id 7 in company 2, V0 is 7 and V1 is 2. "_EMPR_ID"
      // is 8 characters long, so the size test demands a prefix before it.
      const bool empresa = chaveComposta && referida.size() > 8 && referida.ends_with("_EMPR_ID");
      const std::string param = "V" + std::to_string(i);
      if (i > 0) sql += " AND ";
      sql += ligacao.colunas[i] + " = :" + param;
      params.emplace_back(param, empresa ? platform::db::Value(Emp_ID()) : platform::db::Value(id));
    }
    if (!valida) continue;
    bool existe = false;
    EmTransacao([&](platform::db::Transaction& t) {
      platform::db::Statement s(t, sql);
      for (const auto& [name, value] : params) s.Set(name, value);
      s.Execute();
      existe = s.Fetch();
    });
    if (existe) return true;
  }
  return false;
}

// ---- Text ----------------------------------------------------------------------------------------

// Blanks and line breaks around a number (a padded column, a pasted line)
// are not part of it.
bool TFuncoes::ValidaCPF_CNPJ(std::string_view texto) { return nfe::ConferirCNPJouCPF(SemBrancosNasPontas(texto)); }
std::string TFuncoes::EliminaCaracteres(std::string_view texto) { return shared::EliminaCaracteres(texto); }
std::string TFuncoes::SomenteNumeros(std::string_view texto) { return nfe::SomenteNumeros(texto); }

int TFuncoes::SoNumeros(std::string_view /*sender*/, int tecla) {
  if (tecla >= '0' && tecla <= '9') return tecla;
  switch (tecla) {
    case 8:    // backspace
    case 9:    // tab
    case 13:   // enter
    case 27:   // escape
    case 127:  // delete
      return tecla;
    default:
      return 0;
  }
}

std::string TFuncoes::Busca_Troca(std::string_view texto, std::string_view busca, std::string_view troca) {
  std::string resultado(texto);
  nfe::SubstituirTodos(resultado, busca, troca);
  return resultado;
}

std::string TFuncoes::ColunaBuscada(std::string_view resposta, int n) const {
  std::string ultima;
  // Joined the same way as in Busca_Registro, so equality shows that the kept values belong to
  // `resposta`. After the answer "x;y;2;" from two fields, column 2 is "2", where cutting at each
  // ";" would give "y". An `n` outside the kept values gives "".
  for (const std::string& valor : camposBuscados_) ultima += valor + ';';
  if (!resposta.empty() && resposta == ultima) {
    return n >= 1 && static_cast<size_t>(n) <= camposBuscados_.size() ? camposBuscados_[n - 1] : std::string();
  }
  return Buscar_Coluna(resposta, n);
}

std::vector<std::string> TFuncoes::split(std::string_view separador, std::string_view texto, int limite) {
  return shared::split(separador, texto, limite);
}

std::string TFuncoes::Criptografar(std::string_view texto) { return shared::Criptografar(texto); }
// A stored identifier is hexadecimal: blanks or a line break around it come
// from typing or pasting it, not from the cipher.
std::string TFuncoes::Crypt(std::string_view modo, std::string_view texto) {
  // Only mode "D" drops the outer blanks. In other modes they are part of the text and are passed
  // on unchanged.
  return shared::Crypt(modo, modo == "D" ? SemBrancosNasPontas(texto) : texto);
}

double TFuncoes::ConverteStrToFloat(std::string_view texto) {
  std::string limpo;
  for (char c : texto) {
    if (c != ' ') limpo += c;
  }
  // With a comma present, dots group thousands.
  if (limpo.find(',') != std::string::npos) std::erase(limpo, '.');
  std::optional<platform::db::Decimal> numero = platform::db::Decimal::Parse(limpo);
  return numero ? numero->ToDouble() : 0.0;
}

bool TFuncoes::HaveAccessToCreate(const std::string& caminho, bool /*ignorado*/, int /*tentativas*/) {
  std::error_code ec;
  std::filesystem::path alvo(caminho);
  // For a folder the probe is a file inside it, with the process id in its name so that two
  // processes testing the same folder do not meet.
  if (std::filesystem::is_directory(alvo, ec)) alvo /= ".varejon_teste_" + std::to_string(::getpid());
  // An existing file is only asked about its write permission: opening it below would empty it,
  // and the cleanup would then delete it.
  if (std::filesystem::exists(alvo, ec)) return ::access(alvo.c_str(), W_OK) == 0;
  {
    // The inner block closes the stream before the file is removed.
    std::ofstream probe(alvo, std::ios::binary);
    if (!probe) return false;
  }
  std::filesystem::remove(alvo, ec);
  return true;
}

}  // namespace packages
