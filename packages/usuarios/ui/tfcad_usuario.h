// TfCad_Usuario ("Cadastro de Usuários"): the user edit form. Tabs: basic
// data (name, active, account expiry, group, login, password), the
// companies the user may work in (two trees and ">"/"<"), the menu
// permissions of one company with profiles and copying, a service-order
// tab kept hidden (two trees whose ">"/"<" write at once), and the e-mail
// account of the current company (kept hidden: its fields are still loaded,
// checked and saved). The save is the data module's, in one transaction;
// afterwards the form stays open on a new empty user for the next one. A
// user never stored leaves nothing behind, whether given up or left open
// when the host unloads the package. The stored password is never shown:
// the password edit starts empty and an empty edit keeps it. UI thread only.
#pragma once

#include <QTreeWidget>
#include <memory>

#include "packages/common/ui/data_aware.h"
#include "packages/common/ui/tf_cadastro.h"
#include "packages/usuarios/arvore_permissoes.h"
#include "packages/usuarios/dm_usuario.h"
#include "packages/usuarios/ui/painel_permissoes.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace packages::usuarios::ui {

class TfCad_Usuario : public packages::ui::TfCadastro {
 public:
  TfCad_Usuario(TdmUsuario& dm, QWidget* parent = nullptr);
  ~TfCad_Usuario() override;

  // Opens user `userId` (0: a new user) for the next showing.
  void AbreUsuario(int32_t userId);

  // ---- Basic data --------------------------------------------------------------
  packages::ui::DbEdit* edtNome() const { return edtNome_; }
  packages::ui::DbEdit* edtLogin() const { return edtLogin_; }
  QLineEdit* edtSenha() const { return edtSenha_; }
  QLineEdit* edtCodGrupo() const { return edtCodGrupo_; }
  QLineEdit* edtGrupo() const { return edtGrupo_; }
  QPushButton* btnLocalizaGrupo() const { return btnLocalizaGrupo_; }
  packages::ui::DbRadioGroup* rdgContaExpira() const { return rdgContaExpira_; }
  packages::ui::DbDateEdit* edtValidade() const { return edtValidade_; }
  // ---- Companies -----------------------------------------------------------------
  QWidget* tabEmpresas() const { return tabEmpresas_; }
  QTreeWidget* trvDisponiveis() const { return trvDisponiveis_; }
  QTreeWidget* trvAutorizadas() const { return trvAutorizadas_; }
  // ---- Permissions ---------------------------------------------------------------
  QWidget* tabPermissoes() const { return tabPermissoes_; }
  QLineEdit* edtCod_Empresa() const { return edtCod_Empresa_; }
  QLineEdit* edtDesc_Empresa() const { return edtDesc_Empresa_; }
  QPushButton* btnLocalizaEmpresa() const { return btnLocalizaEmpresa_; }
  QLineEdit* edtCod_Perfil() const { return edtCod_Perfil_; }
  QLineEdit* edtPerfil() const { return edtPerfil_; }
  PainelPermissoes* Painel() const { return painel_; }
  ArvorePermissoes& Arvore() const { return *arvore_; }
  // ---- Service orders (a tab the form keeps hidden) ---------------------------------
  QWidget* tabOrdemServico() const { return tabOrdemServico_; }
  QTreeWidget* trvPermissoesDisponiveis() const { return trvPermissoesDisponiveis_; }
  QTreeWidget* trvPermissoesUsuario() const { return trvPermissoesUsuario_; }
  QPushButton* btnAtribuiOS() const { return btnAtribuiOS_; }
  QPushButton* btnRetiraOS() const { return btnRetiraOS_; }
  // ---- E-mail --------------------------------------------------------------------
  QWidget* tabEmail() const { return tabEmail_; }
  packages::ui::DbEdit* edtEmailUsuario() const { return edtEmailUsuario_; }

  // Fills both company trees.
  void EmpresasDisponiveis();
  void EmpresasAutorizadas();
  // ">" and "<": the selected company of the tree on each side.
  void btnAtribuiEmpresaClick();
  void btnRetiraEmpresaClick();
  // Selects the first node of `arvore` whose text contains `texto`.
  void LocalizaDefeito(QTreeWidget* arvore, const QString& texto);

  // The group and profile look-ups: the search button lets the person pick,
  // leaving a changed code looks it up.
  void btnLocalizaGrupoClick();
  void edtCodGrupoExit();
  void btnPesq_PerfilClick();
  void edtCod_PerfilExit();

