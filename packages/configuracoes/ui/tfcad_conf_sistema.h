// TfCad_Conf_Sistema: the tabbed settings editor of one company ("Configurações
// do Sistema"). The screen of EditorConfSistema: the tab "&1.Empresa" (group
// "Empresa" with the sub-tabs "Geral", "Produtos" and "Servidores") and the
// tabs "&2.Ordem de Serviço", "&3.Faturamento", "&4.Financeiro",
// "&5.Mensagens do Sistema", "&6.Tele-Atendimento", "&7.Formas Pagto",
// "&8.NF-e" and "&9.Integração", each a class of its own (ui/aba_*,
// ui/painel_*) that knows the screen only as a TelaConf; OK/Cancel are wired
// to the editor's validation, storing and cancelling. Owned by the entry
// form; UI thread only.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <map>
#include <string>

#include "packages/common/ui/tf_cadastro.h"
#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/ui/aba_faturamento.h"
#include "packages/configuracoes/ui/aba_financeiro.h"
#include "packages/configuracoes/ui/aba_formas_pagto.h"
#include "packages/configuracoes/ui/aba_geral.h"
#include "packages/configuracoes/ui/aba_integracao.h"
#include "packages/configuracoes/ui/aba_mensagens.h"
#include "packages/configuracoes/ui/aba_ordem_servico.h"
#include "packages/configuracoes/ui/aba_produtos.h"
#include "packages/configuracoes/ui/aba_tele_atendimento.h"
#include "packages/configuracoes/ui/paginas_nfe_terceiros.h"
#include "packages/configuracoes/ui/painel_emitente_nfe.h"
#include "packages/configuracoes/ui/painel_nfe.h"
#include "packages/configuracoes/ui/painel_servidores.h"
#include "packages/configuracoes/ui/tela_conf.h"
#include "platform/core/dialogs.h"

class QTabWidget;

namespace packages::configuracoes::ui {

class TfCad_Conf_Sistema : public packages::ui::TfCadastro, private TelaConf {
 public:
  TfCad_Conf_Sistema(EditorConfSistema& editor, QWidget* parent = nullptr);
  ~TfCad_Conf_Sistema() override;

  EditorConfSistema& Editor() const { return editor_; }
  PainelServidores* painelServidores() const { return painelServidores_; }
  PainelNfe* painelNfe() const { return painelNfe_; }
  AbaIntegracao* abaIntegracao() const { return abaIntegracao_; }
  PainelEmitenteNfe* painelEmitenteNfe() const { return painelEmitente_; }
  PaginasNfeTerceiros* paginasNfeTerceiros() const { return paginasTerceiros_; }
  // The tab with this caption ("&3.Faturamento"), or null.
  QWidget* Aba(const std::string& titulo) const;
  QTabWidget* pageEmpresa() const { return pageEmpresa_; }
  // A named control of the editor (findChild by object name).
  template <typename T>
  T* Controle(const char* nome) const {
    return findChild<T*>(nome);
  }
  QPushButton* btnMsgDaruma() const { return abaFaturamento_->btnMsgDaruma(); }

  void FormCreate() override;
  void FormShow() override;
  void btnOKClick() override;
  void btnCancelarClick() override;

 protected:
  void showEvent(QShowEvent* event) override;
  // Enter in an edit moves to the next control instead of pressing OK.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // ---- TelaConf: what the tabs ask of the screen ---------------------------------
  void GravaTela() override { (void)GravaExtras(); }
  void RecarregaTela() override { Recarrega(); }
  void IrPara(const Foco& foco) override;
  bool Carregando() const override { return carregando_; }

  void MontaEmpresa(QWidget* aba);
  // A tab page `titulo` of the editor, shown only with menu `tag` (0: always).
  template <typename Pagina>
  Pagina* AdicionaAba(const char* titulo, int tag, Pagina* aba);
  // The controls of the tabs whose data lives outside the settings row.
  void CarregaAbas();
  void GravaAbas();
  void AplicaFiltroProduto();
  // False when the NF-e tab's numbering could not be written (told already).
  bool GravaExtras();
  void Recarrega();
  // Runs a handler with every failure shown, none thrown into the event loop.
  template <typename Fn>
  void Protegido(Fn&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      editor_.Funcoes().Alerta(e.what(), platform::kAlertaErro);
    }
  }

  EditorConfSistema& editor_;
  QTabWidget* pageEmpresa_ = nullptr;
  AbaGeral* abaGeral_ = nullptr;
  AbaProdutos* abaProdutos_ = nullptr;
  PainelServidores* painelServidores_ = nullptr;
  AbaOrdemServico* abaOrdemServico_ = nullptr;
  AbaFaturamento* abaFaturamento_ = nullptr;
  AbaFinanceiro* abaFinanceiro_ = nullptr;
  AbaMensagens* abaMensagens_ = nullptr;
  AbaTeleAtendimento* abaTeleAtendimento_ = nullptr;
  AbaFormasPagto* abaFormasPagto_ = nullptr;
  PainelNfe* painelNfe_ = nullptr;
  PainelEmitenteNfe* painelEmitente_ = nullptr;
  PaginasNfeTerceiros* paginasTerceiros_ = nullptr;
  AbaIntegracao* abaIntegracao_ = nullptr;
  std::map<std::string, QWidget*> abas_;
  bool carregando_ = false;
};

}  // namespace packages::configuracoes::ui
