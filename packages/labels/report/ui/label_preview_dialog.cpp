/*
 * Shows a LabelDocument one page at a time as a picture and lets the user leaf through it, print
 * it or save it as PDF. The constructor builds the widgets, connects the buttons and then shows
 * the first page. Each page change goes through MostraPagina, which keeps pagina_ within the
 * document and brings the caption and the arrow buttons in line with it. Printing and export take
 * the whole document, whichever page is on screen.
 */
#include "packages/labels/report/ui/label_preview_dialog.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "packages/common/ui/ajuste_janela.h"

namespace packages::labels::ui {

namespace {
// Screen resolution of the preview pages.
constexpr double kDpiPrevia = 96;
}  // namespace

LabelPreviewDialog::LabelPreviewDialog(const LabelDocument& documento, QWidget* parent)
    : QDialog(parent), documento_(documento) {
  setObjectName("frxPreview");
  setWindowTitle("Visualização de etiquetas");
  auto* botoes = new QHBoxLayout;
  auto* btnImprimir = new QPushButton("Imprimir", this);
  btnImprimir->setObjectName("btnImprimir");
  auto* btnPdf = new QPushButton("Exportar PDF", this);
  btnPdf->setObjectName("btnExportarPdf");
  btnAnterior_ = new QPushButton("<", this);
  btnAnterior_->setObjectName("btnAnterior");
  btnProximo_ = new QPushButton(">", this);
  btnProximo_->setObjectName("btnProximo");
  lblPagina_ = new QLabel(this);
  lblPagina_->setObjectName("lblPagina");
  auto* btnFechar = new QPushButton("Fechar", this);
  btnFechar->setObjectName("btnFechar");
  for (QWidget* w : {static_cast<QWidget*>(btnImprimir), static_cast<QWidget*>(btnPdf),
                     static_cast<QWidget*>(btnAnterior_), static_cast<QWidget*>(lblPagina_),
                     static_cast<QWidget*>(btnProximo_)}) {
    botoes->addWidget(w);
  }
  botoes->addStretch();
  botoes->addWidget(btnFechar);

  imagem_ = new QLabel(this);
  imagem_->setObjectName("imgPagina");
  auto* rolagem = new QScrollArea(this);
  rolagem->setWidget(imagem_);
  rolagem->setWidgetResizable(true);
  rolagem->setAlignment(Qt::AlignCenter);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(botoes);
  layout->addWidget(rolagem);
  resize(900, 700);

  // The PDF button looks this function up at each click, so a caller can replace it after
  // construction and name a file without opening a dialog.
  EscolheArquivoPdf = [this]() {
    return QFileDialog::getSaveFileName(this, "Exportar PDF", QString(), "PDF (*.pdf)").toStdString();
  };
  connect(btnImprimir, &QPushButton::clicked, this, [this] { Imprime(); });
  connect(btnPdf, &QPushButton::clicked, this, [this] {
    // An unset function counts as a cancelled choice; calling an empty std::function would throw.
    const std::string arquivo = EscolheArquivoPdf ? EscolheArquivoPdf() : std::string();
    if (!arquivo.empty()) ExportaPdf(arquivo);
  });
  connect(btnAnterior_, &QPushButton::clicked, this, [this] { MostraPagina(pagina_ - 1); });
  connect(btnProximo_, &QPushButton::clicked, this, [this] { MostraPagina(pagina_ + 1); });
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
  // Comes last because it writes to the labels and arrow buttons created above.
  MostraPagina(0);
}

void LabelPreviewDialog::MostraPagina(int pagina) {
  const int total = documento_.PageCount();
  // The inner max keeps the upper bound at 0 for an empty document, since std::clamp needs low <=
  // high. With 2 pages, a request for index 5 becomes 1 and reads "Página 2 de 2"; with no pages
  // the caption is "Página 0 de 0" and both arrows are disabled.
  pagina_ = std::clamp(pagina, 0, std::max(0, total - 1));
  lblPagina_->setText(QString("Página %1 de %2").arg(total == 0 ? 0 : pagina_ + 1).arg(total));
  btnAnterior_->setEnabled(pagina_ > 0);
  btnProximo_->setEnabled(pagina_ + 1 < total);
  if (total > 0) imagem_->setPixmap(QPixmap::fromImage(documento_.RenderPage(pagina_, kDpiPrevia)));
}

bool LabelPreviewDialog::ExportaPdf(const std::string& arquivo) {
  try {
    documento_.WritePdf(arquivo);
    return true;
  } catch (const std::exception& e) {
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
    return false;
  }
}

void LabelPreviewDialog::Imprime() {
  QPrinter printer(QPrinter::HighResolution);
  // Full page and zero margins put the painter's origin at the paper's corner. Page size and
  // margins are set before the dialog opens, so it starts from the label layout.
  printer.setFullPage(true);
  const PageSetup& pagina = documento_.Layout().page;
  printer.setPageSize(QPageSize(QSizeF(pagina.widthMm, pagina.heightMm), QPageSize::Millimeter));
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  QPrintDialog dialogo(&printer, this);
  if (dialogo.exec() != QDialog::Accepted) return;
  QPainter painter;
  if (!painter.begin(&printer)) {
    QMessageBox::warning(this, windowTitle(), "Não foi possível iniciar a impressão.");
    return;
  }
  documento_.PaintAll(painter, printer);
  painter.end();
}

void LabelPreviewDialog::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
}

}  // namespace packages::labels::ui
