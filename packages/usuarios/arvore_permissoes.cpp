#include "packages/usuarios/arvore_permissoes.h"

#include <algorithm>
#include <tuple>

#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/operation_scope.h"

namespace packages::usuarios {

namespace db = platform::db;

namespace {

std::string Texto(const db::Value& v) { return v.IsNull() ? std::string() : db::FormatValue(v); }
int32_t Inteiro(const db::Value& v) { return v.IsNull() ? 0 : static_cast<int32_t>(v.AsInteger()); }

}  // namespace

void ArvorePermissoes::Carrega() {
  TFuncoes& f = dm_.Funcoes();
  const std::string marcaV = TFuncoes::Criptografar("<LV>");
  const std::string marcaH = TFuncoes::Criptografar("<LH>");
  struct Linha {
    EntradaMenu entrada;
    std::string codigo, descricaoCifrada;
    bool doProduto;
  };
  std::vector<Linha> linhas;
  const std::string sql =
      "SELECT M.MENU_ID, M.MENU_MENU_ID, M.MENU_CODIGO, M.MENU_DESCRICAO, M.MENU_NOME_BPL,\r\n"
      "       (SELECT COUNT(*) FROM MENU_PROD P WHERE P.MNPR_MENU_ID = M.MENU_ID AND P.MNPR_GENE_ID_PROD = :PROD)\r\n"
      "FROM MENU M WHERE M.MENU_ATIVO = 1";
  dm_.Registra(sql);
  f.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, sql);
    s.Set("PROD", f.IdProdutoVarejon());
    s.Execute();
    while (s.Fetch()) {
      Linha l;
      l.entrada.id = Inteiro(s.Get(0));
      l.entrada.pai = Inteiro(s.Get(1));
      l.codigo = Texto(s.Get(2));
      l.descricaoCifrada = Texto(s.Get(3));
      if (l.descricaoCifrada == marcaV || l.descricaoCifrada == marcaH) continue;
      l.entrada.descricao = TFuncoes::Criptografar(l.descricaoCifrada);
      l.entrada.temPacote = !Texto(s.Get(4)).empty();
      l.doProduto = s.Get(5).AsInteger() > 0;
      linhas.push_back(std::move(l));
    }
  });
  std::sort(linhas.begin(), linhas.end(), [](const Linha& a, const Linha& b) {
    return std::tie(a.codigo, a.descricaoCifrada) < std::tie(b.codigo, b.descricaoCifrada);
  });
  menu_.clear();
  abas_.clear();
  // Children with a product row of any activity count for a tab; only
  // active ones are shown.
  std::set<int32_t> comFilhoDoProduto;
  dm_.Registra("SELECT DISTINCT M.MENU_MENU_ID FROM MENU M INNER JOIN MENU_PROD P");
  f.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t,
                    "SELECT DISTINCT M.MENU_MENU_ID FROM MENU M INNER JOIN MENU_PROD P ON (P.MNPR_MENU_ID = M.MENU_ID)"
                    " WHERE P.MNPR_GENE_ID_PROD = :PROD AND M.MENU_MENU_ID IS NOT NULL");
    s.Set("PROD", f.IdProdutoVarejon());
    s.Execute();
    while (s.Fetch()) comFilhoDoProduto.insert(Inteiro(s.Get(0)));
  });
  for (const Linha& l : linhas) {
    if (l.entrada.pai != 0 && !l.doProduto) continue;
    menu_[l.entrada.id] = l.entrada;
  }
  for (const Linha& l : linhas) {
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
      if (it == menu_.end() || s.Get(1).IsNull()) continue;
      const db::Value& v = s.Get(1);
      it->second.imagem = v.GetKind() == db::Value::Kind::kBinary ? v.AsBinary().bytes : v.AsText();
    }
  });
}

const EntradaMenu* ArvorePermissoes::Entrada(int32_t id) const {
  auto it = menu_.find(id);
  return it == menu_.end() ? nullptr : &it->second;
}

std::set<int32_t> ArvorePermissoes::Subarvore(int32_t id) const {
  std::set<int32_t> visitados;
  std::vector<int32_t> pilha{id};
  while (!pilha.empty()) {
    const int32_t atual = pilha.back();
    pilha.pop_back();
    if (!visitados.insert(atual).second) continue;
    if (const EntradaMenu* e = Entrada(atual)) {
      for (int32_t filho : e->filhos) pilha.push_back(filho);
    }
  }
  return visitados;
}

std::set<int32_t> ArvorePermissoes::ComAncestraisESubarvore(int32_t id) const {
  std::set<int32_t> resultado = Subarvore(id);
  std::set<int32_t> vistos{id};
  const EntradaMenu* e = Entrada(id);
  while (e && e->pai != 0 && vistos.insert(e->pai).second) {
    resultado.insert(e->pai);
    e = Entrada(e->pai);
  }
  return resultado;
}

bool ArvorePermissoes::CarregaPermissao(int32_t id) const {
  return dm_.cdsPermissoes.Locate("USRM_USER_ID;USRM_EMPR_ID;USRM_MENU_ID",
                                  {dm_.UsuarioEditado(), dm_.EmpresaPermissoes(), id})
      .has_value();
}

void ArvorePermissoes::Concede(int32_t id) {
  if (CarregaPermissao(id)) return;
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

void ArvorePermissoes::Retira(int32_t id) {
  db::DataSet& ds = dm_.cdsPermissoes;
  while (auto row = ds.Locate("USRM_MENU_ID", {id})) ds.Delete(*row);
}

void ArvorePermissoes::Marca(int32_t id, bool marcado) {
  if (marcado) {
    for (int32_t e : ComAncestraisESubarvore(id)) Concede(e);
  } else {
    for (int32_t e : Subarvore(id)) Retira(e);
  }
  alterado_ = true;
}

void ArvorePermissoes::Substitui(const std::set<int32_t>& entradas) {
  db::DataSet& ds = dm_.cdsPermissoes;
  while (ds.RowCount() > 0) ds.Delete(0);
  for (int32_t e : entradas) Concede(e);
}

void ArvorePermissoes::TrocaEmpresa(int32_t empresa) {
  TFuncoes& f = dm_.Funcoes();
  if (alterado_ && dm_.cdsPermissoes.HasChanges()) {
    if (f.Alerta("Ocorreu alterações nas permissões deste usuário, deseja salvar essas alterações?", 1, true) == 6) {
      shared::OperationScope escopo(f);
      const db::ApplyResult r = dm_.cdsPermissoes.ApplyUpdates(escopo.Transaction(), db::kAllOrNothing);
      if (r.Ok()) {
        escopo.Commit();
      } else {
        f.Alerta("Erro ao salvar as permissões.\r\n[" + r.conflicts.front().message + "]", 1);
        return;
      }
    }
  }
  alterado_ = false;
  dm_.AbrePermissoes(empresa);
}

}  // namespace packages::usuarios
