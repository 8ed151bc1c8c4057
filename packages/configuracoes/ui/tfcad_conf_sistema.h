// TfCad_Conf_Sistema: the tabbed settings editor of one company ("Configurações
// do Sistema"). The screen of EditorConfSistema: the tabs "&1.Empresa"
// (group "Empresa", "Geral", "Produtos"), "&2.Ordem de Serviço",
// "&3.Faturamento", "&4.Financeiro", "&5.Mensagens do Sistema",
// "&6.Tele-Atendimento" and "&7.Formas Pagto" (with the PIX pages) with their
// controls (the tabs of the later tabs' files ui/aba_*.cpp), the NF-e and
// integration tabs as places later filled, and OK/Cancel wired to the
// editor's validation, storing and cancelling. Owned by the entry form; UI
// thread only.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <map>
#include <memory>
#include <string>

#include "packages/common/ui/data_aware.h"
#include "packages/common/ui/tf_cadastro.h"
#include "packages/configuracoes/cadastro_mensagens.h"
#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/ui/aba_integracao.h"
#include "packages/configuracoes/ui/paginas_nfe_terceiros.h"
#include "packages/configuracoes/ui/painel_emitente_nfe.h"
#include "packages/configuracoes/ui/painel_nfe.h"
#include "packages/configuracoes/ui/painel_servidores.h"
#include "platform/core/dialogs.h"

class QTabWidget;
class QTableView;
class QTreeWidget;

namespace platform::ui {
class DataSetModel;
}

namespace packages::configuracoes::ui {

class TfCad_Mensagens;

class TfCad_Conf_Sistema : public packages::ui::TfCadastro {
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
  QPushButton* btnMsgDaruma() const { return btnMsgDaruma_; }

  void FormCreate() override;
  void FormShow() override;
  void btnOKClick() override;
  void btnCancelarClick() override;

 protected:
  void showEvent(QShowEvent* event) override;
  // Enter in an edit moves to the next control instead of pressing OK.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void MontaEmpresa(QWidget* aba);
  void MontaGeral(QWidget* aba);
  void MontaProdutos(QWidget* aba);
  void MontaFaturamento(QWidget* aba);
  void MontaFinanceiro(QWidget* aba);
  void MontaOrdemServico(QWidget* aba);
  void MontaMensagens(QWidget* aba);
  void MontaTeleAtendimento(QWidget* aba);
  void MontaFormasPagto(QWidget* aba);
  void MontaPix(QWidget* recebedor, QWidget* psps);
  // The controls of the service-order, delivery, card-brand and PIX data,
  // the descriptions shown beside codes and the payment-form trees.
  void CarregaAbas();
  void GravaAbas();
  void MontaArvores();
  void AbreImpressoras();
  void ClicaMsg(const std::string& botao);
  void CliqueImpressoraGrupo(bool mesa, int linha);
  void AplicaFiltroProduto();
  void CarregaExtras();
  void GravaExtras();
  void Recarrega();
  void IrPara(const Foco& foco);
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
  PainelServidores* painelServidores_ = nullptr;
  PainelNfe* painelNfe_ = nullptr;
  AbaIntegracao* abaIntegracao_ = nullptr;
  PainelEmitenteNfe* painelEmitente_ = nullptr;
  PaginasNfeTerceiros* paginasTerceiros_ = nullptr;
  QTabWidget* pageEmpresa_ = nullptr;
  QPushButton* btnMsgDaruma_ = nullptr;
  std::map<std::string, QWidget*> abas_;
  std::array<QCheckBox*, kAlertas> alertas_{};
  QCheckBox* chkEstoqueNegativo_ = nullptr;
  QCheckBox* chkReabreCaixa_ = nullptr;
  QCheckBox* chkReabreOutroTerminal_ = nullptr;
  QCheckBox* chkMotivoPreco_ = nullptr;
  QLineEdit* edtCodigoBarras_ = nullptr;
  QLineEdit* edtProdutoLido_ = nullptr;
  QLineEdit* edtValorLido_ = nullptr;
  bool carregando_ = false;
  QWidget* abaOS_ = nullptr;
  QWidget* abaFF_ = nullptr;
  QWidget* grpBandeiras_ = nullptr;
  QTreeWidget* treeDisp_ = nullptr;
  QTreeWidget* treeAtrib_ = nullptr;
  std::map<std::string, QLineEdit*> descricoes_;  // shown beside codes, by column
  std::map<std::string, QWidget*> pix_;           // PIX controls by name
  // The editor's grids, the list each shows and the columns on show.
  struct Grade {
    QTableView* view;
    platform::ui::DataSetModel* modelo;
    platform::db::DataSet* ds;
    std::vector<std::string> colunas;  // empty: all
  };
  std::vector<Grade> grades_;
  std::unique_ptr<CadastroMensagens> mensagens_;
  TfCad_Mensagens* cadMensagens_ = nullptr;
};

}  // namespace packages::configuracoes::ui
