/*
 * Moves stock for the parts of a service order: reserving, releasing, writing off and giving back,
 * plus the checks whether stock suffices. Each part line is a plain product, a grid variant or a
 * kit, meaning a product without stock control whose components move in its place. Movements are
 * built as text records and leave through EnviaMovimento. Quantities for products and variants
 * mostly come from the stored row, not from the form, so the order of calls around the order's
 * write matters. GravaComEstoque holds that order together in one operation and puts the form's
 * data back when a step fails.
 */
#include "packages/serviceorders/estoque_os.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include <QString>

#include "packages/serviceorders/numeros_os.h"
#include "platform/db/statement.h"
#include "shared/funcoes/operation_scope.h"

namespace packages::serviceorders {

namespace db = platform::db;
using db::Value;

namespace {

// The first three are movement codes, the last three say which quantity of the item a movement
// touches. A reservation is kReserva on kDisponivel with a negative quantity, and its release is
// the same pair with a positive one. kBaixa must stay the code that BaixasDoEncerramento searches
// for.
constexpr int kReserva = 4;
constexpr int kBaixa = 5;
constexpr int kDevolucao = 17;
constexpr int kMovimentoSimples = 1;
constexpr int kDisponivel = 2;
constexpr int kReservado = 3;

// Tells which kind of item a line holds: a null or an empty text both count as not filled. Callers
// test the product first and the grid variant second, so a line with both is treated as a plain
// product.
bool Preenchido(const Value& v) { return !v.IsNull() && !TdmOs_Simplificada::Texto(v).empty(); }

// The stored row of a part line (0 for a line not stored yet).
int64_t PecaId(const db::DataSet& pecas, size_t linha) {
  return TdmOs_Simplificada::Inteiro(pecas.Get(linha, "OSPC_ID"));
}

}  // namespace

EstoqueOS::EstoqueOS(TdmOs_Simplificada& dm) : dm_(dm), f_(dm.Funcoes()) {
  // The default hands records to the shared stock routine; replacing the function redirects every
  // movement made here. The lambda holds this object's address, so it must not outlive the object.
  EnviaMovimento = [this](const std::vector<std::string>& registro) { f_.AtualizarEstoque(registro); };
}

// Products belong to company 0 when integration is on, otherwise to the current company. Movements
// still carry the current company; only product lookups use this one.
int64_t EstoqueOS::EmpresaProduto() const { return f_.GetIntegracao() ? 0 : f_.Emp_ID(); }

bool EstoqueOS::ControlaEstoque(int64_t produto) { return f_.ProdutoControlaEstoque(std::to_string(produto)); }

std::vector<EstoqueOS::Componente> EstoqueOS::Componentes(int64_t produto) {
  // The list is read completely before it is returned, so callers send their movements after this
  // query is done. Quantities are per single kit. A product without components gives an empty
  // list, which ReservaComposicao reports as false.
  std::vector<Componente> lista;
  f_.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t,
                    "SELECT PCOP_PROD_ID, PCOP_QTDE FROM PRODUTOS_COMP WHERE PCOP_PROD_ID_PROP = :PRODUTO"
                    " AND PCOP_EMPR_ID = :EMPRESA ORDER BY PCOP_ID");
    s.Set("PRODUTO", produto);
    s.Set("EMPRESA", EmpresaProduto());
    s.Execute();
    while (s.Fetch()) lista.push_back({s.GetInt64(0).value_or(0), s.GetDouble(1).value_or(0)});
  });
  return lista;
}

void EstoqueOS::EnviaNormal(int codigo, int tipo, double quantidade, int64_t produto, int64_t os) {
  const std::string empresa = std::to_string(f_.Emp_ID());
  // The position of each text is the format, so nothing may be reordered or left out. Writing off
  // 2 reserved units of product 201 on order 40 sends code 5, type 3, quantity -2, 201 and, at the
  // end, 40. The fixed 0 and 8 together with the code are what BaixasDoEncerramento filters on.
  EnviaMovimento({"PRODUTO NORMAL", "0", "8", std::to_string(codigo), std::to_string(tipo), TextoQuantidade(quantidade),
                  std::to_string(produto), empresa, std::to_string(f_.Usr_ID()), empresa, "Null", std::to_string(os)});
}

void EstoqueOS::EnviaGrade(int codigo, int tipo, double quantidade, int64_t grade, int64_t produto, int64_t os) {
  const std::string empresa = std::to_string(f_.Emp_ID());
  // Same layout as the normal record with the variant's id inserted before the product's, so every
  // later position shifts by one.
  EnviaMovimento({"PRODUTO GRADE", "0", "8", std::to_string(codigo), std::to_string(tipo), TextoQuantidade(quantidade),
                  std::to_string(grade), std::to_string(produto), empresa, std::to_string(f_.Usr_ID()), empresa, "Null",
                  std::to_string(os)});
}

