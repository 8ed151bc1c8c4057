// PermissoesOS: the two-tree grant of the user form's service-order tab.
// Unlike the permission tab, whose ticks wait for the form's save, it
// writes USUARIO_M (and drops MENU_PERSONALIZADO rows) at once, each
// statement committed on its own. The available tree is entry 99 of the
// running product with its descendants of the product; the granted tree is
// the same walk kept to the entries the user holds in the company. Every
// step shows its own failure and the walk goes on. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packages/usuarios/dm_usuario.h"

namespace packages::usuarios {

struct NoPermissao {
  int32_t id = 0;
  std::string descricao;  // plain text
  std::vector<NoPermissao> filhos;
};

class PermissoesOS {
 public:
  // For user `usuario` in company `empresa`.
  PermissoesOS(TdmUsuario& dm, int32_t usuario, int32_t empresa) : dm_(dm), usuario_(usuario), empresa_(empresa) {}

  // The roots of each tree (a failure is shown and gives none).
  std::vector<NoPermissao> PermissoesDisponiveis();
  std::vector<NoPermissao> AcessosDoUsuario();

  // ">": the entry, its parent and its whole subtree granted.
  void Atribui(int32_t entrada);
  // "<": the entry and its whole subtree withdrawn, with their personal-menu rows.
  void Retira(int32_t entrada);

  // 2 when the user holds the entry in the company, else 1 when the entry
  // has a parent, else 0 (also after a failure, which is shown).
  int UsuarioJaTemPermissao(int32_t entrada);

 private:
  void Adiciona(std::vector<NoPermissao>& nos, int32_t pai, bool doUsuario, int profundidade);
  bool MenuTemFilho(int32_t entrada);
  bool TemPai(int32_t entrada);
  bool PermissaoJaExite(int32_t entrada);
  int32_t PermissaoTemPai(int32_t entrada);
  void InseriPermissao(int32_t entrada);
  void VerificaFilhos(int32_t entrada, int profundidade);
  void RetiraPermissao(int32_t entrada);
  void VerificaFilhosPermissoes(int32_t entrada, int profundidade);
  std::vector<int32_t> Filhos(int32_t entrada);

  TdmUsuario& dm_;
  int32_t usuario_;
  int32_t empresa_;
};

}  // namespace packages::usuarios
