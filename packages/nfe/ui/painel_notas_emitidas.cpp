/*
 * Shows the distribution query over the main form and passes its input and output between the
 * widgets and DistribuicaoNfe. Opening the view fills in the last NSU; "Consultar" sends the
 * field's text and lists what comes back. While the query runs, its callbacks write progress to
 * MemoStatus and the NSU to the field. The form learns of opening, closing and title clicks
 * through OnVisivel and OnTitulo, each of which may be left empty. Packing a file is a separate
 * tool that does not touch the query.
 */
#include "packages/nfe/ui/painel_notas_emitidas.h"

#include <QCoreApplication>
#include <QEvent>
#include <filesystem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/dialogs.h"
#include "platform/core/prompts.h"

namespace packages::nfe::ui {

PainelNotasEmitidas::PainelNotasEmitidas(TdmNfe& dm, QWidget* parent)
    : QFrame(parent), dm_(dm), distribuicao_(std::make_unique<DistribuicaoNfe>(dm)) {
  setObjectName("panelNotasEmitidas");
  auto* layout = new QVBoxLayout(this);
  auto* titulo = new QHBoxLayout;
  auto* legenda = new QLabel("Consultar Notas Emitidas Para Meu CNPJ", this);
  legenda->setObjectName("Label1");
  // A QLabel has no clicked signal, so eventFilter watches it for mouse releases.
  legenda->installEventFilter(this);
  legenda_ = legenda;
  titulo->addWidget(legenda, 1);
  titulo->addWidget(new QLabel(QString::fromUtf8("Último NSU"), this));
  edtUltNSU_ = new QLineEdit("1", this);
  edtUltNSU_->setObjectName("edtUltNSU");
  // An NSU is up to 15 digits: letters typed here would be sent as a
  // position the service reads as zero, restarting the query silently.
  edtUltNSU_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,15}"), edtUltNSU_));
  titulo->addWidget(edtUltNSU_);
  auto* consultar = new QPushButton("Consultar", this);
  consultar->setObjectName("SpeedButton4");
  // Inside a QDialog an auto-default button is pressed by Enter; turned off, Enter in the NSU
  // field starts no query. The same holds for the close button.
  consultar->setAutoDefault(false);
  titulo->addWidget(consultar);
  auto* fechar = new QPushButton("X", this);
  fechar->setObjectName("SpeedButton2");
  fechar->setAutoDefault(false);
  titulo->addWidget(fechar);
  layout->addLayout(titulo);
  auto* meio = new QHBoxLayout;
  Memo1_ = new QPlainTextEdit(this);
  Memo1_->setObjectName("Memo1");
  Memo1_->setReadOnly(true);
  lstChave1_ = new QListWidget(this);
  lstChave1_->setObjectName("lstChave1");
  meio->addWidget(Memo1_, 1);
  meio->addWidget(lstChave1_, 2);
  layout->addLayout(meio, 1);
  MemoStatus_ = new QPlainTextEdit(this);
  MemoStatus_->setObjectName("MemoStatus");
  MemoStatus_->setReadOnly(true);
  layout->addWidget(MemoStatus_);
  // Hidden explicitly, so that showing the parent does not show the view with it.
  hide();

  distribuicao_->OnStatus = [this](const std::string& linha) {
    MemoStatus_->appendPlainText(QString::fromStdString(linha));
  };
  // The field follows each NSU reported, so the next "Consultar" goes on from there.
  distribuicao_->OnUltimoNSU = [this](int64_t nsu) { PopulateUltimoNSU(nsu); };
  connect(consultar, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
  connect(fechar, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
}

PainelNotasEmitidas::~PainelNotasEmitidas() = default;

// The stored NSU replaces whatever was typed before. The view takes the parent's size at this
// moment and is raised above its sibling widgets; OnVisivel comes last, once it is shown.
void PainelNotasEmitidas::ConsultarNotasEmitidasParaMeuCNPJ1Click() {
  PopulateUltimoNSU(distribuicao_->UltimoNSU());
  if (parentWidget() != nullptr) setGeometry(parentWidget()->rect());
  show();
  raise();
  if (OnVisivel) OnVisivel(true);
}

// The results stay in the widgets; the next "Consultar" clears them.
void PainelNotasEmitidas::SpeedButton2Click() {
  hide();
  if (OnVisivel) OnVisivel(false);
}

void PainelNotasEmitidas::SpeedButton4Click() {
  // Cleared before the query, since OnStatus appends lines while it runs. The NSU is passed as a
  // string of its own, so the callback may rewrite the field meanwhile. The validator also accepts
  // an empty field, which is passed on as an empty string.
  MemoStatus_->clear();
  Memo1_->clear();
  // Every document of this run stays listed, not only the last answer's.
  lstChave1_->clear();
  const ResultadoDistribuicao r = distribuicao_->Consultar(edtUltNSU_->text().trimmed().toStdString());
  for (const DocumentoDistribuido& d : r.documentos) lstChave1_->addItem(QString::fromStdString(LinhaDocumento(d)));
  Memo1_->setPlainText(QString::fromStdString(r.resumo));
}

bool PainelNotasEmitidas::eventFilter(QObject* objeto, QEvent* evento) {
  // The release of any mouse button counts as a click and goes no further; other events take the
  // normal path.
  if (objeto == legenda_ && evento->type() == QEvent::MouseButtonRelease) {
    if (OnTitulo) OnTitulo();
    return true;
  }
  return QFrame::eventFilter(objeto, evento);
}

void PainelNotasEmitidas::ComprimeArquivoEscolhido() {
  TFuncoes& f = dm_.Funcoes();
  // Without a prompt provider, a choice, or a regular file behind it, the tool ends without a
  // message.
  if (f.Perguntas() == nullptr) return;
  const auto arquivo = f.Perguntas()->EscolheArquivo("Abrir", "", "", false);
  if (!arquivo || !std::filesystem::is_regular_file(*arquivo)) return;
  // The package is written beside the file as "<name>.zip": a file that
  // already has that name would be overwritten by its own package.
  std::filesystem::path pacote(*arquivo);
  pacote.replace_extension(".zip");
  // "nota.xml" gives "nota.zip" and goes on; "nota.zip" gives itself and is refused.
  if (pacote == std::filesystem::path(*arquivo)) {
    f.Alerta("O arquivo " + *arquivo + " já tem a extensão .zip e não foi compactado.\r\n"
             "Escolha o arquivo XML que deseja compactar.",
             platform::kAlertaInformacao);
    return;
  }
  try {
    TdmNfe::ComprimirXML_(*arquivo);
  } catch (const std::exception& e) {
    f.Alerta("Não foi possível compactar o arquivo " + *arquivo + ".\r\nVerifique se a pasta permite gravar.\r\n" +
                 e.what(),
             platform::kAlertaErro);
  }
}

void PainelNotasEmitidas::PopulateUltimoNSU(int64_t nsu) {
  edtUltNSU_->setText(QString::number(nsu));
  // The query holds the UI thread, so the field is painted at once and pending events are handled
  // here, before control returns to it.
  edtUltNSU_->repaint();
  QCoreApplication::processEvents();
}

}  // namespace packages::nfe::ui