bool EstoqueOS::Gravada(char escopo, int64_t id, double& quantidade, bool& reservada, int64_t peca) {
  bool achou = false;
  f_.EmTransacao([&](db::Transaction& t) {
    // Reads the line as the database has it, whatever the form shows. With a peca the exact row is
    // read; with 0 the first stored row of that item on the order answers. The outputs are left
    // untouched when nothing is found, so callers initialise them.
    db::Statement s(t, std::string("SELECT FIRST 1 OSPC_QTDE, OSPC_RESERVADO FROM OSS_PECAS WHERE OSPC_OSSP_EMPR_ID = "
                                   ":EMPRESA AND OSPC_OSSP_ID = :OS AND ") +
                           (escopo == 'P' ? "OSPC_TPRC_PROD_ID = :ID"
                                          : "OSPC_TPRC_PROD_ID IS NULL AND OSPC_TPRC_PROG_ID = :ID") +
                           (peca != 0 ? " AND OSPC_ID = :PECA" : "") + " ORDER BY OSPC_ID");
    s.Set("EMPRESA", dm_.Os("OSSP_EMPR_ID"));
    s.Set("OS", dm_.Os("OSSP_ID"));
    s.Set("ID", id);
    if (peca != 0) s.Set("PECA", peca);
    s.Execute();
    if (s.Fetch()) {
      achou = true;
      quantidade = s.GetDouble(0).value_or(0);
      reservada = s.GetInt(1).value_or(0) == 1;
    }
  });
  return achou;
}

// Moves the stored quantity times sinal, not the quantity in the form, so a changed line must be
// written first if the new amount is meant. A line with no stored row moves nothing. Mind the
// order of the first two arguments: tipo comes before codigo here, while EnviaNormal and
// EnviaGrade take them the other way round.
void EstoqueOS::MovEstoque(int tipo, int codigo, int sinal, int64_t id, char escopo, int64_t peca) {
  try {
    double quantidade = 0;
    bool reservada = false;
    if (!Gravada(escopo, id, quantidade, reservada, peca)) return;
    const int64_t os = TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_ID"));
    if (escopo == 'P') {
      if (ControlaEstoque(id)) EnviaNormal(codigo, tipo, quantidade * sinal, id, os);
      return;
    }
    // A grid variant moves when its product controls stock.
    std::optional<size_t> linha = dm_.cdsOs_Pecas.Locate("OSPC_TPRC_PROG_ID", {Value(id)});
    // Stock control is set on the product, so the variant's product is looked up in the form's
    // lines. When no line holds the variant the product is 0 and nothing moves.
    const int64_t produto =
        linha ? TdmOs_Simplificada::Inteiro(dm_.cdsOs_Pecas.Get(*linha, "OSPC_TPRC_PROG_PROD_ID")) : 0;
    if (produto != 0 && ControlaEstoque(produto)) EnviaGrade(codigo, tipo, quantidade * sinal, id, produto, os);
  } catch (const Abort&) {
    throw;
  } catch (const std::exception& e) {
    f_.Alerta(std::string("Erro no processo de atualização do estoque.\r[") + e.what() + "]", platform::kAlertaAviso);
    // The clerk has been told, so the error goes on as an Abort; callers that catch Abort
    // separately pass it on without a second message.
    throw Abort();
  }
}

bool EstoqueOS::ReservaComposicao(int64_t produto, double quantidade) {
  // A product that controls its own stock is no kit here and is reserved by MovEstoque instead.
  // For a kit, 2 units with 3 of a component each send -6 for that component. The result says
  // whether the kit has components at all, even if none of them controls stock.
  if (ControlaEstoque(produto)) return false;
  const std::vector<Componente> componentes = Componentes(produto);
  const int64_t os = TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_ID"));
  for (const Componente& c : componentes) {
    if (ControlaEstoque(c.produto)) EnviaNormal(kReserva, kDisponivel, -c.quantidade * quantidade, c.produto, os);
  }
  return !componentes.empty();
}

// Mirror of ReservaComposicao: same code and type, positive quantity. The caller must pass the
// quantity that was reserved, otherwise the components' available stock drifts.
void EstoqueOS::CancelaReservaComp(int64_t produto, double quantidade) {
  if (ControlaEstoque(produto)) return;
  const int64_t os = TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_ID"));
  for (const Componente& c : Componentes(produto)) {
    if (ControlaEstoque(c.produto)) EnviaNormal(kReserva, kDisponivel, c.quantidade * quantidade, c.produto, os);
  }
}

