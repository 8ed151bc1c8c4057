#include "packages/serviceorders/ui/tfemissao_notafiscal.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <charconv>
#include <stdexcept>

#include "packages/common/ui/host_objects.h"

namespace packages::serviceorders::ui {

namespace {

struct Cor {
  const char* fundo;
  const char* texto;
};

Cor CorSituacao(int situacao) {
  switch (situacao) {
    case -1: return {"#F1F0EC", "#A9A9A9"};
    case 0: return {"#A9EFA7", "black"};
    case 1: return {"#B0FFFF", "black"};
    case 2: return {"#A6D2FF", "black"};
    case 3: return {"#2291FF", "white"};
    case 4: return {"#FF6464", "white"};
    case 5: return {"#FFFFB7", "black"};
    case 6: return {"#8080FF", "black"};
    default: return {nullptr, nullptr};
  }
}

QString Valor(double v) { return QString::number(v, 'f', 2).replace('.', ','); }

std::optional<int64_t> Inteiro(const std::string& texto) {
  int64_t n = 0;
  auto [fim, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
  if (texto.empty() || ec != std::errc() || fim != texto.data() + texto.size()) return std::nullopt;
  return n;
}

}  // namespace

QString TFEmissao_NotaFiscal::TextoSituacao(int situacao) {
  switch (situacao) {
    case -1: return "   Nota Fiscal [NÃO Gerada]";
    case 0: return "   Nota Fiscal [Gerada] - Aguardando a transmissão";
    case 1: return "   Nota Fiscal [Gerada e Validada] - Aguardando a transmissão";
    case 2: return "   Nota Fiscal [Gerada, Validada e Assinada] - Aguardando a transmissão";
    case 3: return "   Nota Fiscal [Transmitida]";
    case 4: return "   Nota Fiscal [Cancelada]";
    case 5: return "   Nota Fiscal [Rejeitada]";
    case 6: return "   Nota Fiscal [Inutilizada]";
    default: return " Nota Fiscal ainda NÃO gerada";
  }
}

TFEmissao_NotaFiscal::TFEmissao_NotaFiscal(const DadosNotaOS& dados, QWidget* owner) : QDialog(owner) {
  setObjectName("FEmissao_NotaFiscal");
  setWindowTitle("Nota fiscal eletrônica");
  auto* raiz = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow("Número O.S.", new QLabel(QString::fromStdString(dados.numero), this));
  form->addRow("Cliente", new QLabel(QString::fromStdString(dados.cliente), this));
  form->addRow("Valor peças", new QLabel(Valor(dados.valorPecas), this));
  form->addRow("Nota fiscal", new QLabel(QString::number(dados.temNf), this));
  raiz->addLayout(form);
  panelSituacaoNota_ = new QLabel(TextoSituacao(dados.situacao), this);
  panelSituacaoNota_->setObjectName("panelSituacaoNota");
  const Cor cor = CorSituacao(dados.situacao);
  if (cor.fundo != nullptr) {
    panelSituacaoNota_->setAutoFillBackground(true);
    panelSituacaoNota_->setStyleSheet(QString("background-color: %1; color: %2;").arg(cor.fundo, cor.texto));
  }
  raiz->addWidget(panelSituacaoNota_);
  chkForcarNovoNumero_ = new QCheckBox("Forçar novo número NF-e", this);
  chkForcarNovoNumero_->setObjectName("chkForcarNovoNumero");
  chkForcarNovoNumero_->setVisible(dados.situacao != -1 && dados.situacao != 4);
  raiz->addWidget(chkForcarNovoNumero_);
  auto* botoes = new QHBoxLayout;
  auto* gerar = new QPushButton("&Gerar NF-e", this);
  gerar->setObjectName("btnGerar");
  auto* cancelar = new QPushButton("&Cancelar", this);
  cancelar->setObjectName("btnCancelar");
  botoes->addWidget(gerar);
  botoes->addWidget(cancelar);
  raiz->addLayout(botoes);
  QObject::connect(gerar, &QPushButton::clicked, this, [this] {
    resposta_ = 1;
    accept();
  });
  QObject::connect(cancelar, &QPushButton::clicked, this, [this] {
    resposta_ = 2;
    reject();
  });
}

bool TFEmissao_NotaFiscal::ForcarNovoNumero() const {
  return !chkForcarNovoNumero_->isHidden() && chkForcarNovoNumero_->isChecked();
}

int MostraEmissao(QWidget* mainForm, const DadosNotaOS& dados, bool& forcarNovoNumero) {
  // The dimmed backdrop over the main form while the dialog is up.
  QWidget fundo(nullptr, Qt::FramelessWindowHint | Qt::Tool);
  fundo.setObjectName("BackForm");
  fundo.setAttribute(Qt::WA_TranslucentBackground);
  fundo.setStyleSheet("background-color: rgba(0, 0, 0, 160);");
  fundo.setAutoFillBackground(true);
  if (mainForm != nullptr) fundo.setGeometry(mainForm->geometry());
  fundo.show();
  TFEmissao_NotaFiscal dialogo(dados);
  dialogo.exec();
  fundo.close();
  forcarNovoNumero = dialogo.ForcarNovoNumero();
  return dialogo.Resposta();
}

Tfemissao_notafiscal_emissao::Tfemissao_notafiscal_emissao(QWidget* mainForm)
    : QDialog(nullptr), mainForm_(mainForm), f_(packages::ui::FuncBasico(mainForm)) {
  setObjectName("femissao_notafiscal_emissao");
  auto* raiz = new QVBoxLayout(this);
  edtParametros_ = new QLineEdit(this);
  edtParametros_->setObjectName("edtParametros");
  edtParametros_->setVisible(false);
  packages::ui::SetTag(edtParametros_, packages::ui::kTagParametros);
  raiz->addWidget(edtParametros_);
  tmrFechar_ = new QTimer(this);
  tmrFechar_->setObjectName("tmrFechar");
  tmrFechar_->setSingleShot(true);
  tmrFechar_->setInterval(10);
  QObject::connect(tmrFechar_, &QTimer::timeout, this, [this] { reject(); });
}

void Tfemissao_notafiscal_emissao::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (executou_) return;
  executou_ = true;
  // After the show returns, so the form is up when the dialog opens.
  QTimer::singleShot(0, this, [this] {
    Executa();
    tmrFechar_->start();
  });
}

void Tfemissao_notafiscal_emissao::Executa() {
  const std::string parametros =
      f_.WindowsParams().empty() ? edtParametros_->text().toStdString() : f_.WindowsParams();
  if (parametros.find("GERAR_NOTA") == std::string::npos) return;
  try {
    const std::optional<int64_t> id = Inteiro(TFuncoes::Buscar_Coluna(parametros, 3));
    if (!id) throw std::runtime_error("Não foi possível criar a nota, parametro passado inválido #1");
    const std::optional<int64_t> empresa = Inteiro(TFuncoes::Buscar_Coluna(parametros, 4));
    if (!empresa) throw std::runtime_error("Não foi possível criar a nota, parametro passado inválido #2");
    NotaFiscalOS nota(f_);
    nota.OnEmissao = [this](const DadosNotaOS& dados, bool& forcar) { return MostraEmissao(mainForm_, dados, forcar); };
    nota.GerarOuVisualizarNotaFiscal(*id, static_cast<int32_t>(*empresa));
  } catch (const std::exception& e) {
    f_.Alerta(e.what(), platform::kAlertaErro);
  }
}

}  // namespace packages::serviceorders::ui
