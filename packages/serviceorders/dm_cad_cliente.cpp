/*
 * Loads, edits, checks and saves one customer with its address and phones. Abre reads the stored
 * rows or appends new ones and leaves row 0 of each edited set open; the other methods rely on
 * that row, so the customer id has to be set before Abre and Abre called before the rest. The
 * handlers installed by Regras fill keys, owners and defaults when a row is appended or posted.
 * Grava runs the checks, applies the customer before the rows that refer to it, and puts back
 * copies of the sets if anything fails.
 */
#include "packages/serviceorders/dm_cad_cliente.h"

#include <stdexcept>
#include <utility>

#include "packages/serviceorders/dm_os_simplificada.h"
#include "packages/serviceorders/texto_os.h"
#include "platform/core/dialogs.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/operation_scope.h"

namespace packages::serviceorders {

namespace db = platform::db;
using db::DataSet;
using db::Value;

namespace {

constexpr char kSqlCliente[] =
    "SELECT CLIE_ID, CLIE_EMPR_ID, CLIE_TIPO_PESSOA, CLIE_RAZAO_SOCIAL, CLIE_NOME_FANTASIA, CLIE_CNPJ, CLIE_IE,"
    " CLIE_EMAIL, CLIE_DTA_ANIVERSARIO, CLIE_OBS, CLIE_ATIVO, CLIE_DTA_CADASTRO, CLIE_USER_ID, CLIE_AVISAR, CLIE_TP_IE"
    " FROM CLIENTES WHERE CLIE_EMPR_ID = :EMPR_ID AND CLIE_ID = :CLIE_ID";
// The state is the parent row of the city in GENERICA. Both joins are LEFT so that an address
// without a city still opens. The order by id makes row 0, the one Abre edits, the address with
// the lowest id.
constexpr char kSqlEndereco[] =
    "SELECT E.CLEN_ID, E.CLEN_CLIE_ID, E.CLEN_CLIE_EMPR_ID, E.CLEN_GENE_EMPR_ID_TP_END, E.CLEN_GENE_TGEN_ID_TP_END,"
    " E.CLEN_GENE_ID_TP_END, E.CLEN_CEP, E.CLEN_ENDERECO, E.CLEN_BAIRRO, E.CLEN_NUMERO, E.CLEN_GENE_EMPR_ID_CIDADE,"
    " E.CLEN_GENE_TGEN_ID_CIDADE, E.CLEN_GENE_ID_CIDADE, E.CLEN_COMPLEMENTO, E.CLEN_OBS, E.CLEN_DTA_CADASTRO,"
    " E.CLEN_USER_ID,"
    " C.GENE_DESCR CIDADE, UF.GENE_DESCR ESTADO, UF.GENE_PAR1 UF"
    " FROM CLIENTE_END E"
    " LEFT JOIN GENERICA C ON C.GENE_EMPR_ID = E.CLEN_GENE_EMPR_ID_CIDADE AND C.GENE_TGEN_ID = E.CLEN_GENE_TGEN_ID_CIDADE"
    "  AND C.GENE_ID = E.CLEN_GENE_ID_CIDADE"
    " LEFT JOIN GENERICA UF ON UF.GENE_EMPR_ID = C.GENE_GENE_EMPR_ID_PROP AND UF.GENE_TGEN_ID = C.GENE_GENE_TGEN_ID_PROP"
    "  AND UF.GENE_ID = C.GENE_GENE_ID_PROP"
    " WHERE E.CLEN_CLIE_ID = :CLIE_ID AND E.CLEN_CLIE_EMPR_ID = :EMPR_ID AND E.CLEN_GENE_EMPR_ID_TP_END = 0"
    " AND E.CLEN_GENE_TGEN_ID_TP_END = 2 ORDER BY E.CLEN_ID";
// One statement serves the three phone sets; only :TIPO differs. Row 0 is the lowest id of its
// type, and further phones of that type are loaded but not edited here.
constexpr char kSqlTelefone[] =
    "SELECT CLIT_ID, CLIT_CLIE_ID, CLIT_CLIE_EMPR_ID, CLIT_GENE_EMPR_ID_TP_TEL, CLIT_GENE_TGEN_ID_TP_TEL,"
    " CLIT_GENE_ID_TP_TEL, CLIT_DDD, CLIT_NUMERO, CLIT_RAMAL, CLIT_DTA_CADASTRO, CLIT_USER_ID"
    " FROM CLIENTE_TEL WHERE CLIT_CLIE_ID = :CLIE_ID AND CLIT_CLIE_EMPR_ID = :EMPR_ID AND CLIT_GENE_EMPR_ID_TP_TEL = 0"
    " AND CLIT_GENE_TGEN_ID_TP_TEL = 3 AND CLIT_GENE_ID_TP_TEL = :TIPO ORDER BY CLIT_ID";
constexpr char kSqlCidades[] =
    "SELECT C.GENE_ID, C.GENE_DESCR CIDADE, UF.GENE_DESCR ESTADO, UF.GENE_PAR1 UF FROM GENERICA C"
    " LEFT JOIN GENERICA UF ON UF.GENE_EMPR_ID = C.GENE_GENE_EMPR_ID_PROP AND UF.GENE_TGEN_ID = C.GENE_GENE_TGEN_ID_PROP"
    "  AND UF.GENE_ID = C.GENE_GENE_ID_PROP"
    " WHERE C.GENE_EMPR_ID = 0 AND C.GENE_TGEN_ID = 501 ORDER BY C.GENE_DESCR";

// The first `caracteres` characters of a UTF-8 text: what its column holds.
std::string Corta(std::string texto, size_t caracteres) {
  size_t contados = 0;
  for (size_t i = 0; i < texto.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls before
    // a whole character. With a limit of 2, "SÃO" counts S and Ã, reaches the limit at O (byte 3)
    // and gives "SÃ".
    if ((static_cast<unsigned char>(texto[i]) & 0xC0) == 0x80) continue;
    if (contados++ == caracteres) return texto.substr(0, i);
  }
  return texto;
}

// A set without rows reads as an empty field, so the checks below treat a missing row like a blank
// one.
std::string Texto(const DataSet& ds, std::string_view campo) {
  return ds.RowCount() == 0 ? std::string() : TdmOs_Simplificada::Texto(ds.Get(0, campo));
}

}  // namespace

// The three phone sets write to the same table; what keeps them apart is the type that Regras
// stamps on new rows and kSqlTelefone filters by.
Tdmcad_cliente::Tdmcad_cliente(TFuncoes& funcoes)
    : cdsCliente("CLIENTES", {"CLIE_ID", "CLIE_EMPR_ID"}),
      cdsEnderecoCliente("CLIENTE_END", {"CLEN_ID", "CLEN_CLIE_EMPR_ID"}),
      cdsTel_Res("CLIENTE_TEL", {"CLIT_ID", "CLIT_CLIE_EMPR_ID"}),
      cdsTel_Com("CLIENTE_TEL", {"CLIT_ID", "CLIT_CLIE_EMPR_ID"}),
      cdsTel_Cel("CLIENTE_TEL", {"CLIT_ID", "CLIT_CLIE_EMPR_ID"}),
      cdsPesq_Cidade("GENERICA", {"GENE_ID"}),
      f_(funcoes) {
  cdsPesq_Cidade.SetFieldDisplays({{"GENE_ID", "Código"}, {"CIDADE", "Cidade"}, {"ESTADO", "Estado"}, {"UF", "UF"}});
  Regras();
}

// Anything other than 1 or 2 gives the mobile set; the callers here pass 1 to 3.
DataSet& Tdmcad_cliente::Telefone(int tipo) { return tipo == 1 ? cdsTel_Res : tipo == 2 ? cdsTel_Com : cdsTel_Cel; }

void Tdmcad_cliente::Regras() {
  // Asked for again at each new row, not once when the handlers are installed.
  auto hoje = [this] { return db::Timestamp{TFuncoes::DataServidor(*f_.Conexao(), false)}; };
  cdsCliente.OnNewRecord = [this, hoje](DataSet& ds, size_t row) {
    // The id is drawn when the row is appended, so the address and phones can refer to the
    // customer before anything is saved.
    ds.Set(row, "CLIE_ID", f_.ObterSequenciaId("CLIENTES", std::to_string(f_.Emp_ID())));
    ds.Set(row, "CLIE_ATIVO", 1);
    ds.Set(row, "CLIE_TIPO_PESSOA", "F");
    ds.Set(row, "CLIE_TP_IE", 9);
    ds.Set(row, "CLIE_DTA_CADASTRO", hoje());
  };
  // Runs at every post, so a correction also records the user who made it. The company, part of
  // the key, is filled only here.
  cdsCliente.BeforePost = [this](DataSet& ds, size_t row) {
    ds.Set(row, "CLIE_EMPR_ID", f_.Emp_ID());
    ds.Set(row, "CLIE_USER_ID", f_.Usr_ID());
    ds.Set(row, "CLIE_AVISAR", 0);
  };
  cdsEnderecoCliente.OnNewRecord = [this, hoje](DataSet& ds, size_t row) {
    ds.Set(row, "CLEN_ID", f_.ObterSequenciaId("CLIENTE_END", std::to_string(f_.Emp_ID())));
    // These must agree with the 0 and 2 in kSqlEndereco, or an address saved here would not be
    // found when the customer is opened again.
    ds.Set(row, "CLEN_GENE_EMPR_ID_TP_END", 0);
    ds.Set(row, "CLEN_GENE_TGEN_ID_TP_END", 2);
    ds.Set(row, "CLEN_GENE_ID_TP_END", 1);
    // The fixed part of the city key is set in advance, so PreencheCidade has only the city's own
    // id to write.
    ds.Set(row, "CLEN_GENE_EMPR_ID_CIDADE", 0);
    ds.Set(row, "CLEN_GENE_TGEN_ID_CIDADE", 501);
    ds.Set(row, "CLEN_DTA_CADASTRO", hoje());
    ds.Set(row, "CLEN_USER_ID", f_.Usr_ID());
  };
  cdsEnderecoCliente.BeforePost = [this](DataSet& ds, size_t row) {
    // Read at post time from the customer being edited, so the address cannot be saved under an id
    // left from an earlier one.
    ds.Set(row, "CLEN_CLIE_ID", cdsCliente.Get(0, "CLIE_ID"));
    ds.Set(row, "CLEN_CLIE_EMPR_ID", f_.Emp_ID());
  };
  for (int tipo : {1, 2, 3}) {
    DataSet& tel = Telefone(tipo);
    // The type and the date function are captured by value because both locals are gone by the
    // time the handler runs.
    tel.OnNewRecord = [this, hoje, tipo](DataSet& ds, size_t row) {
      ds.Set(row, "CLIT_ID", f_.ObterSequenciaId("CLIENTE_TEL", std::to_string(f_.Emp_ID())));
      ds.Set(row, "CLIT_GENE_EMPR_ID_TP_TEL", 0);
      ds.Set(row, "CLIT_GENE_TGEN_ID_TP_TEL", 3);
      ds.Set(row, "CLIT_GENE_ID_TP_TEL", tipo);
      ds.Set(row, "CLIT_DTA_CADASTRO", hoje());
      ds.Set(row, "CLIT_USER_ID", f_.Usr_ID());
    };
    tel.BeforePost = [this](DataSet& ds, size_t row) {
      ds.Set(row, "CLIT_CLIE_ID", cdsCliente.Get(0, "CLIE_ID"));
      ds.Set(row, "CLIT_CLIE_EMPR_ID", f_.Emp_ID());
    };
  }
}

void Tdmcad_cliente::Abre() {
  const int32_t empresa = f_.Emp_ID();
  f_.EmTransacao([&](db::Transaction& t) {
    cdsCliente.Open(t, kSqlCliente, {{"EMPR_ID", empresa}, {"CLIE_ID", intClie_ID_}});
  });
  // No row means a new customer: either the id is 0 or it is not found in this company.
  if (cdsCliente.RowCount() == 0) {
    cdsCliente.Append();
  } else {
    cdsCliente.Edit(0);
  }
  // For a new customer this is the id OnNewRecord has just drawn, which is why the details are
  // read in a second transaction, after the append.
  const Value clie = cdsCliente.Get(0, "CLIE_ID");
  f_.EmTransacao([&](db::Transaction& t) {
    cdsEnderecoCliente.Open(t, kSqlEndereco, {{"CLIE_ID", clie}, {"EMPR_ID", empresa}});
    for (int tipo : {1, 2, 3}) Telefone(tipo).Open(t, kSqlTelefone, {{"CLIE_ID", clie}, {"EMPR_ID", empresa}, {"TIPO", tipo}});
    cdsPesq_Cidade.Open(t, kSqlCidades);
  });
  // Each set ends with a row 0 to edit, even when nothing is stored. Grava later discards the
  // phone rows that were added here and left blank.
  for (DataSet* ds : {&cdsEnderecoCliente, &cdsTel_Res, &cdsTel_Com, &cdsTel_Cel}) {
    if (ds->RowCount() == 0) {
      ds->Append();
    } else {
      ds->Edit(0);
    }
  }
}

bool Tdmcad_cliente::Novo() const {
  return cdsCliente.RowCount() > 0 && cdsCliente.State(0) == db::RowState::kInserted;
}

// The name is bound as a parameter, so a quote in it is plain data. The match is exact, so
// PesquisaCep passes the name in capitals and without accents.
std::string Tdmcad_cliente::GetGen_IDCidade(std::string_view cidade) {
  std::string id;
  f_.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, "SELECT GENE_ID FROM GENERICA WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 501 AND GENE_DESCR = :CIDADE");
    s.Set("CIDADE", std::string(cidade));
    s.Execute();
    if (s.Fetch()) id = std::to_string(s.GetInt64(0).value_or(0));
  });
  return id;
}