// Returns a kit's components as a simple movement under the return code, the opposite sign of an
// unreserved BaixaComposicao. For 2 kits with 3 of a component each, +6 goes back.
void EstoqueOS::DevolveComp(int64_t produto, double quantidade) {
  if (ControlaEstoque(produto)) return;
  const int64_t os = TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_ID"));
  for (const Componente& c : Componentes(produto)) {
    if (ControlaEstoque(c.produto)) EnviaNormal(kDevolucao, kMovimentoSimples, c.quantidade * quantidade, c.produto, os);
  }
}

void EstoqueOS::BaixaComposicao(int64_t produto, double quantidade, int reservado) {
  // Only 0 and 1 are accepted as reservation flags; with another value nothing is sent. The flag
  // picks where the components come from: reserved quantity for 1, a simple movement for 0.
  if (ControlaEstoque(produto) || (reservado != 0 && reservado != 1)) return;
  const int64_t os = TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_ID"));
  for (const Componente& c : Componentes(produto)) {
    if (ControlaEstoque(c.produto)) {
      EnviaNormal(kBaixa, reservado == 1 ? kReservado : kMovimentoSimples, -c.quantidade * quantidade, c.produto, os);
    }
  }
}

// Reserves the lines whose flag is still 0 and sets it to 1, all or nothing. True also comes back
// when there was nothing to reserve or the clerk declined, so it does not prove that the parts are
// reserved.
bool EstoqueOS::Reserva(bool perguntar) {
  db::DataSet& pecas = dm_.cdsOs_Pecas;
  int pendentes = 0;
  for (size_t i = 0; i < pecas.RowCount(); ++i) {
    if (TdmOs_Simplificada::Inteiro(pecas.Get(i, "OSPC_RESERVADO")) == 0) ++pendentes;
  }
  if (pendentes == 0) return true;
  if (perguntar) {
    // Lower-cased by letters, accented ones too ("PEÇAS" asks about "peças").
    const std::string palavra = QString::fromStdString(dm_.NomePecas()).toLower().toStdString();
    if (f_.Alerta("Deseja realizar a reserva de estoque dos(as) " + palavra + " lançadas?", platform::kAlertaAviso, true) !=
        6) {
      return true;
    }
  }
  // The flags are kept as they were when the reservation does not go through.
  const db::DataSet antes = pecas;
  const db::DataSet mestreAntes = dm_.cdsOs_Simplificada;
  try {
    // The scope lives inside the try block, so it has ended before the handler puts the lines and
    // the order back. The datasets are plain memory that a database rollback does not reach, hence
    // the two copies taken before.
    shared::OperationScope escopo(f_);
    for (size_t i = 0; i < pecas.RowCount(); ++i) {
      if (TdmOs_Simplificada::Inteiro(pecas.Get(i, "OSPC_RESERVADO")) != 0) continue;
      bool marca = false;
      if (Preenchido(pecas.Get(i, "OSPC_TPRC_PROD_ID"))) {
        const int64_t produto = TdmOs_Simplificada::Inteiro(pecas.Get(i, "OSPC_TPRC_PROD_ID"));
        if (ControlaEstoque(produto)) {
          MovEstoque(kDisponivel, kReserva, -1, produto, 'P', PecaId(pecas, i));
          marca = true;
        } else {
          const bool temComponentes =
              ReservaComposicao(produto, TdmOs_Simplificada::Numero(pecas.Get(i, "OSPC_QTDE")));
          // When the clerk was asked, a kit without components stays unmarked because nothing was
          // reserved for it; ReservaTudo marks it all the same.
          marca = perguntar ? temComponentes : true;
        }
      } else if (Preenchido(pecas.Get(i, "OSPC_TPRC_PROG_ID"))) {
        const int64_t produto = TdmOs_Simplificada::Inteiro(pecas.Get(i, "OSPC_TPRC_PROG_PROD_ID"));
        if (ControlaEstoque(produto)) {
          MovEstoque(kDisponivel, kReserva, -1, TdmOs_Simplificada::Inteiro(pecas.Get(i, "OSPC_TPRC_PROG_ID")), 'G',
                     PecaId(pecas, i));
          marca = true;
        }
      }
      if (marca) {
        pecas.Set(pecas.Edit(i), "OSPC_RESERVADO", 1);
        pecas.Post(i);
      }
    }
    // The flags are written in the same operation as the movements, so stored flags and reserved
    // stock change together or not at all.
    dm_.AplicaNoEscopo();
    escopo.Commit();
    return true;
  } catch (const std::exception&) {
    pecas = antes;
    dm_.cdsOs_Simplificada = mestreAntes;
    f_.Alerta("Erro ao salvar reserva.", platform::kAlertaInformacao);
    return false;
  }
}

