/*
 * Builds the settings list form and connects it to the host, the data module and the editor. The
 * constructor creates the company's row when it is missing, loads it and then makes the editor
 * form over the same data, so the list and the editor share cdsConf_Sistema. The backup choice
 * follows a path of its own: it is read from and written to the program folder, and three widgets
 * mirror it. The order of creation and destruction matters, because the later objects are built
 * over references to the earlier ones.
 */
#include "packages/configuracoes/ui/tfconfiguracoes.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "packages/common/ui/colunas_grade.h"
#include "packages/common/ui/host_objects.h"
#include "packages/configuracoes/backup_estacao.h"
#include "packages/configuracoes/sincroniza_omie.h"
#include "packages/configuracoes/ui/omie_do_host.h"
#include "packages/configuracoes/ui/tfcad_conf_sistema.h"
#include "platform/core/dialogs.h"
#include "platform/ui/qt_impressoras.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;

TFConfiguracoes::TFConfiguracoes(QWidget* mainForm, std::filesystem::path pastaPrograma,
                                 const platform::ImpressorasEstacao* impressoras)
    : TfBasico(mainForm),
      mainForm_(mainForm),
      pastaPrograma_(pastaPrograma.empty() ? std::filesystem::path(TFuncoes::GetInstallDIR()) : pastaPrograma) {
  setObjectName("TFConfiguracoes");
  setWindowTitle(QString::fromUtf8("Configurações do Sistema"));
  Label1()->setText(QString::fromUtf8("Configurações do Sistema"));
  TFuncoes& funcoes = pui::FuncBasico(mainForm);
  SetFuncBasico(&funcoes);

  // The opening parameter of the host protocol.
  auto* parametros = new QLineEdit(this);
  parametros->setObjectName("edtParametros");
  parametros->setVisible(false);
  pui::SetTag(parametros, pui::kTagParametros);

  btnAlterar()->setText(QString::fromUtf8("&Configurar"));
  btnAlterar()->setEnabled(true);
  btnPesquisar()->setVisible(false);
  btnExcluir()->setVisible(false);
  btnNovo()->setVisible(false);
  btnImprimir()->setVisible(false);
  // One row per company at most: nothing to filter.
  btnFiltro()->setEnabled(false);

  btnSolicitacoes_ = new QPushButton(QString::fromUtf8("Ferramentas"), Panel3());
  btnSolicitacoes_->setObjectName("btnSolicitacoes");
  pmOpcoes_Notas_ = new QMenu(this);
  pmOpcoes_Notas_->setObjectName("pmOpcoes_Notas");
  QAction* sincronizarOmie = pmOpcoes_Notas_->addAction(QString::fromUtf8("Sincronizar Omie"));
  sincronizarOmie->setObjectName("SincronizarOmie1");
  connect(sincronizarOmie, &QAction::triggered, this, [this] { SincronizarOmie1Click(); });
  pmOpcoes_Notas_->addAction(QString::fromUtf8("Comunica Dashboard"))->setObjectName("ComunidaDashboard1");
  if (auto* barra = qobject_cast<QBoxLayout*>(Panel3()->layout())) barra->insertWidget(0, btnSolicitacoes_);
  connect(btnSolicitacoes_, &QPushButton::clicked, this, [this] {
    editor_->Funcoes().ProcessarMensagens ? editor_->Funcoes().ProcessarMensagens() : void();
    // popup takes screen coordinates, so the point is worked out inside the button and then
    // mapped. A button 150 wide and 30 high gives (40, 30): the menu's corner lies level with the
    // button's lower edge, 110 left of its right side.
    const QPoint ponto = btnSolicitacoes_->mapToGlobal(
        QPoint(btnSolicitacoes_->width() - 110, btnSolicitacoes_->height()));
    pmOpcoes_Notas_->popup(ponto);
  });

  chkBackup_ = new QCheckBox(QString::fromUtf8("Executar backup nesta estação"), this);
  chkBackup_->setObjectName("chkBackup");
  labelDir_ = new QLabel(this);
  labelDir_->setObjectName("labelDir");
  // QLabel has no double-click signal, so eventFilter watches for it.
  labelDir_->installEventFilter(this);
  dirBackup_ = new QLineEdit(this);
  dirBackup_->setObjectName("dirBackup");
  // Not on screen: it remembers the folder last read or chosen, which chkBackupClick falls back on
  // when no new one is picked.
  dirBackup_->setVisible(false);
  if (auto* principal = qobject_cast<QBoxLayout*>(layout())) {
    principal->addWidget(chkBackup_);
    principal->addWidget(labelDir_);
  }
  // clicked answers the user alone; toggled would also fire when MostraBackup sets the box.
  connect(chkBackup_, &QCheckBox::clicked, this, [this] { chkBackupClick(); });

  // Creation, in order: data module, bootstrap, list, editor.
  if (impressoras == nullptr) {
    // Kept in a member because ff_ is built over a reference to it further down.
    impressorasSistema_ = std::make_unique<platform::ui::QtImpressorasEstacao>();
    impressoras = impressorasSistema_.get();
  }
  dm_ = std::make_unique<TdmConf_Sistema>(funcoes);
  // The host's Omie client names the package now running in its messages.
  if (OmieConfiguracao* omie = Omie()) omie->SetBplAtiva(funcoes.BplAtiva());
  ff_ = std::make_unique<TdmFast_Food>(funcoes, *impressoras);
  editor_ = std::make_unique<EditorConfSistema>(*dm_, *ff_, pastaPrograma_);
  // Runs before the first OpenClientDataSet, so a row created here is already in the list when the
  // form appears.
  const std::string empresa = std::to_string(funcoes.Emp_ID());
  if (!dm_->ConfSistemaExiste(empresa)) dm_->CriarConfSistema(empresa);
  SetCdsBasico(&dm_->cdsConf_Sistema);
  FormCreate();
  OpenClientDataSet();
  // The form has a Qt parent and a unique_ptr. The destructor resets the pointer while the parent
  // is still whole, and the deleted form leaves its parent's child list, so it is not deleted
  // twice.
  cadastro_ = std::make_unique<TfCad_Conf_Sistema>(*editor_, this);
  cadastro_->abaIntegracao()->SetOmie(Omie());
  SetFrmCadastro(cadastro_.get());
}

