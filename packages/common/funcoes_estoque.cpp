// The host helper's stock members. Statements run in the helper's current
// transaction (the operation's scope when one is open) and raise on failure.
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "packages/common/funcoes.h"
#include "platform/db/statement.h"

namespace packages {

namespace {

using platform::db::Decimal;
using platform::db::Statement;
using platform::db::Timestamp;
using platform::db::Transaction;

// The whole text must be one decimal number. from_chars skips no blanks and takes no plus sign, so
// "12" gives 12 while " 12", "+12", "12a" and an empty text throw, as does a number too large for
// 32 bits. campo serves the message alone.
int32_t Inteiro(const std::string& texto, const char* campo) {
  int32_t valor = 0;
  auto [fim, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (texto.empty() || ec != std::errc() || fim != texto.data() + texto.size()) {
    throw std::invalid_argument(std::string("movimento de estoque: ") + campo + " inválido: \"" + texto + "\"");
  }
  return valor;
}

// Quantities travel as floating text ("1.5" or "1,5"); stock columns hold four places.
Decimal Quantidade(const std::string& texto) {
  // A text that does not parse raises here instead of counting as zero, so no movement is written
  // for it. With four places kept, "1,5" becomes 1.5000.
  std::optional<Decimal> q = Decimal::Parse(texto);
  if (!q) throw std::invalid_argument("movimento de estoque: quantidade inválida: \"" + texto + "\"");
  return q->Rescale(4);
}

// One stock movement read from its text record. grade decides whether the KARDEX_GRADE or the
// KARDEX balance is moved, and with it what item means; produtoGrade stays 0 for a normal product.
struct Movimento {
  bool grade = false;
  int32_t tipoEmpresa = 0, tipoTabela = 0, tipoId = 0;
  int32_t tipoQtde = 0;
  Decimal quantidade;
  int32_t item = 0;         // product id, or grid id
  int32_t produtoGrade = 0; // the grid's product id
  int32_t empresa = 0;
  int32_t usuario = 0;
  std::string origem;
};

// Turns the positional record into a Movimento. Both layouts share positions 0 to 5. A grid record
// carries the product id as an extra value at 7, which pushes company, user and origin one place
// on: 7, 8 and 11 become 8, 9 and 12. The exact size is tested together with the kind, so the
// indexes used below are in range.
Movimento LeRegistro(const std::vector<std::string>& r) {
  Movimento m;
  if (!r.empty() && r[0] == "PRODUTO NORMAL" && r.size() == 12) {
    m.item = Inteiro(r[6], "produto");
    m.empresa = Inteiro(r[7], "empresa");
    m.usuario = Inteiro(r[8], "usuário");
    m.origem = r[11];
  } else if (!r.empty() && r[0] == "PRODUTO GRADE" && r.size() == 13) {
    m.grade = true;
    m.item = Inteiro(r[6], "grade");
    m.produtoGrade = Inteiro(r[7], "produto da grade");
    m.empresa = Inteiro(r[8], "empresa");
    m.usuario = Inteiro(r[9], "usuário");
    m.origem = r[12];
  } else {
    throw std::invalid_argument("movimento de estoque: registro sem tipo ou com número de valores errado");
  }
  m.tipoEmpresa = Inteiro(r[1], "tipo de movimento");
  m.tipoTabela = Inteiro(r[2], "tipo de movimento");
  m.tipoId = Inteiro(r[3], "tipo de movimento");
  m.tipoQtde = Inteiro(r[4], "tipo de quantidade");
  // Past this point the kind is 1, 2 or 3. Another value, such as 4, would move neither balance in
  // AtualizarEstoque and still leave a movement row.
  if (m.tipoQtde < 1 || m.tipoQtde > 3) throw std::invalid_argument("movimento de estoque: tipo de quantidade " + r[4]);
  m.quantidade = Quantidade(r[5]);
  return m;
}

}  // namespace

// Answers true only when the product's flag is 1. A product that is not found, or one whose flag
// is NULL, counts as not controlled; an id that is not a number throws before the database is
// asked.
bool TFuncoes::ProdutoControlaEstoque(std::string_view produto) {
  const int32_t id = Inteiro(std::string(produto), "produto");
  // Products are keyed by id and company. With integration on they are looked up under company 0,
  // otherwise under the current company.
  const int32_t empresaProduto = GetIntegracao() ? 0 : Emp_ID();
  bool controla = false;
  EmTransacao([&](Transaction& t) {
    Statement s(t, "SELECT COALESCE(PROD_FLG_ESTOQUE, 0) FROM PRODUTOS WHERE PROD_ID = :ID AND PROD_EMPR_ID = :EMPR");
    s.Set("ID", id);
    s.Set("EMPR", empresaProduto);
    s.Execute();
    if (s.Fetch()) controla = s.GetInt(0).value_or(0) == 1;
  });
  return controla;
}

// Finds the balance row of the item, creates it when absent, adds the quantity to it and records
// the movement. The record is parsed first, so a malformed one throws before anything is read or
// written. The quantity is added with the sign it came with; nothing here turns it round for an
// outgoing movement.
void TFuncoes::AtualizarEstoque(const std::vector<std::string>& registro) {
  const Movimento m = LeRegistro(registro);
  // This company belongs to the product key alone. The balance and the movement stay under
  // m.empresa even when the product itself sits under company 0.
  const int32_t empresaProduto = GetIntegracao() ? 0 : m.empresa;
  // Which quantities a kind moves: 1 both, 2 the available one, 3 the stock.
  const bool mexeAtual = m.tipoQtde == 1 || m.tipoQtde == 3;
  const bool mexeDisponivel = m.tipoQtde == 1 || m.tipoQtde == 2;
  // Read once, so a balance row created here and its first movement carry the same server time.
  const platform::TDateTime agora = DataServidor(*Conexao(), true);

  // At most one of the two is filled, following m.grade. The other stays empty and is written as
  // NULL in the movement row.
  std::optional<int32_t> kardex, kardexGrade;
  EmTransacao([&](Transaction& t) {
    const char* busca = m.grade
                            ? "SELECT KGRD_ID FROM KARDEX_GRADE WHERE KGRD_EMPR_ID = :EMPR AND KGRD_PROG_ID = :ITEM"
                              " AND KGRD_PROG_EMPR_ID = :EMPR_PROD"
                            : "SELECT KARD_ID FROM KARDEX WHERE KARD_EMPR_ID = :EMPR AND KARD_PROD_ID = :ITEM"
                              " AND KARD_PROD_EMPR_ID = :EMPR_PROD";
    Statement s(t, busca);
    s.Set("EMPR", m.empresa);
    s.Set("ITEM", m.item);
    s.Set("EMPR_PROD", empresaProduto);
    s.Execute();
    if (s.Fetch()) (m.grade ? kardexGrade : kardex) = s.GetInt(0);
  });

  // A new balance starts at zero and the quantity is left to the UPDATE below, so new and existing
  // rows take the same path: a first movement of 5 inserts 0 and then adds 5. Putting the quantity
  // in here would count it twice.
  if (m.grade && !kardexGrade) {
    kardexGrade = static_cast<int32_t>(ObterSequenciaId("KARDEX_GRADE", std::to_string(m.empresa)));
    EmTransacao([&](Transaction& t) {
      t.Execute(
          "INSERT INTO KARDEX_GRADE (KGRD_ID, KGRD_EMPR_ID, KGRD_PROG_ID, KGRD_PROG_EMPR_ID, KGRD_PROG_PROD_ID,"
          " KGRD_PROG_PROD_EMPR_ID, KGRD_QTDE_ATUAL, KGRD_QTDE_DISP, KGRD_DTA_CADASTRO, KGRD_USER_ID)"
          " VALUES (:ID, :EMPR, :ITEM, :EMPR_PROD, :PROD, :EMPR_PROD, 0, 0, :AGORA, :USUARIO)",
          {{"ID", *kardexGrade},
           {"EMPR", m.empresa},
           {"ITEM", m.item},
           {"EMPR_PROD", empresaProduto},
           {"PROD", m.produtoGrade},
           {"AGORA", Timestamp{agora}},
           {"USUARIO", m.usuario}});
    });
  } else if (!m.grade && !kardex) {
    kardex = static_cast<int32_t>(ObterSequenciaId("KARDEX", std::to_string(m.empresa)));
    EmTransacao([&](Transaction& t) {
      t.Execute(
          "INSERT INTO KARDEX (KARD_ID, KARD_EMPR_ID, KARD_PROD_ID, KARD_PROD_EMPR_ID, KARD_ESTOQUE_ATUAL,"
          " KARD_ESTOQUE_DISP, KARD_DTA_CADASTRO, KARD_USER_ID)"
          " VALUES (:ID, :EMPR, :ITEM, :EMPR_PROD, 0, 0, :AGORA, :USUARIO)",
          {{"ID", *kardex},
           {"EMPR", m.empresa},
           {"ITEM", m.item},
           {"EMPR_PROD", empresaProduto},
           {"AGORA", Timestamp{agora}},
           {"USUARIO", m.usuario}});
    });
  }

  const int32_t kdmv = static_cast<int32_t>(ObterSequenciaId("KARDEX_MOV", std::to_string(m.empresa)));
  EmTransacao([&](Transaction& t) {
    // A balance that the kind does not move gets zero added, so one statement serves the three
    // kinds. With kind 2 and quantity 3, the stock gains 0 and the available quantity gains 3.
    const platform::db::Value atual = mexeAtual ? m.quantidade : Decimal(0, 4);
    const platform::db::Value disponivel = mexeDisponivel ? m.quantidade : Decimal(0, 4);
    if (m.grade) {
      t.Execute(
          "UPDATE KARDEX_GRADE SET KGRD_QTDE_ATUAL = COALESCE(KGRD_QTDE_ATUAL, 0) + :ATUAL,"
          " KGRD_QTDE_DISP = COALESCE(KGRD_QTDE_DISP, 0) + :DISP WHERE KGRD_ID = :ID AND KGRD_EMPR_ID = :EMPR",
          {{"ATUAL", atual}, {"DISP", disponivel}, {"ID", *kardexGrade}, {"EMPR", m.empresa}});
    } else {
      // The sum is made in the database from the row's value at that moment; the search above
      // fetched the id alone. Without COALESCE a NULL balance would stay NULL, since NULL plus a
      // number is NULL.
      t.Execute(
          "UPDATE KARDEX SET KARD_ESTOQUE_ATUAL = COALESCE(KARD_ESTOQUE_ATUAL, 0) + :ATUAL,"
          " KARD_ESTOQUE_DISP = COALESCE(KARD_ESTOQUE_DISP, 0) + :DISP WHERE KARD_ID = :ID AND KARD_EMPR_ID = :EMPR",
          {{"ATUAL", atual}, {"DISP", disponivel}, {"ID", *kardex}, {"EMPR", m.empresa}});
    }
    // The movement keeps the full quantity and its kind, whichever balances moved, so the kind is
    // needed to read it back. Either the KARD pair or the KGRD pair is filled, id and company
    // together, and the other pair is NULL.
    t.Execute(
        "INSERT INTO KARDEX_MOV (KDMV_ID, KDMV_EMPR_ID, KDMV_KARD_ID, KDMV_KARD_EMPR_ID, KDMV_KGRD_ID,"
        " KDMV_KGRD_EMPR_ID, KDMV_GENE_EMPR_ID_TIPO, KDMV_GENE_TGEN_ID_TIPO, KDMV_GENE_ID_TIPO, KDMV_TIPO_QTDE,"
        " KDMV_QTDE, KDMV_ORIGEM, KDMV_DTA_CADASTRO, KDMV_USER_ID)"
        " VALUES (:ID, :EMPR, :KARD, :KARD_EMPR, :KGRD, :KGRD_EMPR, :GEMP, :GTAB, :GID, :TIPO, :QTDE, :ORIGEM,"
        " :AGORA, :USUARIO)",
        {{"ID", kdmv},
         {"EMPR", m.empresa},
         {"KARD", kardex ? platform::db::Value(*kardex) : platform::db::Value()},
         {"KARD_EMPR", kardex ? platform::db::Value(m.empresa) : platform::db::Value()},
         {"KGRD", kardexGrade ? platform::db::Value(*kardexGrade) : platform::db::Value()},
         {"KGRD_EMPR", kardexGrade ? platform::db::Value(m.empresa) : platform::db::Value()},
         {"GEMP", m.tipoEmpresa},
         {"GTAB", m.tipoTabela},
         {"GID", m.tipoId},
         {"TIPO", m.tipoQtde},
         {"QTDE", m.quantidade},
         {"ORIGEM", m.origem},
         {"AGORA", Timestamp{agora}},
         {"USUARIO", m.usuario}});
  });
}

}  // namespace packages