bool EstoqueOS::ReservaTudo() { return Reserva(false); }

bool EstoqueOS::ReservaEstoque() { return Reserva(true); }

void EstoqueOS::CancelaReserva() {
  // An order not stored yet has no stored reservation to release.
  if (dm_.OsNova() || TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_ID")) == 0) return;
  db::DataSet& pecas = dm_.cdsOs_Pecas;
  try {
    for (size_t i = 0; i < pecas.RowCount(); ++i) {
      if (pecas.State(i) == db::RowState::kInserted) continue;
      const bool plano = Preenchido(pecas.Get(i, "OSPC_TPRC_PROD_ID"));
      const int64_t id = TdmOs_Simplificada::Inteiro(pecas.Get(i, plano ? "OSPC_TPRC_PROD_ID" : "OSPC_TPRC_PROG_ID"));
      double gravada = 0;
      bool reservada = false;
      // What is reserved is what is stored: the stored flag and quantity decide.
      const int64_t peca = PecaId(pecas, i);
      if (!Gravada(plano ? 'P' : 'G', id, gravada, reservada, peca) || !reservada) continue;
      // Only lines whose quantity changed are released. With 3 stored and reserved and 5 now in
      // the form, 3 go back and the flag drops to 0, so the line counts as pending for the next
      // reservation. This has to run before the order is written, since afterwards the stored
      // quantity would equal the form's.
      if (TdmOs_Simplificada::Numero(pecas.Get(i, "OSPC_QTDE")) == gravada) continue;
      if (plano) {
        if (ControlaEstoque(id)) {
          MovEstoque(kDisponivel, kReserva, +1, id, 'P', peca);
        } else {
          CancelaReservaComp(id, gravada);
        }
      } else {
        MovEstoque(kDisponivel, kReserva, +1, id, 'G', peca);
      }
      pecas.Set(pecas.Edit(i), "OSPC_RESERVADO", 0);
      pecas.Post(i);
    }
  } catch (const Abort&) {
    throw;
  } catch (const std::exception& e) {
    f_.Alerta(std::string("Erro no processo de cancelamento de reserva.\r[") + e.what() + "]", platform::kAlertaAviso);
    throw Abort();
  }
}

// Gives back what deleted lines had reserved. It works from the control rows instead of
// MovEstoque, which needs a stored row to read the quantity from. Only rows flagged 1 count, so
// ControleComoGravado must have put the stored flag and quantity into them first.
void EstoqueOS::AtualizarEstoquePecasControle() {
  db::DataSet& controle = dm_.cdsControlePecas;
  for (size_t i = 0; i < controle.RowCount(); ++i) {
    if (TdmOs_Simplificada::Inteiro(controle.Get(i, "OSPC_RESERVADO")) != 1) continue;
    const double quantidade = TdmOs_Simplificada::Numero(controle.Get(i, "OSPC_QTDE"));
    const int64_t os = TdmOs_Simplificada::Inteiro(controle.Get(i, "OSPC_OSSP_ID"));
    if (Preenchido(controle.Get(i, "OSPC_TPRC_PROD_ID"))) {
      const int64_t produto = TdmOs_Simplificada::Inteiro(controle.Get(i, "OSPC_TPRC_PROD_ID"));
      if (ControlaEstoque(produto)) {
        EnviaNormal(kDevolucao, kDisponivel, quantidade, produto, os);
      } else {
        CancelaReservaComp(produto, quantidade);
      }
    } else if (Preenchido(controle.Get(i, "OSPC_TPRC_PROG_ID"))) {
      // Given back as it was taken: a grid record of the variant and its product.
      const int64_t grade = TdmOs_Simplificada::Inteiro(controle.Get(i, "OSPC_TPRC_PROG_ID"));
      const int64_t produto = TdmOs_Simplificada::Inteiro(controle.Get(i, "OSPC_TPRC_PROG_PROD_ID"));
      if (ControlaEstoque(produto)) EnviaGrade(kDevolucao, kDisponivel, quantidade, grade, produto, os);
    }
  }
}

// Writes off every line, from the reserved quantity if its flag is 1, otherwise as a simple
// movement. Products and variants go by the stored quantity through MovEstoque, kits by the
// quantity in the form, so both agree only once the order has been written.
void EstoqueOS::BaixaEstoque() {
  db::DataSet& pecas = dm_.cdsOs_Pecas;
  for (size_t i = 0; i < pecas.RowCount(); ++i) {
    const int reservado = static_cast<int>(TdmOs_Simplificada::Inteiro(pecas.Get(i, "OSPC_RESERVADO")));
    const int tipo = reservado == 1 ? kReservado : kMovimentoSimples;
    if (Preenchido(pecas.Get(i, "OSPC_TPRC_PROD_ID"))) {
      const int64_t produto = TdmOs_Simplificada::Inteiro(pecas.Get(i, "OSPC_TPRC_PROD_ID"));
      if (ControlaEstoque(produto)) {
        MovEstoque(tipo, kBaixa, -1, produto, 'P', PecaId(pecas, i));
      } else {
        BaixaComposicao(produto, TdmOs_Simplificada::Numero(pecas.Get(i, "OSPC_QTDE")), reservado);
      }
    } else if (Preenchido(pecas.Get(i, "OSPC_TPRC_PROG_ID"))) {
      MovEstoque(tipo, kBaixa, -1, TdmOs_Simplificada::Inteiro(pecas.Get(i, "OSPC_TPRC_PROG_ID")), 'G', PecaId(pecas, i));
    }
  }
}

// Adds up what the order's write-offs took, per item and scope: 'P' for products, 'G' for grid
// variants. Write-offs are sent as negative quantities, so the sum is negated: movements of -2 and
// -3 leave 5 to be shared out among the lines.
EstoqueOS::BaixasDaOrdem EstoqueOS::BaixasDoEncerramento() {
  BaixasDaOrdem baixas;
  f_.EmTransacao([&](db::Transaction& t) {
    for (const char escopo : {'P', 'G'}) {
      db::Statement s(
          t, escopo == 'P'
                 ? "SELECT K.KARD_PROD_ID, -SUM(M.KDMV_QTDE) FROM KARDEX_MOV M INNER JOIN KARDEX K"
                   " ON K.KARD_ID = M.KDMV_KARD_ID AND K.KARD_EMPR_ID = M.KDMV_KARD_EMPR_ID"
                   " WHERE M.KDMV_EMPR_ID = :EMPRESA AND M.KDMV_ORIGEM = :OS AND M.KDMV_GENE_EMPR_ID_TIPO = 0"
                   " AND M.KDMV_GENE_TGEN_ID_TIPO = 8 AND M.KDMV_GENE_ID_TIPO = :BAIXA GROUP BY K.KARD_PROD_ID"
                 : "SELECT KG.KGRD_PROG_ID, -SUM(M.KDMV_QTDE) FROM KARDEX_MOV M INNER JOIN KARDEX_GRADE KG"
                   " ON KG.KGRD_ID = M.KDMV_KGRD_ID AND KG.KGRD_EMPR_ID = M.KDMV_KGRD_EMPR_ID"
                   " WHERE M.KDMV_EMPR_ID = :EMPRESA AND M.KDMV_ORIGEM = :OS AND M.KDMV_GENE_EMPR_ID_TIPO = 0"
                   " AND M.KDMV_GENE_TGEN_ID_TIPO = 8 AND M.KDMV_GENE_ID_TIPO = :BAIXA GROUP BY KG.KGRD_PROG_ID");
      s.Set("EMPRESA", f_.Emp_ID());
      // The movement's origin is compared as text, the form in which the order's id goes out in
      // the records.
      s.Set("OS", std::to_string(TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_ID"))));
      s.Set("BAIXA", kBaixa);
      s.Execute();
      while (s.Fetch()) baixas.restante[{escopo, s.GetInt64(0).value_or(0)}] += s.GetDouble(1).value_or(0);
    }
  });
  return baixas;
}

// Tells whether the write-offs cover one line and, if so, takes its share out of baixas. Call it
// once per line with the same baixas: with 5 written off, a line of 3 passes and leaves 2, and a
// second line of 3 then fails. A line that needs no stock passes without taking anything.
bool EstoqueOS::BaixadaNoEncerramento(BaixasDaOrdem& baixas, size_t linha) {
  db::DataSet& pecas = dm_.cdsOs_Pecas;
  const double quantidade = TdmOs_Simplificada::Numero(pecas.Get(linha, "OSPC_QTDE"));
  // What a write-off took of each item: a kit's components, or the part's own item.
  std::vector<std::pair<std::pair<char, int64_t>, double>> tirado;
  if (Preenchido(pecas.Get(linha, "OSPC_TPRC_PROD_ID"))) {
    const int64_t produto = TdmOs_Simplificada::Inteiro(pecas.Get(linha, "OSPC_TPRC_PROD_ID"));
    if (ControlaEstoque(produto)) {
      tirado.push_back({{'P', produto}, quantidade});
    } else {
      for (const Componente& c : Componentes(produto)) {
        if (ControlaEstoque(c.produto)) tirado.push_back({{'P', c.produto}, c.quantidade * quantidade});
      }
    }
  } else if (Preenchido(pecas.Get(linha, "OSPC_TPRC_PROG_ID"))) {
    tirado.push_back({{'G', TdmOs_Simplificada::Inteiro(pecas.Get(linha, "OSPC_TPRC_PROG_ID"))}, quantidade});
  }
  // Stock quantities keep four places: a write-off matches to that.
  constexpr double kFolga = 0.00005;
  // All items are checked before any is subtracted, so a refused line leaves baixas as it was.
  // With the tolerance, 1.49996 left still covers 1.5, while 1.4999 does not.
  for (const auto& [item, precisa] : tirado) {
    const auto achado = baixas.restante.find(item);
    if (achado == baixas.restante.end() || achado->second + kFolga < precisa) return false;
  }
  // An item on more than one line was written off once per line: each line
  // takes its own share.
  for (const auto& [item, precisa] : tirado) baixas.restante[item] -= precisa;
  return true;
}

// Reads available stock and the product's control flag for the current company. False means there
// is no stock row, which is different from a row with 0 available: the outputs are then not set,
// and the callers decide what that means.
bool EstoqueOS::Disponivel(char escopo, int64_t id, double& disponivel, bool& controla) {
  bool achou = false;
  f_.EmTransacao([&](db::Transaction& t) {
    db::Statement s(
        t, escopo == 'P'
               ? "SELECT COALESCE(K.KARD_ESTOQUE_DISP, 0), P.PROD_FLG_ESTOQUE FROM KARDEX K"
                 " INNER JOIN PRODUTOS P ON P.PROD_ID = K.KARD_PROD_ID AND P.PROD_EMPR_ID = K.KARD_PROD_EMPR_ID"
                 " WHERE K.KARD_EMPR_ID = :EMPRESA AND K.KARD_PROD_ID = :ID AND K.KARD_PROD_EMPR_ID = :PRODEMPRESA"
               : "SELECT COALESCE(KG.KGRD_QTDE_DISP, 0), P.PROD_FLG_ESTOQUE FROM KARDEX_GRADE KG"
                 " INNER JOIN PRODUTOS P ON P.PROD_ID = KG.KGRD_PROG_PROD_ID AND P.PROD_EMPR_ID = KG.KGRD_PROG_PROD_EMPR_ID"
                 " WHERE KG.KGRD_EMPR_ID = :EMPRESA AND KG.KGRD_PROG_ID = :ID AND KG.KGRD_PROG_EMPR_ID = :PRODEMPRESA");
    s.Set("EMPRESA", f_.Emp_ID());
    s.Set("ID", id);
    s.Set("PRODEMPRESA", EmpresaProduto());
    s.Execute();
    if (s.Fetch()) {
      achou = true;
      disponivel = s.GetDouble(0).value_or(0);
      controla = s.GetInt(1).value_or(0) == 1;
    }
  });
  return achou;
}

// Sums the stored, reserved lines of one item over the whole order. An order without an id has
// reserved nothing.
double EstoqueOS::ReservadoNaOrdem(char escopo, int64_t id) {
  if (TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_ID")) == 0) return 0;
  double reservado = 0;
  f_.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, std::string("SELECT COALESCE(SUM(OSPC_QTDE), 0) FROM OSS_PECAS WHERE OSPC_OSSP_EMPR_ID = :EMPRESA"
                                   " AND OSPC_OSSP_ID = :OS AND OSPC_RESERVADO = 1 AND ") +
                           (escopo == 'P' ? "OSPC_TPRC_PROD_ID = :ID"
                                          : "OSPC_TPRC_PROD_ID IS NULL AND OSPC_TPRC_PROG_ID = :ID"));
    s.Set("EMPRESA", dm_.Os("OSSP_EMPR_ID"));
    s.Set("OS", dm_.Os("OSSP_ID"));
    s.Set("ID", id);
    s.Execute();
    if (s.Fetch()) reservado = s.GetDouble(0).value_or(0);
  });
  return reservado;
}

bool EstoqueOS::TemEstoqueComposicao(int64_t produto, double quantidade, size_t linha) {
  if (ControlaEstoque(produto)) return true;
  bool resultado = true;
  try {
    double gravada = 0;
    bool reservada = false;
    const bool temGravada = Gravada('P', produto, gravada, reservada);
    (void)linha;
    for (const Componente& c : Componentes(produto)) {
      if (!ControlaEstoque(c.produto)) continue;
      double disponivel = 0;
      bool controla = false;
      if (!Disponivel('P', c.produto, disponivel, controla)) {
        resultado = false;
        continue;
      }
      double precisa = c.quantidade * quantidade;
      // What the stored line already reserves is no longer in the available stock, so it is taken
      // off the need. With 2 of a component per kit, 3 kits reserved and 5 wanted, 10 less 6
      // leaves 4 to be found.
      if (temGravada && reservada) precisa -= c.quantidade * gravada;
      if (disponivel < precisa) resultado = false;
    }
  } catch (const std::exception& e) {
    f_.Alerta(std::string("Erro no processo de verificação  do estoque do produto composição.\r[") + e.what() + "]",
              platform::kAlertaAviso);
  }
  return resultado;
}

bool EstoqueOS::TemEstoqueProdutos(size_t linha) {
  // Where negative stock is allowed, no line is held back and nothing is read.
  if (dm_.boolEstNegativo) return true;
  db::DataSet& pecas = dm_.cdsOs_Pecas;
  const bool plano = Preenchido(pecas.Get(linha, "OSPC_TPRC_PROD_ID"));
  if (!plano && !Preenchido(pecas.Get(linha, "OSPC_TPRC_PROG_ID"))) {
    f_.Alerta("Erro na verificação de estoque do produto!", platform::kAlertaInformacao);
    throw Abort();
  }
  bool resultado = false;
  try {
    const int64_t id = TdmOs_Simplificada::Inteiro(pecas.Get(linha, plano ? "OSPC_TPRC_PROD_ID" : "OSPC_TPRC_PROG_ID"));
    const int64_t produto = plano ? id : TdmOs_Simplificada::Inteiro(pecas.Get(linha, "OSPC_TPRC_PROG_PROD_ID"));
    const double quantidade = TdmOs_Simplificada::Numero(pecas.Get(linha, "OSPC_QTDE"));
    if (ControlaEstoque(produto)) {
      double disponivel = 0;
      bool controla = false;
      if (!Disponivel(plano ? 'P' : 'G', id, disponivel, controla)) return false;
      if (!controla) return true;
      // Every line of the order with this item takes from the same stock,
      // less what the order reserves of it already.
      double precisa = -ReservadoNaOrdem(plano ? 'P' : 'G', id);
      for (size_t i = 0; i < pecas.RowCount(); ++i) {
        const bool mesmo = plano ? TdmOs_Simplificada::Inteiro(pecas.Get(i, "OSPC_TPRC_PROD_ID")) == id
                                 : !Preenchido(pecas.Get(i, "OSPC_TPRC_PROD_ID")) &&
                                       TdmOs_Simplificada::Inteiro(pecas.Get(i, "OSPC_TPRC_PROG_ID")) == id;
        if (mesmo) precisa += i == linha ? quantidade : TdmOs_Simplificada::Numero(pecas.Get(i, "OSPC_QTDE"));
      }
      double gravada = 0;
      bool reservada = false;
      const bool temGravada = pecas.State(linha) != db::RowState::kInserted &&
                              Gravada(plano ? 'P' : 'G', id, gravada, reservada, PecaId(pecas, linha)) && reservada;
      // A fractional stock counts only its whole units.
      resultado = !(std::trunc(disponivel) < precisa);
      // A refused change of a reserved plain product puts the stored quantity back into the form,
      // so this check can alter the line it is asked about. New lines and grid variants keep what
      // was typed.
      if (!resultado && plano && temGravada) pecas.Set(pecas.Edit(linha), "OSPC_QTDE", gravada);
    } else if (plano) {
      resultado = TemEstoqueComposicao(id, quantidade, linha);
    } else {
      resultado = true;
    }
  } catch (const std::exception& e) {
    f_.Alerta(std::string("Erro no processo de verificação do estoque dos produtos.\r[") + e.what() + "]",
              platform::kAlertaAviso);
  }
  return resultado;
}

// A coarser check than TemEstoqueProdutos: it asks whether anything is available, not whether it
// covers the quantity. Reserved lines are passed over because their stock is already set aside,
// and so are products without stock control, kits included.
bool EstoqueOS::VerificaEstoque() {
  if (dm_.boolEstNegativo) return true;
  bool resultado = true;
  db::DataSet& pecas = dm_.cdsOs_Pecas;
  try {
    for (size_t i = 0; i < pecas.RowCount(); ++i) {
      if (TdmOs_Simplificada::Inteiro(pecas.Get(i, "OSPC_RESERVADO")) != 0) continue;
      const bool plano = Preenchido(pecas.Get(i, "OSPC_TPRC_PROD_ID"));
      if (!plano && !Preenchido(pecas.Get(i, "OSPC_TPRC_PROG_ID"))) {
        f_.Alerta("Erro na verificação de estoque do produto!", platform::kAlertaInformacao);
        throw Abort();
      }
      const int64_t id = TdmOs_Simplificada::Inteiro(pecas.Get(i, plano ? "OSPC_TPRC_PROD_ID" : "OSPC_TPRC_PROG_ID"));
      const int64_t produto = plano ? id : TdmOs_Simplificada::Inteiro(pecas.Get(i, "OSPC_TPRC_PROG_PROD_ID"));
      if (!ControlaEstoque(produto)) continue;
      double disponivel = 0;
      bool controla = false;
      // Nothing available (or less than nothing) cannot be closed.
      if (Disponivel(plano ? 'P' : 'G', id, disponivel, controla) && std::trunc(disponivel) <= 0) resultado = false;
    }
  } catch (const Abort&) {
    throw;
  } catch (const std::exception& e) {
    f_.Alerta(std::string("Erro no processo de verificação do estoque dos produtos.\r[") + e.what() + "]",
              platform::kAlertaAviso);
  }
  return resultado;
}

void EstoqueOS::ControleComoGravado() {
  // A deleted part gives back what its stored row reserved: its quantity may
  // have been changed in the same editing before the line was deleted.
  db::DataSet& controle = dm_.cdsControlePecas;
  for (size_t i = 0; i < controle.RowCount(); ++i) {
    std::optional<std::pair<double, int>> gravada;
    f_.EmTransacao([&](db::Transaction& t) {
      db::Statement s(t, "SELECT OSPC_QTDE, OSPC_RESERVADO FROM OSS_PECAS WHERE OSPC_ID = :ID AND OSPC_EMPR_ID = :EMPRESA");
      s.Set("ID", controle.Get(i, "OSPC_ID"));
      s.Set("EMPRESA", controle.Get(i, "OSPC_EMPR_ID"));
      s.Execute();
      if (s.Fetch()) gravada = std::make_pair(s.GetDouble(0).value_or(0), s.GetInt(1).value_or(0));
    });
    // Gone meanwhile: nothing of it is reserved any more.
    const size_t linha = controle.Edit(i);
    controle.Set(linha, "OSPC_QTDE", gravada ? gravada->first : 0.0);
    controle.Set(linha, "OSPC_RESERVADO", gravada ? gravada->second : 0);
    controle.Post(linha);
  }
  // The corrected values become the control rows' base state instead of pending changes.
  controle.MergeChangeLog();
}

bool EstoqueOS::GravaComEstoque(bool cancelaReserva, const std::function<bool()>& junto) {
  // The snapshot covers the form's data, which the database operation cannot undo. Each way out
  // with false restores it, so the clerk can correct and save again from the same state.
  const TdmOs_Simplificada::Instantaneo antes = dm_.Tira();
  try {
    shared::OperationScope escopo(f_);
    // The steps depend on this order: stored quantities and flags of deleted and changed lines are
    // read before GravaOS overwrites them, and the deleted lines' stock is returned only once the
    // write has succeeded.
    if (dm_.TemPecasPendentesdeCancelamentoReserva()) ControleComoGravado();
    if (cancelaReserva) CancelaReserva();
    if (!dm_.GravaOS()) {
      dm_.Restaura(antes);
      return false;
    }
    if (dm_.TemPecasPendentesdeCancelamentoReserva()) AtualizarEstoquePecasControle();
    // What `junto` refuses has told the clerk already: the order's write
    // goes back with it, so a payment deleted here is never gone while its
    // cash movement stays.
    if (junto && !junto()) throw Abort();
    escopo.Commit();
  } catch (const Abort&) {
    dm_.Restaura(antes);
    return false;
  } catch (const std::exception& e) {
    dm_.Restaura(antes);
    f_.Alerta(std::string("Erro ao salvar as informações da Ordem de Serviço.\r[") + e.what() + "]",
              platform::kAlertaInformacao);
    return false;
  }
  // Reached only after the commit, so the control rows are prepared anew only when their stock has
  // really been given back; after a failure they are still there for the next attempt.
  dm_.PrepararControle();
  return true;
}

}  // namespace packages::serviceorders
