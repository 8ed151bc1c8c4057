// The "&5.Mensagens do Sistema" tab of the settings editor: the list of the
// system's messages (code and category) with "Novo", "Editar" and "Excluir",
// each message edited in TfCad_Mensagens. UI thread only.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "packages/configuracoes/cadastro_mensagens.h"
#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/ui/tela_conf.h"

namespace packages::configuracoes::ui {

class TfCad_Mensagens;

class AbaMensagens : public QWidget {
 public:
  AbaMensagens(EditorConfSistema& editor, QWidget* parent = nullptr);
  ~AbaMensagens() override;

  // As the editor opens (its lists open): the messages register, once.
  void Prepara();
  // The list read again.
  void Carrega();

 private:
  // "btnNovo", "btnEditar" or "btnExcluir" on the message under the cursor.
  void ClicaMsg(const std::string& botao);

  EditorConfSistema& editor_;
  GradeConf grade_{};
  std::unique_ptr<CadastroMensagens> mensagens_;
  TfCad_Mensagens* cadMensagens_ = nullptr;
};

}  // namespace packages::configuracoes::ui
