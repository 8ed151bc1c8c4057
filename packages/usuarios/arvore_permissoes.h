// ArvorePermissoes: the host menu as the permission tab shows it, and the
// grant and withdrawal of entries on a user's permission set. The menu is
// read once from MENU. What the tab shows: active entries, markers
// "<LV>"/"<LH>" left out, only entries of the running product below the top
// level. What a tick reaches is wider: granting an entry grants it and every
// ancestor it lacks (whatever their state), and granting or withdrawing
// reaches every child of the entry, shown or not (inactive, another
// product's, markers), and below each child only through children of the
// product that are not markers; so a withdrawal leaves no right of the
// subtree in force that a shown box no longer tells of. Ancestors keep their
// rows on a withdrawal. Walks stop on a parent cycle in MENU. Plain class;
// UI thread only.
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
  std::string parametro;        // MENU_PARAMETRO_ABERT, plain
};

class ArvorePermissoes {
 public:
  explicit ArvorePermissoes(TdmUsuario& dm) : dm_(dm) {}

  // Reads the menu. Throws DbError.
  void Carrega();
  // The top entries shown as tabs, in menu order.
  const std::vector<int32_t>& Abas() const { return abas_; }
  const EntradaMenu* Entrada(int32_t id) const;

  // The caption of option `id` in the options panel: its description, or
  // the shop's own word for it when the fourth ";"-field of its opening
  // parameter holds a number n and entry n-1 of `rotulos` (TFuncoes'
  // SetLabel) is a word; a field that is no number, or a word missing or
  // empty, leaves the description.
  std::string LegendaOpcao(int32_t id, const std::vector<std::string>& rotulos) const;
  std::string LegendaOpcao(int32_t id) const { return LegendaOpcao(id, dm_.Funcoes().SetLabel()); }

  // The number of children of `id` that a tick passes through: of the
  // running product, not markers, active or not.
  int Descendencia(int32_t id) const;
  // MENU_MENU_ID of `id`; 0 when it has none or there is no such entry.
  int32_t CarregaProgenitor(int32_t id) const;

  // Whether the user holds the entry in cdsPermissoes.
  bool CarregaPermissao(int32_t id) const;
  bool SemPermissao(int32_t id) const { return !CarregaPermissao(id); }
  // Ticks or unticks an entry in cdsPermissoes (pending until the save):
  // the entry itself (MarcaCheck), then its descendants (CedePermissao). A
  // database failure meanwhile is shown with its own message, never thrown.
  void Marca(int32_t id, bool marcado);
  // One entry: ticked, granted with every ancestor it lacks; unticked,
  // withdrawn (ancestors stay).
  void MarcaCheck(int32_t id, bool marcado);
  // Every child of `id`, and below a child that Descendencia counts, its
  // children in the same way, follow `marcado`.
  void CedePermissao(int32_t id, bool marcado);
  // True when the permissions changed since the last load or save.
  bool Alterado() const { return alterado_; }
  void SetAlterado(bool alterado) { alterado_ = alterado; }

  // Moves the tab to company `empresa`. After any tick since the last
  // company move that was answered Yes (or the last save) asks
  // ("Ocorreu alterações nas permissões deste usuário, deseja salvar essas
  // alterações?"): Yes writes the pending ticks first, all or none; No drops
  // them and the next move asks again. False, staying in the shown company
  // with the ticks pending, when Yes could not write them (said), whether
  // the database refused a row or failed.
  bool TrocaEmpresa(int32_t empresa);

  // Replaces the permissions in the shown company with exactly `entradas`
  // (each once), pending.
  void Substitui(const std::set<int32_t>& entradas);

 private:
  void Concede(int32_t id);
  void Retira(int32_t id);
  void Desce(int32_t id, bool marcado, std::set<int32_t>& caminho);

  // Every MENU row, as a tick walks it.
  struct Linha {
    int32_t pai = 0;
    bool conta = false;           // of the running product and not a marker
    std::vector<int32_t> filhos;  // every child, in menu order
  };

  TdmUsuario& dm_;
  std::map<int32_t, Linha> linhas_;
  std::map<int32_t, EntradaMenu> menu_;
  std::vector<int32_t> abas_;
  bool alterado_ = false;
};

}  // namespace packages::usuarios
