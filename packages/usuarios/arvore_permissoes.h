// ArvorePermissoes: the host menu as the permission tab shows it, and the
// grant and withdrawal of entries on a user's permission set. The menu is
// read once from MENU (active entries, markers "<LV>"/"<LH>" left out, only
// entries of the running product below the top level). Granting an entry
// grants it, its ancestors and its whole subtree; withdrawing drops it and
// its subtree and keeps its ancestors. Walks keep a visited set, so a parent
// cycle in MENU ends. Plain class; UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "packages/usuarios/dm_usuario.h"

namespace packages::usuarios {

struct EntradaMenu {
  int32_t id = 0;
  int32_t pai = 0;              // 0: top entry
  std::string descricao;        // plain text
  bool temPacote = false;       // a non-empty MENU_NOME_BPL
  std::vector<int32_t> filhos;  // shown children, in menu order
  std::string imagem;           // MENU_IMAGEM of a module (the tab's button picture), raw bytes
};

class ArvorePermissoes {
 public:
  explicit ArvorePermissoes(TdmUsuario& dm) : dm_(dm) {}

  // Reads the menu. Throws DbError.
  void Carrega();
  // The top entries shown as tabs, in menu order.
  const std::vector<int32_t>& Abas() const { return abas_; }
  const EntradaMenu* Entrada(int32_t id) const;

  // The entry, its ancestors and every shown descendant / the entry and its
  // descendants, each once.
  std::set<int32_t> ComAncestraisESubarvore(int32_t id) const;
  std::set<int32_t> Subarvore(int32_t id) const;

  // Whether the user holds the entry in cdsPermissoes.
  bool CarregaPermissao(int32_t id) const;
  // Ticks or unticks an entry in cdsPermissoes (pending until the save).
  void Marca(int32_t id, bool marcado);
  // True when the permissions changed since the last load or save.
  bool Alterado() const { return alterado_; }
  void SetAlterado(bool alterado) { alterado_ = alterado; }

  // Moves the tab to company `empresa`. With unsaved ticks asks once
  // ("Ocorreu alterações nas permissões deste usuário, deseja salvar essas
  // alterações?"): Yes writes them first, No drops them.
  void TrocaEmpresa(int32_t empresa);

  // Replaces the permissions in the shown company with exactly `entradas`
  // (each once), pending.
  void Substitui(const std::set<int32_t>& entradas);

 private:
  void Concede(int32_t id);
  void Retira(int32_t id);

  TdmUsuario& dm_;
  std::map<int32_t, EntradaMenu> menu_;
  std::vector<int32_t> abas_;
  bool alterado_ = false;
};

}  // namespace packages::usuarios
