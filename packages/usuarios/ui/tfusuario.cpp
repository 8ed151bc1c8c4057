/*
 * Shows the users in a grid and starts editing, printing and unlocking from it. The window owns
 * the data module dm_, whose cdsUsuarios_ feeds the grid, and the edit form cadastro_, which works
 * on the same module. New and change both go through Edita, which reopens the list afterwards.
 * Each reopening must be followed by PintaAtivo, which ties the coloured delegate to the column
 * where USER_ATIVO then stands.
 */
#include "packages/usuarios/ui/tfusuario.h"

#include <QLabel>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>

#include "packages/common/ui/host_objects.h"
#include "packages/usuarios/relatorio_usuarios.h"
#include "platform/core/date_time.h"
#include "platform/core/dialogs.h"
#include "platform/ui/data_set_model.h"
#include "platform/ui/lugar_janela.h"

namespace packages::usuarios::ui {

namespace pui = packages::ui;

namespace {

// The active column: green with "Ativo" for 1, red with "Inativo" otherwise.
class DelegadoAtivo : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Draws the whole cell without calling the base class, so a selected row looks the same in this
  // column. A null or any value other than "1" counts as inactive.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The stored value: the column may read as a caption.
    const bool ativo = index.data(Qt::EditRole).toString().trimmed() == "1";
    // The view uses one painter for many cells, so the font and pen set here must be undone by
    // restore().
    painter->save();
    // VCL colours are BGR: $00A7EFA9 and $008080FF.
    painter->fillRect(option.rect, ativo ? QColor(0xA9, 0xEF, 0xA7) : QColor(0xFF, 0x80, 0x80));
    QFont fonte = option.font;
    fonte.setBold(true);
    painter->setFont(fonte);
    painter->setPen(Qt::black);
    // The left margin grows with the font: 10 points give 6 pixels. A font sized in pixels reports
    // -1 points, which would give -5, so the margin is held at 0.
    const int margem = std::max(0, option.font.pointSize() - 4);
    painter->drawText(option.rect.adjusted(margem, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      ativo ? "Ativo        " : "Inativo      ");
    painter->restore();
  }
};

}  // namespace

