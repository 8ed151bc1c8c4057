// TfCad_Mensagens ("Mensagens do Sistema"): the edit form of one system
// message, over CadastroMensagens: "Código" (the type, with its search),
// "Categoria" and "Qtde Linhas" shown, the text ("texto", plain text). OK
// checks and stores at once; Cancel or closing drops the change. Alt+Down
// in "Código" opens the type search. The text's formatting bar is kept
// hidden. Created once by the settings editor; UI thread only.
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
  QWidget* BarraFormatacao() const { return barra_; }

  void FormShow() override;
  void btnOKClick() override;
  void btnCancelarClick() override;

 private:
  void Mostra();
  void SaiCodigo();
  // Bold, italic, underline, size and the clipboard over the text's
  // selection; nothing shows it.
  QWidget* MontaBarraFormatacao();

  CadastroMensagens& cadastro_;
  size_t linha_ = 0;
  QLineEdit* edtCod_Msg_;
  QPushButton* btnPesq_Tipo_;
  QLineEdit* categoria_;
  QLineEdit* linhas_;
  QTextEdit* texto_;
  QWidget* barra_;
};

}  // namespace packages::configuracoes::ui
