#include "packages/labels/report/ui/label_designer_dialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "packages/labels/report/label_document.h"

namespace packages::labels::ui {

namespace {

using platform::db::Value;
using platform::print::SymbologyRequest;

enum Coluna { kTipo, kConteudo, kX, kY, kLargura, kAltura, kFormato, kColunas };

QString NomeTipo(ItemKind kind) {
  switch (kind) {
    case ItemKind::kText: return "Texto";
    case ItemKind::kBarcode: return "Código de barras";
    case ItemKind::kLine: return "Linha";
    case ItemKind::kRect: return "Retângulo";
  }
  return {};
}

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// One sample row for the preview: each offered field shows its name, the
// bar-code and price fields a value of their kind.
class LinhaExemplo : public LabelSource {
 public:
  explicit LinhaExemplo(const std::vector<ReportField>& campos) {
    for (const auto& c : campos) valores_[std::string(c.name)] = Value(std::string(c.alias));
    for (const char* preco : {"TPRC_PRC_FINAL", "TPRC_PRC_MINIMO", "TPRC_PRC_ESP", "TPRC_PRC_VAREJO"}) {
      valores_[preco] = Value(1234.5);
    }
    valores_["COD_BAR"] = Value("7891000315507");
    valores_["PRBS_COD_BARRA"] = Value("000123000045");
  }
  size_t Count() const override { return 1; }
  const Value* Field(size_t, const std::string& field) const override {
    auto it = valores_.find(field);
    return it == valores_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Value> valores_;
};

QDoubleSpinBox* Medida(QWidget* parent, const char* nome, double maximo) {
  auto* s = new QDoubleSpinBox(parent);
  s->setObjectName(nome);
  s->setRange(0, maximo);
  s->setDecimals(1);
  s->setSuffix(" mm");
  return s;
}

}  // namespace

LabelDesignerDialog::LabelDesignerDialog(LabelDesigner& designer, QWidget* parent)
    : QDialog(parent), designer_(designer) {
  setObjectName("frxDesigner1");
  setWindowTitle("Designer de etiquetas");

  spnLargura_ = Medida(this, "spnLargura", kMaxSizeMm);
  spnAltura_ = Medida(this, "spnAltura", kMaxSizeMm);
  spnEspacoX_ = Medida(this, "spnEspacoX", kMaxSizeMm);
  spnEspacoY_ = Medida(this, "spnEspacoY", kMaxSizeMm);
  spnColunas_ = new QSpinBox(this);
  spnColunas_->setObjectName("spnColunas");
  spnColunas_->setRange(1, kMaxColumns);
  auto* grade = new QFormLayout;
  grade->addRow("Largura", spnLargura_);
  grade->addRow("Altura", spnAltura_);
  grade->addRow("Colunas", spnColunas_);
  grade->addRow("Espaço entre colunas", spnEspacoX_);
  grade->addRow("Espaço entre linhas", spnEspacoY_);

  lstCampos_ = new QListWidget(this);
  lstCampos_->setObjectName("lstCampos");
  for (const auto& c : designer_.Campos()) {
    auto* item = new QListWidgetItem(Q(c.alias), lstCampos_);
    item->setData(Qt::UserRole, Q(c.name));
  }
  cmbSimbologia_ = new QComboBox(this);
  cmbSimbologia_->setObjectName("cmbSimbologia");
  cmbSimbologia_->addItem("Automático", static_cast<int>(SymbologyRequest::kAuto));
  cmbSimbologia_->addItem("EAN-13", static_cast<int>(SymbologyRequest::kEan13));
  cmbSimbologia_->addItem("Code-128", static_cast<int>(SymbologyRequest::kCode128));
  edtTexto_ = new QLineEdit(this);
  edtTexto_->setObjectName("edtTexto");
  auto botao = [this](const char* nome, const char* texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* btnCampo = botao("btnAdicionarCampo", "Adicionar campo");
  QPushButton* btnBarras = botao("btnAdicionarBarras", "Adicionar código de barras");
  QPushButton* btnTexto = botao("btnAdicionarTexto", "Adicionar texto");
  QPushButton* btnLinha = botao("btnLinha", "Linha");
  QPushButton* btnRetangulo = botao("btnRetangulo", "Retângulo");
  QPushButton* btnRemover = botao("btnRemover", "Remover item");
  QPushButton* btnSalvar = botao("btnSalvar", "Salvar");
  QPushButton* btnFechar = botao("btnFechar", "Fechar");

  auto* esquerda = new QVBoxLayout;
  esquerda->addLayout(grade);
  esquerda->addWidget(new QLabel("Campos", this));
  esquerda->addWidget(lstCampos_);
  esquerda->addWidget(btnCampo);
  esquerda->addWidget(cmbSimbologia_);
  esquerda->addWidget(btnBarras);
  esquerda->addWidget(edtTexto_);
  esquerda->addWidget(btnTexto);
  auto* formas = new QHBoxLayout;
  formas->addWidget(btnLinha);
  formas->addWidget(btnRetangulo);
  esquerda->addLayout(formas);

  tblItens_ = new QTableWidget(0, kColunas, this);
  tblItens_->setObjectName("tblItens");
  tblItens_->setHorizontalHeaderLabels({"Tipo", "Conteúdo", "X", "Y", "Largura", "Altura", "Formato"});
  tblItens_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tblItens_->horizontalHeader()->setSectionResizeMode(kConteudo, QHeaderView::Stretch);
  lblPrevia_ = new QLabel(this);
  lblPrevia_->setObjectName("lblPrevia");
  lblPrevia_->setAlignment(Qt::AlignCenter);
  lblPrevia_->setMinimumHeight(160);
  auto* direita = new QVBoxLayout;
  direita->addWidget(tblItens_);
  direita->addWidget(btnRemover);
  direita->addWidget(lblPrevia_);
  auto* rodape = new QHBoxLayout;
  rodape->addStretch();
  rodape->addWidget(btnSalvar);
  rodape->addWidget(btnFechar);
  direita->addLayout(rodape);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(esquerda, 1);
  layout->addLayout(direita, 2);
  resize(1000, 640);

  const auto tenta = [this](const std::function<void()>& acao) {
    try {
      acao();
    } catch (const std::exception& e) {
      QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
    }
    Atualiza();
  };
  const auto largura = [this] { return std::max(5.0, designer_.Layout().label.widthMm - 2); };
  connect(btnCampo, &QPushButton::clicked, this, [=, this] {
    if (CampoSelecionado().empty()) return;
    tenta([&] { designer_.AddCampo(CampoSelecionado(), 1, ProximoY(), largura(), 5); });
  });
  connect(btnBarras, &QPushButton::clicked, this, [=, this] {
    if (CampoSelecionado().empty()) return;
    const auto simbologia = static_cast<SymbologyRequest>(cmbSimbologia_->currentData().toInt());
    tenta([&] { designer_.AddBarras(CampoSelecionado(), simbologia, 1, ProximoY(), largura(), 15); });
  });
  connect(btnTexto, &QPushButton::clicked, this, [=, this] {
    tenta([&] { designer_.AddTexto(edtTexto_->text().toStdString(), 1, ProximoY(), largura(), 5); });
  });
  connect(btnLinha, &QPushButton::clicked, this, [=, this] { tenta([&] { designer_.AddLinha(1, ProximoY(), largura(), 0); }); });
  connect(btnRetangulo, &QPushButton::clicked, this, [=, this] {
    tenta([&] { designer_.AddRetangulo(0, 0, designer_.Layout().label.widthMm, designer_.Layout().label.heightMm); });
  });
  connect(btnRemover, &QPushButton::clicked, this, [=, this] {
    const int linha = tblItens_->currentRow();
    if (linha >= 0) tenta([&] { designer_.RemoveItem(static_cast<size_t>(linha)); });
  });
  connect(btnSalvar, &QPushButton::clicked, this, [this] { designer_.Salva(); });
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
  for (QDoubleSpinBox* s : {spnLargura_, spnAltura_, spnEspacoX_, spnEspacoY_}) {
    connect(s, &QDoubleSpinBox::valueChanged, this, [this] { AplicaGrade(); });
  }
  connect(spnColunas_, &QSpinBox::valueChanged, this, [this] { AplicaGrade(); });
  connect(tblItens_, &QTableWidget::cellChanged, this, [this](int linha, int coluna) { AplicaCelula(linha, coluna); });
  Atualiza();
}

std::string LabelDesignerDialog::CampoSelecionado() const {
  const QListWidgetItem* item = lstCampos_->currentItem();
  return item == nullptr ? std::string() : item->data(Qt::UserRole).toString().toStdString();
}

double LabelDesignerDialog::ProximoY() const {
  double y = 1;
  for (const auto& item : designer_.Layout().items) {
    if (item.kind != ItemKind::kRect) y = std::max(y, item.yMm + std::max(0.0, item.heightMm) + 1);
  }
  return std::min(y, std::max(0.0, designer_.Layout().label.heightMm - 5));
}

void LabelDesignerDialog::AplicaGrade() {
  if (atualizando_) return;
  LabelGrid g = designer_.Layout().label;
  g.widthMm = spnLargura_->value();
  g.heightMm = spnAltura_->value();
  g.columns = spnColunas_->value();
  g.gapXMm = spnEspacoX_->value();
  g.gapYMm = spnEspacoY_->value();
  try {
    designer_.SetGrid(g);
  } catch (const std::exception&) {
    // A zero size while the user is still typing: the model keeps the last valid grid.
  }
  Atualiza();
}

void LabelDesignerDialog::AplicaCelula(int linha, int coluna) {
  if (atualizando_ || linha < 0 || static_cast<size_t>(linha) >= designer_.Layout().items.size()) return;
  LabelItem item = designer_.Layout().items[static_cast<size_t>(linha)];
  QTableWidgetItem* celula = tblItens_->item(linha, coluna);
  const QString texto = celula->text();
  bool ok = true;
  const auto numero = [&] { return QString(texto).replace(',', '.').toDouble(&ok); };
  switch (coluna) {
    case kConteudo:
      if (item.kind == ItemKind::kBarcode) {
        ok = designer_.Oferece(texto.toStdString());
        item.field = texto.toStdString();
      } else {
        item.text = texto.toStdString();
      }
      break;
    case kX: item.xMm = numero(); break;
    case kY: item.yMm = numero(); break;
    case kLargura: item.widthMm = numero(); break;
    case kAltura: item.heightMm = numero(); break;
    case kFormato: item.format = texto.toStdString(); break;
    default: ok = false;
  }
  if (ok) {
    designer_.SetItem(static_cast<size_t>(linha), std::move(item));
  } else {
    // Refused: the cell shows the model's value again. The table is not
    // rebuilt here, since the edited cell is still in use by the view.
    atualizando_ = true;
    const LabelItem& atual = designer_.Layout().items[static_cast<size_t>(linha)];
    if (coluna == kConteudo) celula->setText(Q(atual.kind == ItemKind::kBarcode ? atual.field : atual.text));
    if (coluna == kX) celula->setText(QString::number(atual.xMm));
    if (coluna == kY) celula->setText(QString::number(atual.yMm));
    if (coluna == kLargura) celula->setText(QString::number(atual.widthMm));
    if (coluna == kAltura) celula->setText(QString::number(atual.heightMm));
    atualizando_ = false;
  }
  AtualizaPrevia();
}

void LabelDesignerDialog::AtualizaPrevia() {
  const LabelTemplate& t = designer_.Layout();
  // One label on a page of its own size.
  LabelTemplate umaEtiqueta = t;
  umaEtiqueta.page = {t.label.widthMm, t.label.heightMm, 0, 0, 0, 0};
  umaEtiqueta.label.columns = 1;
  const LinhaExemplo exemplo(designer_.Campos());
  const LabelDocument documento(umaEtiqueta, exemplo);
  lblPrevia_->setPixmap(QPixmap::fromImage(documento.RenderPage(0, 200)));
}

void LabelDesignerDialog::Atualiza() {
  atualizando_ = true;
  const LabelTemplate& t = designer_.Layout();
  spnLargura_->setValue(t.label.widthMm);
  spnAltura_->setValue(t.label.heightMm);
  spnColunas_->setValue(t.label.columns);
  spnEspacoX_->setValue(t.label.gapXMm);
  spnEspacoY_->setValue(t.label.gapYMm);
  tblItens_->setRowCount(static_cast<int>(t.items.size()));
  for (size_t i = 0; i < t.items.size(); ++i) {
    const LabelItem& item = t.items[i];
    const int r = static_cast<int>(i);
    auto celula = [&](int c, const QString& v, bool editavel = true) {
      auto* w = new QTableWidgetItem(v);
      if (!editavel) w->setFlags(w->flags() & ~Qt::ItemIsEditable);
      tblItens_->setItem(r, c, w);
    };
    celula(kTipo, NomeTipo(item.kind), false);
    celula(kConteudo, Q(item.kind == ItemKind::kBarcode ? item.field : item.text),
           item.kind == ItemKind::kText || item.kind == ItemKind::kBarcode);
    celula(kX, QString::number(item.xMm));
    celula(kY, QString::number(item.yMm));
    celula(kLargura, QString::number(item.widthMm));
    celula(kAltura, QString::number(item.heightMm));
    celula(kFormato, Q(item.format), item.kind == ItemKind::kText);
  }
  atualizando_ = false;
  AtualizaPrevia();
}

}  // namespace packages::labels::ui
