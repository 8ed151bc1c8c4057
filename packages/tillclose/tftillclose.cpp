#include "packages/tillclose/tftillclose.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cstdio>
#include <map>

#include "packages/common/ui/host_objects.h"
#include "packages/common/ui/servicos_caixa_host.h"
#include "platform/ui/data_set_model.h"

namespace packages::tillclose {

namespace {

constexpr char kCR[] = "\r";

QString Moeda(double valor) {
  char texto[64];
  std::snprintf(texto, sizeof texto, "%.2f", valor);
  return QString(texto).replace('.', ',');
}

QLineEdit* Leitura(const char* nome, QWidget* pai) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

// Shows a grid's columns under their captions instead of the field names.
class Titulos : public QIdentityProxyModel {
 public:
  Titulos(QAbstractItemModel* origem, std::map<QString, QString> titulos, QObject* dono)
      : QIdentityProxyModel(dono), titulos_(std::move(titulos)) {
    setSourceModel(origem);
  }
  QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override {
    QVariant v = QIdentityProxyModel::headerData(secao, orientacao, papel);
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole) {
      auto it = titulos_.find(v.toString());
      if (it != titulos_.end()) return it->second;
    }
    return v;
  }

 private:
  std::map<QString, QString> titulos_;
};

}  // namespace

Tftillclose::Tftillclose(QWidget* mainForm) : TfBasico(mainForm) {
  setObjectName("Tftillclose");
  setWindowTitle("Caixa");
  resize(823, 455);
  SetFuncBasico(&ui::FuncBasico(mainForm));
  dm_ = std::make_unique<FechamentoCaixa>(*FuncBasico(), ui::ServicosDoHost(mainForm));
  Label1()->setText("Fechamento do Caixa");
  Panel3()->setVisible(false);

  auto* corpo = new QWidget(this);
  auto* layout = new QVBoxLayout(corpo);
  auto* cabecalho = new QFormLayout();
  edtCaixa_ = Leitura("edt_caixa", corpo);
  edtAbertura_ = Leitura("edt_abertura", corpo);
  edtUsuario_ = Leitura("edt_usuario", corpo);
  cabecalho->addRow("Caixa Nrº", edtCaixa_);
  cabecalho->addRow("Abertura", edtAbertura_);
  cabecalho->addRow("Usuário", edtUsuario_);
  layout->addLayout(cabecalho);
  layout->addWidget(new QLabel("Resumo", corpo));
  grdResumoPag_ = new QTableView(corpo);
  grdResumoPag_->setObjectName("grdResumoPag");
  grdResumoPag_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdResumoPag_->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(grdResumoPag_);
  auto* totais = new QFormLayout();
  edtSoma_ = Leitura("edt_Soma", corpo);
  edtSaldoInicial_ = Leitura("edt_SaldoInicial", corpo);
  edtSaldoFinal_ = Leitura("edt_SaldoFinal", corpo);
  totais->addRow("Total", edtSoma_);
  totais->addRow("Saldo Inicial", edtSaldoInicial_);
  totais->addRow("Saldo Final", edtSaldoFinal_);
  layout->addLayout(totais);
  auto* botoes = new QHBoxLayout();
  btnOK_ = new QPushButton("&Fechar o Caixa", corpo);
  btnOK_->setObjectName("btnOK");
  btnCancelar_ = new QPushButton("&Cancelar", corpo);
  btnCancelar_->setObjectName("btnCancelar");
  botoes->addWidget(btnOK_);
  botoes->addWidget(btnCancelar_);
  layout->addLayout(botoes);
  if (auto* raiz = qobject_cast<QVBoxLayout*>(this->layout())) raiz->addWidget(corpo);
  grdBasico()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdBasico()->setSelectionBehavior(QAbstractItemView::SelectRows);

  connect(btnOK_, &QPushButton::clicked, this, [this] {
    try {
      btnOKClick();
    } catch (const std::exception& e) {
      FuncBasico()->Alerta(e.what(), 2);
    }
  });
  connect(btnCancelar_, &QPushButton::clicked, this, [this] { btnSair()->click(); });

  caixaAberto_ = dm_->CaixaAberto();
  if (caixaAberto_.empty() || caixaAberto_[0].empty()) return;
  edtCaixa_->setText(QString::fromStdString(caixaAberto_[0]));
  edtAbertura_->setText(QString::fromStdString(caixaAberto_.size() > 4 ? caixaAberto_[4] : ""));
  edtUsuario_->setText(QString::fromStdString(caixaAberto_.size() > 5 ? caixaAberto_[5] : ""));
  try {
    dm_->AbreResumos(std::stoi(caixaAberto_[0]), std::stoi(caixaAberto_[1]));
  } catch (const std::exception& e) {
    QMessageBox::warning(this, "Caixa", QString::fromStdString(e.what()));
  }
  SetCdsBasico(&dm_->ResumoCaixa());
  dsPag_ = std::make_unique<platform::ui::DataSetModel>(dm_->ResumoPag());
  grdResumoPag_->setModel(new Titulos(dsPag_.get(), {{"TIPO_PAGTO", "Tipo Pagamento"}, {"VALOR", "Valor"}}, this));
  const int colunaId = static_cast<int>(dm_->ResumoPag().FieldIndex("ID"));
  grdResumoPag_->setColumnHidden(colunaId, true);
  preencheEdits();
}

Tftillclose::~Tftillclose() {
  grdResumoPag_->setModel(nullptr);
  SetCdsBasico(nullptr);
}

void Tftillclose::FormShow() {
  TfBasico::FormShow();
  btnOK_->setFocus();
}

void Tftillclose::preencheEdits() {
  const double soma = dm_->SomaResumoPag();
  edtSoma_->setText(Moeda(soma));
  edtSaldoInicial_->setText(Moeda(caixaAberto_.size() > 3 ? TFuncoes::ConverteStrToFloat(caixaAberto_[3]) : 0));
  // The opening fund is one of the supply rows: the total already holds it.
  edtSaldoFinal_->setText(Moeda(soma));
}

void Tftillclose::btnOKClick() {
  TFuncoes& f = *FuncBasico();
  caixaAberto_ = dm_->CaixaAberto();
  if (caixaAberto_.empty() || caixaAberto_[0].empty()) {
    f.Alerta("Não existe um caixa aberto !", 1);
    return;
  }
  if (f.Alerta("Confirma o fechamento do caixa ?", 0, true) != platform::kMrYes) return;
  std::string mensagem;
  const double valor = caixaAberto_.size() > 3 ? TFuncoes::ConverteStrToFloat(caixaAberto_[3]) : 0;
  if (dm_->FecharCaixa(caixaAberto_, valor, mensagem)) {
    f.Alerta("Caixa fechado com sucesso!" + (mensagem.empty() ? std::string() : std::string(kCR) + kCR + mensagem), 1);
  } else {
    f.Alerta(mensagem, 2);
  }
  btnCancelar_->click();
}

void Register(PackageRegistry& registry) {
  registry.RegisterForm("Tftillclose", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<Tftillclose>(mainForm);
  });
}

}  // namespace packages::tillclose