TfUsuario::TfUsuario(QWidget* mainForm) : TfBasico(mainForm) {
  setObjectName("TfUsuario");
  setWindowTitle(QString::fromUtf8("Cadastro de Usuários"));
  Label1()->setText(QString::fromUtf8("Cadastro de Usuários"));
  TFuncoes& funcoes = pui::FuncBasico(mainForm);
  SetFuncBasico(&funcoes);
  dm_ = std::make_unique<TdmUsuario>(funcoes);
  dm_->OpenClientDataSet();
  SetCdsBasico(&dm_->cdsUsuarios_);
  frmLocalizar().SetCaption(QString::fromUtf8("Localizar Usuários"));
  cadastro_ = std::make_unique<TfCad_Usuario>(*dm_, this);
  SetFrmCadastro(cadastro_.get());
  // The grid is made the parent because a view does not take ownership of a column delegate. It
  // must exist before PintaAtivo hands it over.
  delegadoAtivo_ = new DelegadoAtivo(grdBasico());
  PintaAtivo();
  // Users are not deleted from the browse.
  btnExcluir()->setEnabled(false);
  btnExcluir()->setVisible(false);

  popup_ = new QMenu(this);
  popup_->setObjectName("PopupMenu1");
  QAction* desbloquear = popup_->addAction(QString::fromUtf8("Desbloquear Usuário"));
  desbloquear->setObjectName("DesbloquearUsurioo1");
  connect(desbloquear, &QAction::triggered, this, [this] { DesbloquearUsurioo1Click(); });
  grdBasico()->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports this position in viewport coordinates, so it is mapped from the
  // viewport; mapping from the grid would shift the menu by the size of the headers.
  connect(grdBasico(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { popup_->popup(grdBasico()->viewport()->mapToGlobal(p)); });
}

// The edit form was built on *dm_, so it goes while the module is still alive. The base class is
// then detached from cdsUsuarios_, because dm_ is destroyed before the base destructor runs.
TfUsuario::~TfUsuario() {
  cadastro_.reset();
  SetCdsBasico(nullptr);
}

void TfUsuario::OpenClientDataSet() {
  dm_->OpenClientDataSet();
  SetCdsBasico(&dm_->cdsUsuarios_);
  PintaAtivo();
}

// Uses the field's index as the grid column, so a USER_ATIVO in field 3 paints column 3; this
// holds only while the grid shows the fields in data set order. A closed set leaves the grid as it
// was.
void TfUsuario::PintaAtivo() {
  const platform::db::DataSet& ds = dm_->cdsUsuarios_;
  if (!ds.IsOpen()) return;
  for (size_t i = 0; i < ds.FieldCount(); ++i) {
    if (ds.FieldName(i) == "USER_ATIVO") {
      grdBasico()->setItemDelegateForColumn(static_cast<int>(i), delegadoAtivo_);
    }
  }
}

// An id of 0 opens the form for a new user. exec() blocks until the form closes, and the list is
// reopened whatever its result.
void TfUsuario::Edita(int32_t userId) {
  cadastro_->AbreUsuario(userId);
  cadastro_->exec();
  OpenClientDataSet();
}

void TfUsuario::btnAlterarClick() {
  const std::optional<size_t> linha = LinhaAtual();
  if (!linha) return;
  // The id is read from the row before Edita reopens the set, after which the row number may point
  // to another user.
  Edita(static_cast<int32_t>(dm_->cdsUsuarios_.Get(*linha, "USER_ID").AsInteger()));
}

void TfUsuario::btnNovoClick() { Edita(0); }

void TfUsuario::btnImprimirClick() {
  TFuncoes& funcoes = dm_->Funcoes();
  const std::vector<UsuarioRelatorio> usuarios = dm_->RelatorioUsuarios();
  if (usuarios.empty()) {
    funcoes.Alerta("A lista não tem usuários para imprimir.", platform::kAlertaInformacao);
    return;
  }
  const std::string emissao =
      platform::FormatDateTime("dd/mm/yyyy hh:mm", shared::TFuncoes::DataServidor(*funcoes.Conexao(), true));
  // The preview asks for the pages again when its settings change, so the document captured by
  // reference must live as long as the preview. Being declared first, it is destroyed last.
  QTextDocument documento;
  documento.setHtml(QString::fromStdString(HtmlRelatorioUsuarios(usuarios, emissao)));
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setDocName(QString::fromUtf8(kTituloRelatorioUsuarios));
  // An optional hook that can adjust the printer before the preview is built on it.
  if (PrepararImpressora) PrepararImpressora(impressora);
  QPrintPreviewDialog previa(&impressora, this);
  previa.setWindowTitle(QString::fromUtf8(kTituloRelatorioUsuarios));
  connect(&previa, &QPrintPreviewDialog::paintRequested, &previa,
          [&documento](QPrinter* destino) { documento.print(destino); });
  platform::PosicionaJanela(&previa);
  previa.exec();
}

// The list is reopened at each call, although the constructor has already loaded it, so the window
// shows current rows.
void TfUsuario::FormShow() {
  TfBasico::FormShow();
  OpenClientDataSet();
}

void TfUsuario::DesbloquearUsurioo1Click() {
  const std::optional<size_t> linha = LinhaAtual();
  if (!linha) return;
  const platform::db::DataSet& ds = dm_->cdsUsuarios_;
  const auto id = static_cast<int32_t>(ds.Get(*linha, "USER_ID").AsInteger());
  const platform::db::Value& nome = ds.Get(*linha, "USER_NOME_COMPLETO");
  // AsText is called only for a name that is not null; a null one is passed as an empty string.
  dm_->Desbloquear(id, nome.IsNull() ? std::string() : nome.AsText());
}

}  // namespace packages::usuarios::ui
