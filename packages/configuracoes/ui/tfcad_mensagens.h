// TfCad_Mensagens ("Mensagens do Sistema"): the edit form of one system
// message, over CadastroMensagens: "Código" (the type, with its search),
// "Categoria" and "Qtde Linhas" shown, the text ("texto", plain text). OK
// checks and stores at once; Cancel or closing drops the change. Created
// once by the settings editor; UI thread only.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include "packages/common/ui/tf_cadastro.h"
#include "packages/configuracoes/cadastro_mensagens.h"

namespace packages::configuracoes::ui {

class TfCad_Mensagens : public packages::ui::TfCadastro {
 public:
  TfCad_Mensagens(CadastroMensagens& cadastro, TFuncoes& funcoes, QWidget* parent = nullptr);

  // The row the form edits (set by "&Novo"/"&Editar" before showing).
  void Edita(size_t linha);
  size_t LinhaAtual() const { return linha_; }
  QLineEdit* edtCod_Msg() const { return edtCod_Msg_; }
  QTextEdit* texto() const { return texto_; }

  void FormShow() override;
  void btnOKClick() override;
  void btnCancelarClick() override;

 private:
  void Mostra();
  void SaiCodigo();

  CadastroMensagens& cadastro_;
  size_t linha_ = 0;
  QLineEdit* edtCod_Msg_;
  QPushButton* btnPesq_Tipo_;
  QLineEdit* categoria_;
  QLineEdit* linhas_;
  QTextEdit* texto_;
};

}  // namespace packages::configuracoes::ui