  // The permission tab shown: built again for the company of the current
  // authorised row (the last listed, or the last one chosen) when the
  // company or the profile changed since it was built, or on the first
  // showing. Choosing the company: the search button picks among the
  // user's companies; leaving a changed code asks about pending ticks,
  // reads that company's permissions and builds the tabs when the company
  // is one of the user's. (A company row is posted when it is added, so
  // there is never one left to post on entering the code.)
  void TabSheet2Show();
  void btnLocalizaEmpresaClick();
  void edtCod_EmpresaExit();
  // Typing in the company code marks the company as changed.
  void edtCod_EmpresaChange();
  // Alt+Down in a code edit presses its search button; true when handled.
  bool edtCodGrupoKeyDown(const QKeyEvent& tecla);
  bool edtCod_EmpresaKeyDown(const QKeyEvent& tecla);
  bool edtCod_PerfilKeyDown(const QKeyEvent& tecla);
  // The caption links: the groups (routine 491, with right 867), the
  // companies (routine 688) and the profiles (routine 578, with right 868);
  // the list they fill is read again afterwards.
  void Label12Click();
  void Label17Click();
  void Label18Click();
  void Label30Click();
  // "Aplicar Perfil" and "Copiar &Permissões".
  void BitBtn2Click();
  void BitBtn1Click();
  // The service-order tab: its trees filled for the edited user in the
  // shown company; ">" grants and "<" withdraws the selected entries at
  // once in the database. No step of the form fills the trees by itself.
  void TreeViewPermissoesDisponiveis();
  void TreeviewAcessosDisponiveis();
  void btnAtribuiOSClick();
  void btnRetiraOSClick();
  // 2: the user holds the entry in the shown company; 1: the entry has a
  // parent; 0: neither.
  int UsuarioJaTemPermissao(int32_t entrada);
  // Appends the edited user's personal menu row (written by the save) and
  // answers the next menu code. No control calls it.
  int32_t CriarMenuPersonalizado();
  // Set by the copy dialog: the next company exit keeps the copied rows.
  void SetCopiaFeita(bool feita) { copiaFeita_ = feita; }

  void FormShow() override;
  bool IsValidData() override;
  void DbEditChange(QWidget* sender) override;
  void btnOKClick() override;
  // A new user given up leaves nothing of him in the database.
  void btnCancelarClick() override;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void MostraUsuario();
  // The open row is a user never stored.
  bool UsuarioNovo() const;
  // Removes what was written for a user never stored (DescartaNovoUsuario).
  // Throws DbError.
  void DescartaSeNovo();
  // The tab change rule: leaving the first tab needs the basic data.
  void pageCadastroChange(int indice);
  // Writes the controls into the user row and the e-mail row.
  void GravaControlesNasLinhas();
  bool ValidaDados() const;
  // Marks the empty required fields and focuses the first.
  void MarcaFaltantes();
  // Brings forward where a refused save is to be mended.
  void MostraRecusa();
  QWidget* CampoEmail(const std::string& campo) const;
  int32_t Inteiro(const QLineEdit* edit) const;
  // The name of authorised company `empresa` ("" when not authorised).
  std::string NomeEmpresaAutorizada(int32_t empresa) const;
  // The selected entries of a service-order tree, each passed to `passo`.
  void PorEntradaSelecionada(QTreeWidget* arvore, const std::function<void(int32_t)>& passo);
  // A company code typed but not left yet (a button pressed by its
  // accelerator keeps the focus in it) is taken as leaving it would, so a
  // profile or a copy reaches the company the code shows.
  void AssentaEmpresaDigitada();
  // Run after a company lookup and after the service-order buttons; does nothing.
  void AtualizaMenus() {}
  void Protegido(const char* oque, const std::function<void()>& passo);

  TdmUsuario& dm_;
  std::unique_ptr<ArvorePermissoes> arvore_;
  bool menuCarregado_ = false;
  bool empresaAlterada_ = true;
  bool copiaFeita_ = false;
  bool primeiraEntrada_ = true;
  int32_t empresaCorrente_ = 0;  // the authorised companies' current row
  int32_t perfilMontado_ = 0;
  int indiceAnterior_ = 0;

  packages::ui::DbEdit* edtNome_;
  packages::ui::DbEdit* edtLogin_;
  QLineEdit* edtSenha_;
  QLineEdit* edtCodGrupo_;
  QLineEdit* edtGrupo_;
  QPushButton* btnLocalizaGrupo_;
  packages::ui::DbRadioGroup* rdgContaExpira_;
  packages::ui::DbDateEdit* edtValidade_;
  QWidget* tabEmpresas_;
  QTreeWidget* trvDisponiveis_;
  QTreeWidget* trvAutorizadas_;
  QWidget* tabPermissoes_;
  QLineEdit* edtCod_Empresa_;
  QLineEdit* edtDesc_Empresa_;
  QPushButton* btnLocalizaEmpresa_;
  QLineEdit* edtCod_Perfil_;
  QLineEdit* edtPerfil_;
  PainelPermissoes* painel_;
  QWidget* tabOrdemServico_;
  QTreeWidget* trvPermissoesDisponiveis_;
  QTreeWidget* trvPermissoesUsuario_;
  QPushButton* btnAtribuiOS_;
  QPushButton* btnRetiraOS_;
  QWidget* tabEmail_;
  packages::ui::DbEdit* edtEmailUsuario_;
};

}  // namespace packages::usuarios::ui
