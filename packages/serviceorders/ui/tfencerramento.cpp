/*
 * Lets the user pick the phase that closes or cancels an order and writes it into the order held
 * by the data module. Opening the dialog empties the displayed phase; the search button then
 * either stores the picked row and accepts, or clears the phase and rejects. The result travels
 * through dm_, not through a return value, so a caller has to inspect the order afterwards. The
 * opener must have loaded cdsPesq_Encerr beforehand.
 */
#include "packages/serviceorders/ui/tfencerramento.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/enter_avanca.h"

namespace packages::serviceorders::ui {

using platform::db::Value;

namespace {

// The dialog's emblem: a filled-in order sheet with a tick, drawn here so
// the package carries no image files.
QPixmap FolhaEncerrada() {
  QPixmap folha(40, 40);
  // A new pixmap holds undefined pixels, so it is made transparent before the painter starts.
  folha.fill(Qt::transparent);
  QPainter p(&folha);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 90, 90), 1.5));
  p.setBrush(QColor(250, 250, 240));
  p.drawRect(QRectF(6, 3, 24, 32));
  p.setPen(QPen(QColor(150, 150, 150), 1.5));
  // Three text lines, at y = 10, 16 and 22, all within the sheet that spans y 3 to 35.
  for (int y = 10; y <= 22; y += 6) p.drawLine(QPointF(10, y), QPointF(26, y));
  p.setPen(QPen(QColor(0, 140, 60), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The tick is drawn last so that it lies over the sheet, and it reaches x = 36, beyond the
  // sheet's right edge at 30.
  p.drawPolyline(QPolygonF({QPointF(18, 28), QPointF(24, 34), QPointF(36, 20)}));
  return folha;
}

}  // namespace

// Keeps a reference to dm, which must outlive the dialog. The cancelamento flag changes captions
// alone; which phases are listed depends on the query the opener ran.
TfEncerramento::TfEncerramento(TdmOs_Simplificada& dm, bool cancelamento, QWidget* owner)
    : QDialog(owner), dm_(dm) {
  setObjectName("fEncerramento");
  packages::ui::InstalaEnterAvanca(this);
  setWindowTitle(cancelamento ? "Tipo de Cancelamento" : "Tipo de Encerramento");
  auto* raiz = new QVBoxLayout(this);
  auto* pageCadastro = new QTabWidget(this);
  pageCadastro->setObjectName("pageCadastro");
  auto* tabCadastro = new QWidget(pageCadastro);
  tabCadastro->setObjectName("tabCadastro");
  pageCadastro->addTab(tabCadastro, "Tipo de Enceramento");
  auto* aba = new QVBoxLayout(tabCadastro);
  auto* Image3 = new QLabel(tabCadastro);
  Image3->setObjectName("Image3");
  Image3->setPixmap(FolhaEncerrada());
  aba->addWidget(Image3, 0, Qt::AlignHCenter);
  raiz->addWidget(pageCadastro);
  GroupBox1_ = new QGroupBox(cancelamento ? "Selecione um tipo cancelamento" : "Selecione um tipo encerramento", tabCadastro);
  GroupBox1_->setObjectName("GroupBox1");
  auto* linha = new QHBoxLayout(GroupBox1_);
  edtEncerramento_ = new QLineEdit(GroupBox1_);
  edtEncerramento_->setObjectName("edtEncerramento");
  edtEncerramento_->setReadOnly(true);
  // The field is for display, so Tab skips it, yet a click can still focus it to select or copy
  // the text.
  edtEncerramento_->setFocusPolicy(Qt::ClickFocus);
  auto* pesquisa = new QToolButton(GroupBox1_);
  pesquisa->setObjectName("btnPesq_Tipo_Pagto");
  pesquisa->setText("...");
  linha->addWidget(edtEncerramento_);
  linha->addWidget(pesquisa);
  aba->addWidget(GroupBox1_);
  auto* botoes = new QHBoxLayout;
  auto* ok = new QPushButton("&OK", this);
  ok->setObjectName("btnOK");
  auto* cancelar = new QPushButton("&Cancelar", this);
  cancelar->setObjectName("btnCancelar");
  botoes->addWidget(ok);
  botoes->addWidget(cancelar);
  raiz->addLayout(botoes);
  // Leaving by OK or cancel chooses no phase.
  QObject::connect(ok, &QPushButton::clicked, this, &QDialog::reject);
  QObject::connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
  QObject::connect(pesquisa, &QToolButton::clicked, this, [this] { btnPesq_Tipo_PagtoClick(); });
  // The order shows no phase while one is chosen.
  dm_.SetOs("FASE", Value());
}

// Runs the search and applies its outcome to the order in memory through SetOs, ending the dialog
// in the same step when a phase was found.
void TfEncerramento::btnPesq_Tipo_PagtoClick() {
  TFuncoes& f = dm_.Funcoes();
  const std::string linha =
      f.Busca_Registro(dm_.cdsPesq_Encerr, "OSFS_ID;OSFS_EMPR_ID;OSFS_DESCRICAO;OSFS_GENE_ID_TP_FASE;", "");
  // An empty row means nothing was picked. Both parts of the phase key and its description are
  // cleared together, so no half of an earlier phase stays behind.
  if (linha.empty()) {
    dm_.SetOs("OSSP_OSFS_ID", Value());
    dm_.SetOs("OSSP_OSFS_EMPR_ID", Value());
    dm_.SetOs("FASE", Value());
    reject();
    return;
  }
  // Columns follow the field list given to Busca_Registro, counted from 1: id, company,
  // description, phase type. Reordering that list means renumbering these reads. Inteiro turns the
  // text columns into numbers for the key fields.
  dm_.SetOs("OSSP_OSFS_ID", TdmOs_Simplificada::Inteiro(Value(TFuncoes::Buscar_Coluna(linha, 1))));
  dm_.SetOs("OSSP_OSFS_EMPR_ID", TdmOs_Simplificada::Inteiro(Value(TFuncoes::Buscar_Coluna(linha, 2))));
  dm_.SetOs("FASE", TFuncoes::Buscar_Coluna(linha, 3));
  // The phase's type becomes the order's status, so picking a phase also moves the order to a new
  // state.
  dm_.SetOs("OSSP_STATUS", TdmOs_Simplificada::Inteiro(Value(TFuncoes::Buscar_Coluna(linha, 4))));
  edtEncerramento_->setText(QString::fromStdString(TFuncoes::Buscar_Coluna(linha, 3)));
  // Accepts just when the order really holds a phase id; otherwise the dialog stays open for
  // another search.
  if (!dm_.OsVazio("OSSP_OSFS_ID")) accept();
}

void TfEncerramento::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
}

// Drops exec's result on purpose of the interface: the chosen phase, or its absence, is read from
// dm.
void EscolheFaseComDialogo(TdmOs_Simplificada& dm, bool cancelamento, QWidget* owner) {
  TfEncerramento dialogo(dm, cancelamento, owner);
  dialogo.exec();
}

}  // namespace packages::serviceorders::ui