void Tdmcad_cliente::PreencheCidade(std::string_view codigo) {
  DataSet& e = cdsEnderecoCliente;
  const size_t linha = e.Edit(0);
  std::optional<size_t> achada;
  // An empty code is not searched for and ends like an unknown one, with the city emptied.
  if (!codigo.empty()) achada = cdsPesq_Cidade.Locate("GENE_ID", {Value(std::string(codigo))});
  // The shown names and the stored id change together, so the screen cannot show one city while
  // another is saved.
  for (const char* campo : {"CIDADE", "ESTADO", "UF"}) {
    e.Set(linha, campo, achada ? cdsPesq_Cidade.Get(*achada, campo) : Value());
  }
  e.Set(linha, "CLEN_GENE_ID_CIDADE", achada ? cdsPesq_Cidade.Get(*achada, "GENE_ID") : Value());
}

// Every return of false comes before the first write to the address, which is how a failed search
// leaves the typed data alone.
bool Tdmcad_cliente::PesquisaCep(const TFiscalCEP& servico, std::string_view cep) {
  std::vector<EnderecoCep> achados;
  f_.MSGAguarde("", true);
  try {
    achados = servico.Buscar(cep);
  } catch (const std::exception&) {
    // The wait notice is ended on this path too, and before the warning is shown.
    f_.MSGAguarde("", false);
    f_.Alerta("Não foi possível localizar o cep.\r\nPor favor, verifique a sua conexão com a internet.",
              platform::kAlertaAviso);
    return false;
  }
  f_.MSGAguarde("", false);
  if (achados.empty()) {
    f_.Alerta("Cep não localizado.", platform::kAlertaAviso);
    return false;
  }
  // Only the first address found is used.
  const EnderecoCep& endereco = achados.front();
  // "São Paulo" becomes "SAO PAULO", the form in which the city is looked up and named in the
  // warning.
  const std::string cidade = Maiusculas(TiraAcentos(endereco.cidade));
  const std::string id = GetGen_IDCidade(cidade);
  if (id.empty()) {
    f_.Alerta("ATENÇÃO\r\n\r\nO Cep localizado pertence a uma cidade que não está cadastrada.\r\nCadastre a cidade " +
                  cidade + " em Adm. Sistema->Conf. do Sistema->Cad. de Cidades...",
              platform::kAlertaAviso);
    return false;
  }
  PreencheCidade(id);
  DataSet& e = cdsEnderecoCliente;
  const size_t linha = e.Edit(0);
  // "01310-100" is stored as "01310100".
  e.Set(linha, "CLEN_CEP", TFuncoes::SomenteNumeros(cep));
  // "Avenida" and "Paulista" give "AVENIDA PAULISTA". Corta keeps the result within 60 characters,
  // since a longer text would not fit the column.
  e.Set(linha, "CLEN_ENDERECO", Corta(Maiusculas(TiraAcentos(endereco.tipoLogradouro + " " + endereco.logradouro)), 60));
  e.Set(linha, "CLEN_BAIRRO", Corta(Maiusculas(TiraAcentos(endereco.bairro)), 30));
  return true;
}

