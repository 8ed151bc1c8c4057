/*
 * Maintains the customer part of the order row held by the data module: customer, address, phone,
 * equipment and price table. Search answers arrive as delimited text whose columns count from 1,
 * and are written field by field into that row, which later steps read back; the customer must
 * therefore be set before its address, phone or table is looked up. The one piece of state kept
 * here is tabelaDoCliente_, which tells a table taken from the customer's record from one chosen
 * otherwise. Guarda and Restaura bracket a change of customer that may be undone.
 */
#include "packages/serviceorders/cliente_os.h"

#include "platform/db/statement.h"

namespace packages::serviceorders {

namespace db = platform::db;
using db::Value;

namespace {

std::string T(const Value& v) { return TdmOs_Simplificada::Texto(v); }
// Columns of a search answer, read whole: a name holding ";" shifts none.
int64_t Coluna(const TFuncoes& f, const std::string& resposta, int coluna) {
  return TdmOs_Simplificada::Inteiro(Value(f.ColunaBuscada(resposta, coluna)));
}

}  // namespace

// Both members are references, so the data module has to outlive this object.
ClienteOS::ClienteOS(TdmOs_Simplificada& dm) : dm_(dm), f_(dm.Funcoes()) {}

// The customer id goes in first because EnderecoETelefone reads it back from the row to run its
// queries.
void ClienteOS::Carrega(const std::string& resposta) {
  dm_.SetOs("OSSP_CLIE_ID", Coluna(f_, resposta, 1));
  dm_.SetOs("OSSP_CLIE_EMPR_ID", Coluna(f_, resposta, 2));
  dm_.SetOs("CLIE_RAZAO_SOCIAL", f_.ColunaBuscada(resposta, 3));
  EnderecoETelefone();
}

// Clears the same fifteen fields that Guarda saves. Keep the two lists in step: a field cleared
// here but not saved there could not be put back by Restaura. The equipment is in neither list.
void ClienteOS::Limpa() {
  for (const char* c : {"OSSP_CLIE_ID", "OSSP_CLIE_EMPR_ID", "CLIE_RAZAO_SOCIAL", "OSSP_CLIT_ID", "OSSP_CLIT_CLIE_ID",
                        "OSSP_CLIT_CLIE_EMPR_ID", "CLIT_DDD", "CLIT_NUMERO", "OSSP_CLEN_ID", "OSSP_CLEN_CLIE_ID",
                        "OSSP_CLEN_CLIE_EMPR_ID", "OSSP_TPRC_GENE_EMPR_ID_TAB_PRC", "OSSP_TPRC_GENE_TGEN_ID_TAB_PRC",
                        "OSSP_TPRC_GENE_ID_TAB_PRC", "TAB_PRECO"}) {
    dm_.SetOs(c, Value());
  }
  tabelaDoCliente_ = false;
  // Reopened with null keys, so that the address list does not stay on the address of the customer
  // just removed.
  dm_.Reabre(dm_.cdsEndereco, {{"CLEN_ID", Value()}, {"CLEN_CLIE_ID", Value()}, {"CLEN_CLIE_EMPR_ID", Value()}});
}

// Stores each field name beside its value, so Restaura simply replays the pairs and needs no list
// of its own.
ClienteOS::Estado ClienteOS::Guarda() const {
  Estado estado;
  for (const char* c : {"OSSP_CLIE_ID", "OSSP_CLIE_EMPR_ID", "CLIE_RAZAO_SOCIAL", "OSSP_CLIT_ID", "OSSP_CLIT_CLIE_ID",
                        "OSSP_CLIT_CLIE_EMPR_ID", "CLIT_DDD", "CLIT_NUMERO", "OSSP_CLEN_ID", "OSSP_CLEN_CLIE_ID",
                        "OSSP_CLEN_CLIE_EMPR_ID", "OSSP_TPRC_GENE_EMPR_ID_TAB_PRC", "OSSP_TPRC_GENE_TGEN_ID_TAB_PRC",
                        "OSSP_TPRC_GENE_ID_TAB_PRC", "TAB_PRECO"}) {
    estado.campos.emplace_back(c, dm_.Os(c));
  }
  estado.tabelaDoCliente = tabelaDoCliente_;
  return estado;
}

// The fields go back before anything is reopened, because the address keys below are read from the
// restored row.
void ClienteOS::Restaura(const Estado& estado) {
  for (const auto& [campo, valor] : estado.campos) dm_.SetOs(campo, valor);
  tabelaDoCliente_ = estado.tabelaDoCliente;
  dm_.Reabre(dm_.cdsEndereco, {{"CLEN_ID", dm_.Os("OSSP_CLEN_ID")},
                               {"CLEN_CLIE_ID", dm_.Os("OSSP_CLEN_CLIE_ID")},
                               {"CLEN_CLIE_EMPR_ID", dm_.Os("OSSP_CLEN_CLIE_EMPR_ID")}});
  // The item price lists follow the table put back.
  dm_.AbrePesq_Serv();
  dm_.AbrePesq_Pecas();
}

// Tries the preferred kind first and then whatever the customer has, for the address and again for
// the phone. When both searches fail the fields are set to null, so nothing of the previous
// customer remains in them.
void ClienteOS::EnderecoETelefone() {
  const Value cliente = dm_.Os("OSSP_CLIE_ID");
  const int32_t empresa = f_.Emp_ID();
  // Runs one query in its own transaction and copies the leading columns of the first row, since
  // the statement is gone once the inner function ends. Without a row it returns false and leaves
  // the values untouched.
  auto primeiro = [&](const std::string& sql, std::vector<Value>& valores, size_t colunas) {
    bool achou = false;
    f_.EmTransacao([&](db::Transaction& t) {
      db::Statement s(t, sql);
      s.Set("CLIENTE", cliente);
      s.Set("EMPRESA", empresa);
      s.Execute();
      if (s.Fetch()) {
        achou = true;
        valores.clear();
        for (size_t i = 0; i < colunas; ++i) valores.push_back(s.Get(static_cast<int>(i)));
      }
    });
    return achou;
  };
  const std::string end = "SELECT CLEN_ID, CLEN_CLIE_ID, CLEN_CLIE_EMPR_ID FROM CLIENTE_END WHERE CLEN_CLIE_ID = :CLIENTE"
                          " AND CLEN_CLIE_EMPR_ID = :EMPRESA";
  std::vector<Value> e;
  // The second query runs only if the first found nothing. It has no ORDER BY, so which of several
  // addresses is taken is up to the database.
  if (primeiro(end + " AND CLEN_GENE_EMPR_ID_TP_END = 0 AND CLEN_GENE_TGEN_ID_TP_END = 2 AND CLEN_GENE_ID_TP_END = 1", e, 3) ||
      primeiro(end, e, 3)) {
    dm_.SetOs("OSSP_CLEN_ID", e[0]);
    dm_.SetOs("OSSP_CLEN_CLIE_ID", e[1]);
    dm_.SetOs("OSSP_CLEN_CLIE_EMPR_ID", e[2]);
  } else {
    for (const char* c : {"OSSP_CLEN_ID", "OSSP_CLEN_CLIE_ID", "OSSP_CLEN_CLIE_EMPR_ID"}) dm_.SetOs(c, Value());
  }
  // The keys are read back from the row, so the list and the order refer to the same address, or
  // both to none.
  dm_.Reabre(dm_.cdsEndereco, {{"CLEN_ID", dm_.Os("OSSP_CLEN_ID")},
                               {"CLEN_CLIE_ID", dm_.Os("OSSP_CLEN_CLIE_ID")},
                               {"CLEN_CLIE_EMPR_ID", dm_.Os("OSSP_CLEN_CLIE_EMPR_ID")}});
  const std::string tel = "SELECT CLIT_ID, CLIT_CLIE_ID, CLIT_CLIE_EMPR_ID, CLIT_DDD, CLIT_NUMERO FROM CLIENTE_TEL"
                          " WHERE CLIT_CLIE_ID = :CLIENTE AND CLIT_CLIE_EMPR_ID = :EMPRESA";
  std::vector<Value> t;
  if (primeiro(tel + " AND CLIT_GENE_EMPR_ID_TP_TEL = 0 AND CLIT_GENE_TGEN_ID_TP_TEL = 3 AND CLIT_GENE_ID_TP_TEL = 1", t, 5) ||
      primeiro(tel, t, 5)) {
    // The phone id is stored as text, as DefineTelefone does; the other columns keep the type the
    // database returned.
    dm_.SetOs("OSSP_CLIT_ID", T(t[0]));
    dm_.SetOs("OSSP_CLIT_CLIE_ID", t[1]);
    dm_.SetOs("OSSP_CLIT_CLIE_EMPR_ID", t[2]);
    dm_.SetOs("CLIT_DDD", t[3]);
    dm_.SetOs("CLIT_NUMERO", t[4]);
  } else {
    for (const char* c : {"OSSP_CLIT_ID", "OSSP_CLIT_CLIE_ID", "OSSP_CLIT_CLIE_EMPR_ID", "CLIT_DDD", "CLIT_NUMERO"}) {
      dm_.SetOs(c, Value());
    }
  }
}

void ClienteOS::DefineEndereco(const std::string& resposta) {
  const char* campos[] = {"OSSP_CLEN_ID", "OSSP_CLEN_CLIE_ID", "OSSP_CLEN_CLIE_EMPR_ID"};
  // Field i takes column i + 1. An empty answer writes nulls, and the list below is then reopened
  // on those nulls.
  for (int i = 0; i < 3; ++i) dm_.SetOs(campos[i], resposta.empty() ? Value() : Value(Coluna(f_, resposta, i + 1)));
  dm_.Reabre(dm_.cdsEndereco, {{"CLEN_ID", dm_.Os("OSSP_CLEN_ID")},
                               {"CLEN_CLIE_ID", dm_.Os("OSSP_CLEN_CLIE_ID")},
                               {"CLEN_CLIE_EMPR_ID", dm_.Os("OSSP_CLEN_CLIE_EMPR_ID")}});
}

void ClienteOS::DefineTelefone(const std::string& resposta) {
  if (resposta.empty()) {
    for (const char* c : {"OSSP_CLIT_ID", "OSSP_CLIT_CLIE_ID", "CLIT_DDD", "CLIT_NUMERO"}) dm_.SetOs(c, Value());
    return;
  }
  dm_.SetOs("OSSP_CLIT_ID", f_.ColunaBuscada(resposta, 1));
  dm_.SetOs("OSSP_CLIT_CLIE_ID", Coluna(f_, resposta, 2));
  dm_.SetOs("CLIT_DDD", f_.ColunaBuscada(resposta, 3));
  dm_.SetOs("CLIT_NUMERO", f_.ColunaBuscada(resposta, 4));
  // The company comes last in this answer, after the number, hence column 5.
  dm_.SetOs("OSSP_CLIT_CLIE_EMPR_ID", Coluna(f_, resposta, 5));
}

void ClienteOS::DefineEquipamento(const std::string& resposta) {
  const char* campos[] = {"OSSP_CLEQ_ID", "OSSP_CLEQ_EMPR_ID", "OSSP_CLEQ_CLIE_ID", "OSSP_CLEQ_CLIE_EMPR_ID",
                          "CLEQ_DESCRICAO"};
  for (int i = 0; i < 5; ++i) {
    const std::string coluna = f_.ColunaBuscada(resposta, i + 1);
    // The first four columns are keys and are stored as integers; the fifth, the description,
    // stays text.
    dm_.SetOs(campos[i],
              resposta.empty() ? Value() : (i == 4 ? Value(coluna) : Value(TdmOs_Simplificada::Inteiro(Value(coluna)))));
  }
}

// Looks the table up by the customer id now in the order row. The columns come back as company,
// type, id and name, which is why callers read them as 1, 2, 3, 4.
std::string ClienteOS::TabelaPropria() {
  // Ids here come from the database, never from typing.
  return f_.Busca_Registro(
      dm_.cdsCli_Financ, "CLIF_GENE_EMPR_ID_TAB_PRC;CLIF_GENE_TGEN_ID_TAB_PRC;CLIF_GENE_ID_TAB_PRC;TABELA_PRECO",
      "CLIF_CLIE_ID = " + std::to_string(TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_CLIE_ID"))) +
          " AND CLIF_CLIE_EMPR_ID = " + std::to_string(f_.Emp_ID()));
}

// Looks for a table in order of precedence: the customer's own, then the company default, which
// also replaces a table the user had chosen. The item price lists are reopened after the table
// fields are written, so that they follow the new table.
ClienteOS::Tabela ClienteOS::AplicaTabelaDoCliente() {
  const std::string propria = TabelaPropria();
  if (!propria.empty()) {
    // A customer with a table of its own is always priced from it.
    PoeTabela(propria, 1, 2, 3, 4);
    tabelaDoCliente_ = true;
    dm_.AbrePesq_Serv();
    dm_.AbrePesq_Pecas();
    return Tabela::kDoCliente;
  }
  const std::string padrao = f_.Busca_Registro(dm_.cdsPesq_Tab_Preco, "GENE_ID;GENE_TGEN_ID;GENE_EMPR_ID;GENE_DESCR",
                                               "GENE_NUMBER1 = 1 AND GENE_EMPR_ID = " + std::to_string(f_.Emp_ID()));
  if (padrao.empty()) {
    // The previous customer's own table is not this customer's: it goes. A
    // table the user chose stays.
    if (tabelaDoCliente_) {
      // An empty answer makes PoeTabela clear the fields; the column numbers are not used then.
      PoeTabela({}, 1, 2, 3, 4);
      dm_.AbrePesq_Serv();
      dm_.AbrePesq_Pecas();
    }
    tabelaDoCliente_ = false;
    return Tabela::kNenhuma;
  }
  // This search lists the id first and the company third, so the columns are read in reverse:
  // "7;4;1;VAREJO" gives company 1, type 4, id 7.
  PoeTabela(padrao, 3, 2, 1, 4);
  tabelaDoCliente_ = false;
  dm_.AbrePesq_Serv();
  dm_.AbrePesq_Pecas();
  return Tabela::kPadrao;
}

// Sets just the flag and leaves the row alone. The company, type and id must all match; the name
// is not compared. If the customer's table is 1, 4, 7 and the order holds 1, 4, 9, the table
// counts as chosen. An order without a table id does not match.
void ClienteOS::ReconheceTabela() {
  const std::string propria = TabelaPropria();
  tabelaDoCliente_ = !propria.empty() && !dm_.OsVazio("OSSP_TPRC_GENE_ID_TAB_PRC") &&
                     Coluna(f_, propria, 1) == TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_TPRC_GENE_EMPR_ID_TAB_PRC")) &&
                     Coluna(f_, propria, 2) == TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_TPRC_GENE_TGEN_ID_TAB_PRC")) &&
                     Coluna(f_, propria, 3) == TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_TPRC_GENE_ID_TAB_PRC"));
}

// Clears the flag even if the chosen table happens to be the customer's own. AplicaTabelaDoCliente
// relies on this to keep a chosen table when it finds no other. The item price lists are not
// reopened here.
void ClienteOS::DefineTabela(const std::string& resposta, int colEmpresa, int colTipo, int colId, int colNome) {
  PoeTabela(resposta, colEmpresa, colTipo, colId, colNome);
  tabelaDoCliente_ = false;
}

// Takes column numbers because the answers differ in layout. It leaves tabelaDoCliente_ alone, so
// each caller has to set the flag to suit where the table came from.
void ClienteOS::PoeTabela(const std::string& resposta, int colEmpresa, int colTipo, int colId, int colNome) {
  if (resposta.empty()) {
    for (const char* c : {"OSSP_TPRC_GENE_EMPR_ID_TAB_PRC", "OSSP_TPRC_GENE_TGEN_ID_TAB_PRC", "OSSP_TPRC_GENE_ID_TAB_PRC",
                          "TAB_PRECO"}) {
      dm_.SetOs(c, Value());
    }
    return;
  }
  dm_.SetOs("OSSP_TPRC_GENE_EMPR_ID_TAB_PRC", Coluna(f_, resposta, colEmpresa));
  dm_.SetOs("OSSP_TPRC_GENE_TGEN_ID_TAB_PRC", Coluna(f_, resposta, colTipo));
  dm_.SetOs("OSSP_TPRC_GENE_ID_TAB_PRC", Coluna(f_, resposta, colId));
  dm_.SetOs("TAB_PRECO", f_.ColunaBuscada(resposta, colNome));
}

std::string ClienteOS::PerguntaTrocaCliente() const {
  const bool servicos = dm_.cdsOs_Servicos.RowCount() > 0;
  const bool pecas = dm_.cdsOs_Pecas.RowCount() > 0;
  // Equipment counts once its id is above zero, even if the order has no lines.
  const bool equipamento = TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_CLEQ_ID")) > 0;
  if (!servicos && !pecas && !equipamento) return {};
  std::string pergunta = "Já foram lançados nesta ordem de serviço:\r";
  if (servicos) pergunta += "* " + dm_.NomeServicos() + "\r";
  if (pecas) pergunta += "* " + dm_.NomePecas() + "\r";
  if (equipamento) pergunta += "* Equipamento\r";
  return pergunta + "Para alterar o cliente é necessário excluí-los(as) \rDeseja Continuar?";
}

// The totals are summed once, after the lines are gone, because ApagaServicosEPecas does not do
// it. The accessory and defect texts describe the equipment, so they go with it.
void ClienteOS::ApagaDoClienteAnterior() {
  ApagaServicosEPecas();
  for (const char* c : {"OSSP_CLEQ_ID", "OSSP_CLEQ_EMPR_ID", "OSSP_CLEQ_CLIE_ID", "OSSP_CLEQ_CLIE_EMPR_ID", "CLEQ_DESCRICAO",
                        "OSSP_ACESSORIO", "OSSP_DEFEITO"}) {
    dm_.SetOs(c, Value());
  }
  dm_.SomaOS();
}

// Unlike PerguntaTrocaCliente this returns a text even when there are no lines, so the caller must
// check for lines before asking. Equipment is not considered. With both kinds present the two
// names share one line joined by " e "; with one kind its name stands alone.
std::string ClienteOS::PerguntaTrocaTabela() const {
  const bool servicos = dm_.cdsOs_Servicos.RowCount() > 0;
  const bool pecas = dm_.cdsOs_Pecas.RowCount() > 0;
  std::string pergunta = "Já foram lançados nesta ordem de serviço:\r";
  if (servicos) pergunta += dm_.NomeServicos() + (pecas ? " e " : "\r");
  if (pecas) pergunta += dm_.NomePecas() + "\r";
  return pergunta + "Para alterar a tabela de preço é necessário excluí-los(as) \rDeseja Continuar?";
}

// Deletes the lines but keeps customer and equipment, as a change of price table concerns neither.
void ClienteOS::ApagaLinhas() {
  ApagaServicosEPecas();
  dm_.SomaOS();
}

// Deletes the first row until none is left, since the next row moves into its place. The loops end
// only if each delete call removes a row or throws. Summing the totals is left to the callers.
void ClienteOS::ApagaServicosEPecas() {
  while (dm_.cdsOs_Servicos.RowCount() > 0) dm_.ExcluiServico(0);
  while (dm_.cdsOs_Pecas.RowCount() > 0) dm_.ExcluiPeca(0);
}

}  // namespace packages::serviceorders