TFConfiguracoes::~TFConfiguracoes() {
  // The editor goes before the data module whose sets it edits.
  cadastro_.reset();
  editor_.reset();
  ff_.reset();
}

OmieConfiguracao* TFConfiguracoes::Omie() const { return OmieDoHost(mainForm_); }

void TFConfiguracoes::SincronizarOmie1Click() {
  SincronizarOmie(*FuncBasico(), Omie(), pastaPrograma_);
}

void TFConfiguracoes::OpenClientDataSet() {
  TFuncoes& f = *FuncBasico();
  // The user is a parameter as well as the company: a user without a link to the company gets an
  // empty list even though the settings row exists.
  dm_->Abre(dm_->cdsConf_Sistema, {{"USER_ID", f.Usr_ID()}, {"EMPR_ID", f.Emp_ID()}});
  SetCdsBasico(&dm_->cdsConf_Sistema);
}

void TFConfiguracoes::ArrumaGrade() {
  if (dsGrid() != nullptr) pui::ConfiguraColunas(*grdBasico(), *dsGrid(), pui::ColunasDeclaradas(dm_->cdsConf_Sistema));
}

void TFConfiguracoes::FormShow() {
  TfBasico::FormShow();
  MostraBackup();
}

// By the time this runs the click has already changed the box, so isChecked is the new choice.
// Unticking stores no folder and clears the label, but dirBackup_ keeps its text. Ticking asks for
// a folder; if the dialog is cancelled or the host offers none, the remembered folder is stored.
// The label changes after GravaBackup returns, and a failed write ends in the catch.
void TFConfiguracoes::chkBackupClick() {
  TFuncoes& f = *FuncBasico();
  try {
    if (!chkBackup_->isChecked()) {
      GravaBackup(pastaPrograma_, std::nullopt);
      labelDir_->clear();
      return;
    }
    std::optional<std::string> pasta;
    if (platform::Prompts* perguntas = f.Perguntas()) {
      pasta = perguntas->EscolhePasta("Selecione uma pasta para salvar os Backups", pastaPrograma_.string());
    }
    if (pasta) dirBackup_->setText(QString::fromStdString(*pasta));
    GravaBackup(pastaPrograma_, dirBackup_->text().toStdString());
    labelDir_->setText(dirBackup_->text());
  } catch (const std::exception& e) {
    f.Alerta(e.what(), platform::kAlertaErro);
    // The box and the folder show what the file holds, not a choice it refused.
    MostraBackup();
  }
}

// Also shows the folder when the box is unticked, since LeBackup may return one for a backup that
// is off.
void TFConfiguracoes::MostraBackup() {
  const QSignalBlocker bloqueio(chkBackup_);
  const BackupEstacao backup = LeBackup(pastaPrograma_);
  chkBackup_->setChecked(backup.executar);
  dirBackup_->setText(QString::fromStdString(backup.pasta));
  labelDir_->setText(dirBackup_->text());
}

void TFConfiguracoes::labelDirDblClick() {
  if (mainForm_ == nullptr) return;
  // A host without this timer is left alone; start on a running timer begins its interval again.
  if (auto* timer = mainForm_->findChild<QTimer*>(pui::kTmrBackup)) timer->start();
}

bool TFConfiguracoes::eventFilter(QObject* objeto, QEvent* evento) {
  // Returning true ends the double click here; other events go on to the base class.
  if (objeto == labelDir_ && evento->type() == QEvent::MouseButtonDblClick) {
    labelDirDblClick();
    return true;
  }
  return TfBasico::eventFilter(objeto, evento);
}

void TFConfiguracoes::btnPesquisarClick() {
  // With no settings row there is nothing to show, so the form explains and closes instead of
  // going on to the base class.
  if (CdsBasico() == nullptr || CdsBasico()->RowCount() == 0) {
    FuncBasico()->Alerta(
        "Não foi encontrado uma configuração ativa para a empresa logada,\rverifique o cadastro da empresa logada para "
        "a geração desta configuração.",
        platform::kAlertaInformacao);
    close();
    return;
  }
  TfBasico::btnPesquisarClick();
}

}  // namespace packages::configuracoes::ui