bool Tdmcad_cliente::JaExiste() {
  bool existe = false;
  const bool novo = Novo();
  f_.EmTransacao([&](db::Transaction& t) {
    // A stored customer leaves itself out of the search, otherwise each correction would find its
    // own row as a duplicate. The same flag decides whether :ID is in the text and whether it is
    // bound.
    db::Statement s(t, std::string("SELECT CLIE_ID FROM CLIENTES WHERE CLIE_EMPR_ID = :EMPR AND CLIE_RAZAO_SOCIAL = :NOME"
                                   " AND CLIE_CNPJ = :DOC") +
                           (novo ? "" : " AND CLIE_ID <> :ID"));
    s.Set("EMPR", f_.Emp_ID());
    s.Set("NOME", Texto(cdsCliente, "CLIE_RAZAO_SOCIAL"));
    s.Set("DOC", Texto(cdsCliente, "CLIE_CNPJ"));
    if (!novo) s.Set("ID", TdmOs_Simplificada::Inteiro(cdsCliente.Get(0, "CLIE_ID")));
    s.Execute();
    existe = s.Fetch();
  });
  return existe;
}

bool Tdmcad_cliente::ValidaDados() {
  campoRecusado_.clear();
  struct Regra {
    const DataSet* ds;
    const char* campo;
    const char* mensagem;
  };
  // The order of this list decides which missing field is reported, since the check stops at the
  // first one.
  for (const Regra& r : {Regra{&cdsCliente, "CLIE_RAZAO_SOCIAL", "Informa a razão social do cliente antes de continuar."},
                         Regra{&cdsCliente, "CLIE_CNPJ", "Informa CPF/CNPJ  do cliente antes de continuar."},
                         Regra{&cdsCliente, "CLIE_DTA_ANIVERSARIO", "Informa a data de nacimento cliente antes de continuar."},
                         Regra{&cdsEnderecoCliente, "CLEN_ENDERECO", "Informe o endereço do cliente antes de continuar."},
                         Regra{&cdsEnderecoCliente, "CLEN_BAIRRO", "Informe o bairro do cliente antes de continuar."},
                         Regra{&cdsEnderecoCliente, "CLEN_GENE_ID_CIDADE", "Informe a cidade do cliente antes de continuar."}}) {
    if (Texto(*r.ds, r.campo).empty()) {
      campoRecusado_ = r.campo;
      f_.Alerta(r.mensagem, platform::kAlertaAviso);
      return false;
    }
  }
  // A commercial number alone is not enough. campoRecusado_ stays empty here because no single
  // column is at fault.
  if (Texto(cdsTel_Res, "CLIT_NUMERO").empty() && Texto(cdsTel_Cel, "CLIT_NUMERO").empty()) {
    f_.Alerta("Informe o telefone do cliente antes de continuar.", platform::kAlertaAviso);
    return false;
  }
  return true;
}

