/*
 * Loads the MENU table into two maps and turns ticks on its entries into pending rows of
 * dm_.cdsPermissoes. Carrega must run first: it fills linhas_, which holds the rows a tick walks,
 * and menu_ and abas_, which hold what the tab draws. Marca then climbs from the entry to its
 * ancestors and goes down its children through linhas_, and every grant or withdrawal ends in
 * Concede or Retira. Nothing reaches the database until the pending rows are applied, which
 * TrocaEmpresa does when the user answers Yes. alterado_ carries the need for that question from
 * one call to the next.
 */
#include "packages/usuarios/arvore_permissoes.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <tuple>

#include "platform/core/dialogs.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/operation_scope.h"

namespace packages::usuarios {

namespace db = platform::db;

namespace {

// Null reads as 0, so a null parent makes a top entry and a null MENU_ATIVO counts as inactive.
int32_t Inteiro(const db::Value& v) { return v.IsNull() ? 0 : static_cast<int32_t>(v.AsInteger()); }

}  // namespace

// The first read fills only locals, so if it throws, the tree loaded before stays whole. The
// pictures come last because they are hung on entries already in menu_.
void ArvorePermissoes::Carrega() {
  TFuncoes& f = dm_.Funcoes();
  const std::string marcaV = TFuncoes::Criptografar("<LV>");
  const std::string marcaH = TFuncoes::Criptografar("<LH>");
  struct Lida {
    EntradaMenu entrada;
    std::string codigo, descricaoCifrada;
    bool doProduto = false, ativa = false, marcador = false;
  };
  std::vector<Lida> lidas;
  const std::string sql =
      "SELECT M.MENU_ID, M.MENU_MENU_ID, M.MENU_CODIGO, M.MENU_DESCRICAO, M.MENU_NOME_BPL,\r\n"
      "       (SELECT COUNT(*) FROM MENU_PROD P WHERE P.MNPR_MENU_ID = M.MENU_ID AND P.MNPR_GENE_ID_PROD = :PROD),\r\n"
      "       M.MENU_ATIVO, M.MENU_PARAMETRO_ABERT\r\n"
      "FROM MENU M";
  dm_.Registra(sql);
  f.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, sql);
    s.Set("PROD", f.IdProdutoVarejon());
    s.Execute();
    while (s.Fetch()) {
      Lida l;
      l.entrada.id = Inteiro(s.Get(0));
      l.entrada.pai = Inteiro(s.Get(1));
      l.codigo = platform::db::FormatValue(s.Get(2));
      l.descricaoCifrada = platform::db::FormatValue(s.Get(3));
      // Compared in the stored form, before the description is turned into plain text on the next
      // line; marcaV and marcaH were put into that form for this.
      l.marcador = l.descricaoCifrada == marcaV || l.descricaoCifrada == marcaH;
      l.entrada.descricao = TFuncoes::Criptografar(l.descricaoCifrada);
      l.entrada.temPacote = !platform::db::FormatValue(s.Get(4)).empty();
      l.doProduto = s.Get(5).AsInteger() > 0;
      l.ativa = Inteiro(s.Get(6)) == 1;
      l.entrada.parametro = platform::db::FormatValue(s.Get(7));
      lidas.push_back(std::move(l));
    }
  });
  // The query has no ORDER BY; this sort is what gives filhos and abas_ their menu order. Equal
  // codes fall back on the stored text of the description, not the plain one.
  std::sort(lidas.begin(), lidas.end(), [](const Lida& a, const Lida& b) {
    return std::tie(a.codigo, a.descricaoCifrada) < std::tie(b.codigo, b.descricaoCifrada);
  });
  linhas_.clear();
  for (const Lida& l : lidas) {
    Linha& linha = linhas_[l.entrada.id];
    linha.pai = l.entrada.pai;
    linha.conta = l.doProduto && !l.marcador;
  }
  // A second pass, since a parent may sort after its child and must already have its line. A child
  // whose parent is not in MENU is linked nowhere, so every id in a filhos list is also a key of
  // linhas_.
  for (const Lida& l : lidas) {
    if (l.entrada.pai == 0) continue;
    auto pai = linhas_.find(l.entrada.pai);
    if (pai != linhas_.end()) pai->second.filhos.push_back(l.entrada.id);
  }
  // A tab needs a child of the product, active or not (markers too).
  std::set<int32_t> comFilhoDoProduto;
  for (const Lida& l : lidas) {
    if (l.entrada.pai != 0 && l.doProduto) comFilhoDoProduto.insert(l.entrada.pai);
  }
  std::vector<Lida> linhas;
  // Moves the kept rows out, so the strings in lidas are not to be read after this loop.
  for (Lida& l : lidas) {
    if (l.ativa && !l.marcador) linhas.push_back(std::move(l));
  }
  menu_.clear();
  abas_.clear();
  for (const Lida& l : linhas) {
    // Top entries pass whatever their product. An entry under a hidden parent also passes: an
    // active child of the product below an inactive option is in menu_, but no filhos list leads
    // to it.
    if (l.entrada.pai != 0 && !l.doProduto) continue;
    menu_[l.entrada.id] = l.entrada;
  }
  for (const Lida& l : linhas) {
    auto it = menu_.find(l.entrada.id);
    if (it == menu_.end()) continue;
    if (l.entrada.pai == 0) {
      if (l.entrada.temPacote && comFilhoDoProduto.count(l.entrada.id)) abas_.push_back(l.entrada.id);
      continue;
    }
    auto pai = menu_.find(l.entrada.pai);
    if (pai != menu_.end()) pai->second.filhos.push_back(l.entrada.id);
  }
  // Pictures only for the modules (children of a top entry): the buttons of
  // the tabs. One read for all of them.
  const std::string imagens =
      "SELECT M.MENU_ID, M.MENU_IMAGEM FROM MENU M\r\n"
      "INNER JOIN MENU T ON (T.MENU_ID = M.MENU_MENU_ID AND T.MENU_MENU_ID IS NULL)\r\n"
      "WHERE M.MENU_ATIVO = 1 AND M.MENU_IMAGEM IS NOT NULL";
  dm_.Registra(imagens);
  f.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, imagens);
    s.Execute();
    while (s.Fetch()) {
      auto it = menu_.find(Inteiro(s.Get(0)));
      // The query filters neither by product nor by marker, so it can return entries that menu_
      // left out.
      if (it == menu_.end() || s.Get(1).IsNull()) continue;
      const db::Value& v = s.Get(1);
      it->second.imagem = v.GetKind() == db::Value::Kind::kBinary ? v.AsBinary().bytes : v.AsText();
    }
  });
}

