// CadastroMensagens: what the system-messages register (TfCad_Mensagens and
// the editor's "&5.Mensagens do Sistema" tab) does, without its screen: new,
// edit and delete of the company's messages, the message-type lookup that
// switches to the type's existing message, the checks of OK and the store,
// each written at once (the editor's cancel does not undo them). Works on
// the settings data module (not owned). UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "packages/configuracoes/dm_conf_sistema.h"

namespace packages::configuracoes {

class CadastroMensagens {
 public:
  explicit CadastroMensagens(TdmConf_Sistema& dm);

  platform::db::DataSet& Mensagens() const { return dm_.cdsMensagem; }
  // "&Novo": a new message row, being edited.
  size_t Novo();
  // "&Editar": the row, being edited; nullopt on an empty list.
  std::optional<size_t> Editar(size_t linha);
  // "E&xcluir": nothing on an empty list; else asks and, on Yes, deletes the
  // row and stores the list at once.
  void Excluir(size_t linha);

  // Leaving "Código" after the user changed it: fills the type (or clears it
  // when none is found) and, when the company already has a message of that
  // type, drops the current change and edits that message instead. Returns
  // the row being edited.
  size_t DigitouTipo(size_t linha, std::string_view codigo);
  // The type search: a picked type fills the row (nothing picked clears it).
  void EscolheTipo(size_t linha);
  // MENS_ID of the company's message of type `codigo` (company `empresa`);
  // -1 when there is none or the query fails.
  int64_t BuscaMensagem(std::string_view codigo, int64_t empresa);
  // Whether the company has a message of that type; a failing query is shown
  // and counts as false.
  bool JaExiste(std::string_view codigo);

  // The checks of OK, in order; false with the message shown and UltimoFoco
  // naming the control ("edtCod_Msg" or "texto").
  bool ValidaDados(size_t linha);
  const std::string& UltimoFoco() const { return foco_; }
  // OK: `texto` becomes MENS_TEXTO; when the checks pass the list is stored
  // (a refused row is shown and stays pending) and true is returned.
  bool Gravar(size_t linha, const std::string& texto);
  // Cancel or closing: the pending change is dropped.
  void Cancelar();

 private:
  int64_t Empresa() const;
  void AplicaTipo(size_t linha, const std::string& escolha);
  bool Falha(const char* mensagem, const char* controle);

  TdmConf_Sistema& dm_;
  std::string foco_;
};

}  // namespace packages::configuracoes