bool Tdmcad_cliente::Grava() {
  campoRecusado_.clear();
  // Comes before the field checks, so a duplicate is reported even while other fields are still
  // blank.
  if (JaExiste()) {
    f_.Alerta("Já existe cliente cadastrado com mesmo nome e CPF/CNPJ", platform::kAlertaInformacao);
    return false;
  }
  if (!ValidaDados()) return false;
  // Copied before any Post. Putting these back restores the pending edits, so after a failure Novo
  // still holds for a new customer and a second Grava inserts the rows again.
  const DataSet cliente = cdsCliente, endereco = cdsEnderecoCliente, res = cdsTel_Res, com = cdsTel_Com,
                cel = cdsTel_Cel;
  f_.MSGAguarde("", true);
  try {
    // Opened inside the try, so an exception leaves the scope without Commit and what was applied
    // is undone.
    shared::OperationScope escopo(f_);
    auto aplica = [&](DataSet& ds, const char* nome) {
      // Post runs BeforePost, which completes the company, the user and the customer id, so it has
      // to come before the update is applied.
      if (ds.RowCount() > 0) ds.Post(0);
      std::string motivo;
      try {
        // A refusal can come back as a conflict or as an exception; both end in motivo and take
        // the same way out.
        db::ApplyResult r = ds.ApplyUpdates(escopo.Transaction(), db::kAllOrNothing);
        if (r.Ok()) return;
        motivo = r.conflicts.front().message;
      } catch (const db::DbError& e) {
        motivo = e.what();
      }
      // The row the database refused is named first; the whole save then goes back.
      f_.Alerta("[" + std::string(nome) + "] - Erro ao salvar o registro.\r[" + motivo + "]", platform::kAlertaAviso);
      // Takes control to the outer catch, which restores the sets and reports the save as a whole,
      // so the user sees two messages.
      throw std::runtime_error(std::string(nome) + ": " + motivo);
    };
    // The customer goes first because the address and phone rows carry its id.
    aplica(cdsCliente, "cdsClientes");
    aplica(cdsEnderecoCliente, "cdsEnderecoCliente");
    const std::pair<DataSet*, const char*> telefones[] = {
        {&cdsTel_Res, "cdsTel_Res"}, {&cdsTel_Com, "cdsTel_Com"}, {&cdsTel_Cel, "cdsTel_Cel"}};
    for (const auto& [tel, nome] : telefones) {
      if (!Texto(*tel, "CLIT_NUMERO").empty()) {
        aplica(*tel, nome);
      } else if (tel->RowCount() > 0 && tel->State(0) != db::RowState::kInserted) {
        // A stored number the user emptied is removed: kept, the customer
        // would still be reached (and the orders would still take it) at
        // the number the user took away.
        tel->Cancel(0);
        // The pending edit has just been dropped, so the delete acts on the row as it was stored.
        tel->Delete(0);
        aplica(*tel, nome);
      } else {
        // A new phone left blank is discarded, so no empty row reaches the table.
        tel->CancelUpdates();
      }
    }
    escopo.Commit();
  } catch (const std::exception& e) {
    cdsCliente = cliente;
    cdsEnderecoCliente = endereco;
    cdsTel_Res = res;
    cdsTel_Com = com;
    cdsTel_Cel = cel;
    f_.MSGAguarde("", false);
    f_.Alerta("Erro ao salvar as informações no banco.\r" + Maiusculas(std::string("[") + e.what() + "]"),
              platform::kAlertaInformacao);
    return false;
  }
  f_.MSGAguarde("", false);
  // The saved customer becomes the one to open, so a later Abre loads it instead of starting
  // another.
  intClie_ID_ = TdmOs_Simplificada::Inteiro(cdsCliente.Get(0, "CLIE_ID"));
  return true;
}

}  // namespace packages::serviceorders