// The pointer goes into menu_ and dies with the next Carrega. Null when the entry is not shown,
// even if MENU has it.
const EntradaMenu* ArvorePermissoes::Entrada(int32_t id) const {
  auto it = menu_.find(id);
  return it == menu_.end() ? nullptr : &it->second;
}

std::string ArvorePermissoes::LegendaOpcao(int32_t id, const std::vector<std::string>& rotulos) const {
  const EntradaMenu* e = Entrada(id);
  if (e == nullptr) return {};
  const std::string campo = TFuncoes::Buscar_Coluna(e->parametro, 4);
  // Digits alone are let through because std::stoul would take "-1" and wrap it; nine digits at
  // most keep it from throwing out of range.
  if (campo.empty() || campo.size() > 9 ||
      !std::all_of(campo.begin(), campo.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
    return e->descricao;
  }
  const size_t n = std::stoul(campo);
  // n counts from 1, so 0 is refused before n - 1 could wrap. With the words {"Aparelhos", ""}, 1
  // gives "Aparelhos", while 2 (empty) and 3 (past the end) give the description.
  if (n == 0 || n > rotulos.size() || rotulos[n - 1].empty()) return e->descricao;
  return rotulos[n - 1];
}

int ArvorePermissoes::Descendencia(int32_t id) const {
  auto it = linhas_.find(id);
  if (it == linhas_.end()) return 0;
  int quantos = 0;
  // at() finds each child, because Carrega links only ids that have a line.
  for (int32_t filho : it->second.filhos) quantos += linhas_.at(filho).conta ? 1 : 0;
  return quantos;
}

int32_t ArvorePermissoes::CarregaProgenitor(int32_t id) const {
  auto it = linhas_.find(id);
  return it == linhas_.end() ? 0 : it->second.pai;
}

bool ArvorePermissoes::CarregaPermissao(int32_t id) const {
  return dm_.cdsPermissoes.Locate("USRM_USER_ID;USRM_EMPR_ID;USRM_MENU_ID",
                                  {dm_.UsuarioEditado(), dm_.EmpresaPermissoes(), id})
      .has_value();
}

// Does nothing when the row is there, so callers may repeat an entry without doubling it or
// drawing another sequence number. The number comes from a sequence kept per company.
void ArvorePermissoes::Concede(int32_t id) {
  if (!SemPermissao(id)) return;
  db::DataSet& ds = dm_.cdsPermissoes;
  const int32_t empresa = dm_.EmpresaPermissoes();
  const size_t row = ds.Append();
  dm_.Registra("GEN_ID(GEN_USUARIO_M_" + std::to_string(empresa) + ", 1)");
  ds.Set(row, "USRM_ID", dm_.Funcoes().ObterSequenciaId("USUARIO_M", std::to_string(empresa)));
  ds.Set(row, "USRM_USER_ID", dm_.UsuarioEditado());
  ds.Set(row, "USRM_EMPR_ID", empresa);
  ds.Set(row, "USRM_MENU_ID", id);
  ds.Post(row);
}

// Searches by entry alone and again after each Delete, so repeated rows go too and no row index is
// used across a removal.
void ArvorePermissoes::Retira(int32_t id) {
  db::DataSet& ds = dm_.cdsPermissoes;
  while (auto row = ds.Locate("USRM_MENU_ID", {id})) ds.Delete(*row);
}

void ArvorePermissoes::MarcaCheck(int32_t id, bool marcado) {
  if (!marcado) {
    Retira(id);
    return;
  }
  // Up the chain while an ancestor is missing; an entry met twice is a
  // cycle in MENU and ends the climb.
  std::set<int32_t> vistos;
  // With nothing held, ticking 1000 below 100, 10 and 1 grants all four; with 10 held it grants
  // 1000 and 100 and stops there. An id of 0 or less grants nothing.
  for (int32_t atual = id; atual > 0 && vistos.insert(atual).second;) {
    Concede(atual);
    const int32_t pai = CarregaProgenitor(atual);
    if (pai <= 0 || CarregaPermissao(pai)) break;
    atual = pai;
  }
}

// caminho holds the entries between the start and this one, not all those seen: an id met again on
// its own path is a cycle and is not opened a second time.
void ArvorePermissoes::Desce(int32_t id, bool marcado, std::set<int32_t>& caminho) {
  auto it = linhas_.find(id);
  if (it == linhas_.end() || !caminho.insert(id).second) return;
  for (int32_t filho : it->second.filhos) {
    MarcaCheck(filho, marcado);
    // One counted child is enough to open an entry, and then all its children follow, the
    // uncounted ones too.
    if (Descendencia(filho) > 0) Desce(filho, marcado, caminho);
  }
  caminho.erase(id);
}

void ArvorePermissoes::CedePermissao(int32_t id, bool marcado) {
  std::set<int32_t> caminho;
  Desce(id, marcado, caminho);
}

// The entry goes first so that, on a grant, the climb from each child finds its parent already
// held and ends at once.
void ArvorePermissoes::Marca(int32_t id, bool marcado) {
  // Set before the work, so a tick that fails halfway still counts as a change to be saved.
  alterado_ = true;
  try {
    MarcaCheck(id, marcado);
    CedePermissao(id, marcado);
  } catch (const std::exception& e) {
    // Said once for the whole tick; what was granted or withdrawn before the
    // failure stays pending, and the boxes show it.
    dm_.Funcoes().Alerta(e.what(), platform::kAlertaErro);
  }
}

// Goes through Concede and not MarcaCheck, so ancestors missing from `entradas` are not added.
void ArvorePermissoes::Substitui(const std::set<int32_t>& entradas) {
  db::DataSet& ds = dm_.cdsPermissoes;
  while (ds.RowCount() > 0) ds.Delete(0);
  for (int32_t e : entradas) Concede(e);
}

bool ArvorePermissoes::TrocaEmpresa(int32_t empresa) {
  TFuncoes& f = dm_.Funcoes();
  if (alterado_ &&
      f.Alerta("Ocorreu alterações nas permissões deste usuário, deseja salvar essas alterações?", 1, true) == 6) {
    // All or none: a row refused would otherwise be dropped unsaid by the
    // reload below, and the rest written as if the whole had been. A refusal
    // (a conflict, or the database's own error) keeps the ticks pending in
    // the company shown.
    bool gravou = false;
    std::string recusa;
    try {
      // The scope ends with the try block, before the failure message below waits for the user.
      shared::OperationScope escopo(f);
      const db::ApplyResult r = dm_.cdsPermissoes.ApplyUpdates(escopo.Transaction(), db::kAllOrNothing);
      if (r.Ok()) {
        escopo.Commit();
        // Set after Commit has returned, so a Commit that throws is reported as a failed save as
        // well.
        gravou = true;
      } else {
        recusa = r.conflicts.front().message;
      }
    } catch (const std::exception& e) {
      recusa = e.what();
    }
    if (!gravou) {
      f.Alerta("Erro ao salvar as permissões.\r\n[" + recusa + "]", 1);
      return false;
    }
    alterado_ = false;
  }
  // Reloads the set for the new company, which drops ticks not written. After a No alterado_ is
  // still true here.
  dm_.AbrePermissoes(empresa);
  return true;
}

}  // namespace packages::usuarios
