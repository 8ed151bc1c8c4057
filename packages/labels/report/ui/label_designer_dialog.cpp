/*
 * Builds the designer window and keeps its controls in step with a LabelDesigner. A change in a
 * control runs one of the Aplica methods, which copies the model's current value or gathers the
 * controls, and hands the result to the designer. Atualiza then goes the other way and writes the
 * model into the controls; cell and font edits redraw only the preview. Since writing a control
 * emits the same signals as a user's edit, atualizando_ is set during such writes and the Aplica
 * methods return at once while it is on. Table rows and the designer's items share the same index.
 */
#include "packages/labels/report/ui/label_designer_dialog.h"

#include <QCheckBox>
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
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/labels/report/label_document.h"

namespace packages::labels::ui {

namespace {

using platform::db::Value;
using platform::print::SymbologyRequest;

// Column numbers of the item table, in the order of its header labels. kColunas comes last, so it
// is the column count and not a column.
enum Coluna { kTipo, kConteudo, kX, kY, kLargura, kAltura, kFormato, kColunas };

// Gives the name shown in the type column; the empty string is reached only by a value outside the
// four kinds.
QString NomeTipo(ItemKind kind) {
  switch (kind) {
    case ItemKind::kText: return "Texto";
    case ItemKind::kBarcode: return "Código de barras";
    case ItemKind::kLine: return "Linha";
    case ItemKind::kRect: return "Retângulo";
  }
  return {};
}

// Passes the length along, because a string_view need not end in a null character.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// One sample row for the preview: each offered field shows its name, the
// bar-code and price fields a value of their kind.
class LinhaExemplo : public LabelSource {
 public:
  // The aliases go in first and the fixed values after them, so a price or bar-code field that is
  // also offered ends up with its sample value, not its name. The fixed fields get a value even
  // when they are not offered.
  explicit LinhaExemplo(const std::vector<ReportField>& campos) {
    for (const auto& c : campos) valores_[std::string(c.name)] = Value(std::string(c.alias));
    for (const char* preco : {"TPRC_PRC_FINAL", "TPRC_PRC_MINIMO", "TPRC_PRC_ESP", "TPRC_PRC_VAREJO"}) {
      valores_[preco] = Value(1234.5);
    }
    valores_["COD_BAR"] = Value("7891000315507");
    // Kept as text: a number would lose the leading zeros.
    valores_["PRBS_COD_BARRA"] = Value("000123000045");
  }
  size_t Count() const override { return 1; }
  // The row number is ignored, as there is only one row. The pointer leads into valores_, so it is
  // valid only while this object lives. An unknown field gives nullptr.
  const Value* Field(size_t, const std::string& field) const override {
    auto it = valores_.find(field);
    return it == valores_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Value> valores_;
};

// Measures read and shown the Brazilian way: "40,5".
QLocale Brasil() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

// Formats with two decimals and then trims. The test for a comma ends the loop once the decimals
// are gone: "100,00" becomes "100,0", "100," and "100", and the zeros of the whole part stay.
QString Milimetros(double v) {
  QString t = Brasil().toString(v, 'f', 2);
  // "40,50" -> "40,5", "40,00" -> "40"
  while (t.contains(',') && (t.endsWith('0') || t.endsWith(','))) t.chop(1);
  return t;
}

// Makes a millimetre box from 0 to maximo with two decimals, shown with a decimal comma. The
// parent owns it, and the object name is the one findChild looks it up by.
QDoubleSpinBox* Medida(QWidget* parent, const char* nome, double maximo) {
  auto* s = new QDoubleSpinBox(parent);
  s->setObjectName(nome);
  s->setLocale(Brasil());
  s->setRange(0, maximo);
  s->setDecimals(2);
  s->setSingleStep(0.5);
  s->setSuffix(" mm");
  return s;
}

// The paper sizes offered; the last entry takes any size (roll labels).
struct Papel {
  // One paper in portrait position, measures in millimetres.
  const char* nome;
  double largura, altura;
};
// The order counts: the constructor adds the papers to the combo box in this order, and PapelDe
// and AplicaPapel use the combo index as an index into this array.
constexpr Papel kPapeis[] = {
    {"A4 (210 × 297 mm)", 210, 297},
    {"A5 (148 × 210 mm)", 148, 210},
    {"Carta (215,9 × 279,4 mm)", 215.9, 279.4},
    {"Ofício (215,9 × 355,6 mm)", 215.9, 355.6},
};
// Index of the custom entry, one past the last paper: with four papers it is 4.
constexpr int kPapelPersonalizado = static_cast<int>(std::size(kPapeis));

// Finds the combo index for a page by its measures. 215.9 × 279.4 gives 2, while the same sheet
// turned on its side, 279.4 × 215.9, matches no paper and gives the custom index 4.
int PapelDe(const PageSetup& p) {
  for (int i = 0; i < kPapelPersonalizado; ++i) {
    // Both sides must match, since two of the papers share the width 215.9. The tolerance of 0.05
    // mm absorbs rounding, as the doubles are not compared for equality.
    if (std::abs(kPapeis[i].largura - p.widthMm) < 0.05 && std::abs(kPapeis[i].altura - p.heightMm) < 0.05) return i;
  }
  return kPapelPersonalizado;
}

}  // namespace

// Creates the widgets, lays them out, connects the signals and fills everything from the model, in
// that order. Filling a combo box or raising a minimum already emits change signals, so connecting
// earlier would send the widgets' start values to the designer before Atualiza had loaded the real
// ones.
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
  auto* abaEtiqueta = new QWidget(this);
  auto* grade = new QFormLayout(abaEtiqueta);
  grade->addRow("Largura", spnLargura_);
  grade->addRow("Altura", spnAltura_);
  grade->addRow("Colunas", spnColunas_);
  grade->addRow("Espaço entre colunas", spnEspacoX_);
  grade->addRow("Espaço entre linhas", spnEspacoY_);

  cmbPapel_ = new QComboBox(this);
  cmbPapel_->setObjectName("cmbPapel");
  for (const Papel& p : kPapeis) cmbPapel_->addItem(QString::fromUtf8(p.nome));
  cmbPapel_->addItem("Personalizado (rolo de etiquetas)");
  spnPapelLargura_ = Medida(this, "spnPapelLargura", kMaxSizeMm);
  spnPapelAltura_ = Medida(this, "spnPapelAltura", kMaxSizeMm);
  spnMargemEsquerda_ = Medida(this, "spnMargemEsquerda", kMaxSizeMm);
  spnMargemDireita_ = Medida(this, "spnMargemDireita", kMaxSizeMm);
  spnMargemSuperior_ = Medida(this, "spnMargemSuperior", kMaxSizeMm);
  spnMargemInferior_ = Medida(this, "spnMargemInferior", kMaxSizeMm);
  // Paper needs a size above zero, so these two boxes start at 1 mm instead of the 0 that Medida
  // sets.
  spnPapelLargura_->setMinimum(1);
  spnPapelAltura_->setMinimum(1);
  auto* abaPagina = new QWidget(this);
  auto* pagina = new QFormLayout(abaPagina);
  pagina->addRow("Papel", cmbPapel_);
  pagina->addRow("Largura do papel", spnPapelLargura_);
  pagina->addRow("Altura do papel", spnPapelAltura_);
  pagina->addRow("Margem esquerda", spnMargemEsquerda_);
  pagina->addRow("Margem direita", spnMargemDireita_);
  pagina->addRow("Margem superior", spnMargemSuperior_);
  pagina->addRow("Margem inferior", spnMargemInferior_);
  auto* abas = new QTabWidget(this);
  abas->setObjectName("tabConfiguracao");
  abas->addTab(abaEtiqueta, "Etiqueta");
  abas->addTab(abaPagina, "Página");

  lstCampos_ = new QListWidget(this);
  lstCampos_->setObjectName("lstCampos");
  for (const auto& c : designer_.Campos()) {
    auto* item = new QListWidgetItem(Q(c.alias), lstCampos_);
    // The list shows the alias, while the column name travels as item data; CampoSelecionado
    // returns that name and the designer is given it.
    item->setData(Qt::UserRole, Q(c.name));
  }
  cmbSimbologia_ = new QComboBox(this);
  cmbSimbologia_->setObjectName("cmbSimbologia");
  // The enum value is stored with each entry, so the handler does not depend on the position in
  // the list.
  cmbSimbologia_->addItem("Automático", static_cast<int>(SymbologyRequest::kAuto));
  cmbSimbologia_->addItem("EAN-13", static_cast<int>(SymbologyRequest::kEan13));
  cmbSimbologia_->addItem("Code-128", static_cast<int>(SymbologyRequest::kCode128));
  cmbSimbologia_->addItem("Code 39", static_cast<int>(SymbologyRequest::kCode39));
  edtTexto_ = new QLineEdit(this);
  edtTexto_->setObjectName("edtTexto");
  auto botao = [this](const char* nome, const char* texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nome);
    // In a QDialog, Enter presses an auto-default button. Without this, confirming a number or a
    // text with Enter could also add an item or close the window.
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
  esquerda->addWidget(abas);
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
  // Must follow the call above, which sets the mode of every column. Here the content column alone
  // is changed to take the spare width.
  tblItens_->horizontalHeader()->setSectionResizeMode(kConteudo, QHeaderView::Stretch);
  lblPrevia_ = new QLabel(this);
  lblPrevia_->setObjectName("lblPrevia");
  lblPrevia_->setAlignment(Qt::AlignCenter);
  lblPrevia_->setMinimumHeight(160);
  cmbFonte_ = new QComboBox(this);
  cmbFonte_->setObjectName("cmbFonte");
  // Editable, so a family outside these five can be typed, and one stored in a template can be
  // shown.
  cmbFonte_->setEditable(true);
  cmbFonte_->addItems({"Arial", "Courier New", "Times New Roman", "Verdana", "Tahoma"});
  spnTamanhoFonte_ = new QDoubleSpinBox(this);
  spnTamanhoFonte_->setObjectName("spnTamanhoFonte");
  spnTamanhoFonte_->setLocale(Brasil());
  spnTamanhoFonte_->setRange(1, 200);
  spnTamanhoFonte_->setDecimals(1);
  spnTamanhoFonte_->setSuffix(" pt");
  chkNegrito_ = new QCheckBox("Negrito", this);
  chkNegrito_->setObjectName("chkNegrito");
  chkItalico_ = new QCheckBox("Itálico", this);
  chkItalico_->setObjectName("chkItalico");
  cmbAlinhamento_ = new QComboBox(this);
  cmbAlinhamento_->setObjectName("cmbAlinhamento");
  // AplicaFormatoItem casts the stored number back to Align, and MostraFormatoItem finds the entry
  // by it, so both ends need this data.
  cmbAlinhamento_->addItem("Esquerda", static_cast<int>(Align::kLeft));
  cmbAlinhamento_->addItem("Centro", static_cast<int>(Align::kCenter));
  cmbAlinhamento_->addItem("Direita", static_cast<int>(Align::kRight));
  cmbAlinhamento_->addItem("Justificado", static_cast<int>(Align::kJustify));
  cmbAlinhamentoVertical_ = new QComboBox(this);
  cmbAlinhamentoVertical_->setObjectName("cmbAlinhamentoVertical");
  cmbAlinhamentoVertical_->addItem("Topo", static_cast<int>(VAlign::kTop));
  cmbAlinhamentoVertical_->addItem("Meio", static_cast<int>(VAlign::kCenter));
  cmbAlinhamentoVertical_->addItem("Base", static_cast<int>(VAlign::kBottom));
  auto* formatoItem = new QHBoxLayout;
  formatoItem->addWidget(new QLabel("Fonte", this));
  formatoItem->addWidget(cmbFonte_, 1);
  formatoItem->addWidget(spnTamanhoFonte_);
  formatoItem->addWidget(chkNegrito_);
  formatoItem->addWidget(chkItalico_);
  formatoItem->addWidget(new QLabel("Alinhamento", this));
  formatoItem->addWidget(cmbAlinhamento_);
  formatoItem->addWidget(cmbAlinhamentoVertical_);

  auto* direita = new QVBoxLayout;
  direita->addWidget(tblItens_);
  direita->addLayout(formatoItem);
  direita->addWidget(btnRemover);
  direita->addWidget(lblPrevia_);
  auto* rodape = new QHBoxLayout;
  rodape->addStretch();
  rodape->addWidget(btnSalvar);
  rodape->addWidget(btnFechar);
  direita->addLayout(rodape);

  auto* layout = new QHBoxLayout(this);
  // The right side, with table and preview, gets twice the stretch of the left.
  layout->addLayout(esquerda, 1);
  layout->addLayout(direita, 2);
  resize(1000, 640);

  // Runs a change on the model and shows the message of an exception as a warning. Atualiza
  // follows in both cases, so the controls show what the model really holds. It captures only
  // this, and the button handlers keep their own copy of it, because the local variable is gone
  // once the constructor returns.
  const auto tenta = [this](const std::function<void()>& acao) {
    try {
      acao();
    } catch (const std::exception& e) {
      QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
    }
    Atualiza();
  };
  // Width for a new item: the label less 2 mm, which leaves 1 mm on each side as items start at x
  // = 1. A 60 mm label gives 58. The floor of 5 mm keeps the item wide enough to see on very
  // narrow labels.
  const auto largura = [this] { return std::max(5.0, designer_.Layout().label.widthMm - 2); };
  connect(btnCampo, &QPushButton::clicked, this, [=, this] {
    // Without a chosen field the button does nothing, and no message appears.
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
  // A horizontal line: full item width and height 0.
  connect(btnLinha, &QPushButton::clicked, this, [=, this] { tenta([&] { designer_.AddLinha(1, ProximoY(), largura(), 0); }); });
  connect(btnRetangulo, &QPushButton::clicked, this, [=, this] {
    // The rectangle frames the whole label from its corner, which is why ProximoY leaves
    // rectangles out of its search.
    tenta([&] { designer_.AddRetangulo(0, 0, designer_.Layout().label.widthMm, designer_.Layout().label.heightMm); });
  });
  connect(btnRemover, &QPushButton::clicked, this, [=, this] {
    const int linha = tblItens_->currentRow();
    // The row is the item's index in the designer. With no current row currentRow gives -1, which
    // must not be cast to size_t.
    if (linha >= 0) tenta([&] { designer_.RemoveItem(static_cast<size_t>(linha)); });
  });
  connect(btnSalvar, &QPushButton::clicked, this, [this] { designer_.Salva(); });
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
  for (QDoubleSpinBox* s : {spnLargura_, spnAltura_, spnEspacoX_, spnEspacoY_}) {
    connect(s, &QDoubleSpinBox::valueChanged, this, [this] { AplicaGrade(); });
  }
  connect(spnColunas_, &QSpinBox::valueChanged, this, [this] { AplicaGrade(); });
  for (QDoubleSpinBox* s : {spnPapelLargura_, spnPapelAltura_, spnMargemEsquerda_, spnMargemDireita_,
                            spnMargemSuperior_, spnMargemInferior_}) {
    connect(s, &QDoubleSpinBox::valueChanged, this, [this] { AplicaPagina(); });
  }
  // Choosing a paper goes through AplicaPapel, which fills both size boxes before the page is
  // applied.
  connect(cmbPapel_, &QComboBox::currentIndexChanged, this, [this] { AplicaPapel(); });
  connect(cmbFonte_, &QComboBox::currentTextChanged, this, [this] { AplicaFormatoItem(); });
  connect(spnTamanhoFonte_, &QDoubleSpinBox::valueChanged, this, [this] { AplicaFormatoItem(); });
  connect(chkNegrito_, &QCheckBox::toggled, this, [this] { AplicaFormatoItem(); });
  connect(chkItalico_, &QCheckBox::toggled, this, [this] { AplicaFormatoItem(); });
  connect(cmbAlinhamento_, &QComboBox::currentIndexChanged, this, [this] { AplicaFormatoItem(); });
  connect(cmbAlinhamentoVertical_, &QComboBox::currentIndexChanged, this, [this] { AplicaFormatoItem(); });
  // Moving to another row loads that item's font into the controls below the table; without it the
  // next font change would give the new item the old one's settings.
  connect(tblItens_, &QTableWidget::currentCellChanged, this, [this] { MostraFormatoItem(); });
  // cellChanged is emitted for changes made by code too, so filling the table in Atualiza also
  // arrives here and is dropped by the atualizando_ test.
  connect(tblItens_, &QTableWidget::cellChanged, this, [this](int linha, int coluna) { AplicaCelula(linha, coluna); });
  Atualiza();
}

std::string LabelDesignerDialog::CampoSelecionado() const {
  const QListWidgetItem* item = lstCampos_->currentItem();
  return item == nullptr ? std::string() : item->data(Qt::UserRole).toString().toStdString();
}

// Takes the lowest bottom edge among the items and adds 1 mm. An empty label gives 1; a text at y
// = 1 with height 5 gives 7. The result is capped at 5 mm above the label's bottom, so on a 30 mm
// label it never exceeds 25 and further items start there.
double LabelDesignerDialog::ProximoY() const {
  double y = 1;
  for (const auto& item : designer_.Layout().items) {
    // A negative height counts as 0, so such an item cannot pull the result upwards.
    if (item.kind != ItemKind::kRect) y = std::max(y, item.yMm + std::max(0.0, item.heightMm) + 1);
  }
  // The inner max keeps the result from going negative on labels lower than 5 mm.
  return std::min(y, std::max(0.0, designer_.Layout().label.heightMm - 5));
}

// Sends the size, column and gap boxes to the model as one grid. When SetGrid throws, the Atualiza
// at the end puts the model's last grid back into the boxes.
void LabelDesignerDialog::AplicaGrade() {
  if (atualizando_) return;
  // Starts from the model's grid, so a value without a control here would be carried over
  // unchanged.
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

// Applies one edited cell. The change is made on a copy of the item, and the copy reaches the
// model only if the text was accepted, so a refused edit leaves the item untouched.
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
        // A bar code holds a field name, not free text, so only a name the designer offers is
        // accepted. Other kinds take the text as typed.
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
    // The type column cannot be edited; a change to it is refused.
    default: ok = false;
  }
  if (ok) {
    // The cell keeps the text as typed: "3,50" becomes "3,5" only at the next Atualiza.
    designer_.SetItem(static_cast<size_t>(linha), std::move(item));
  } else {
    // Refused: the cell shows the model's value again. The table is not
    // rebuilt here, since the edited cell is still in use by the view.
    atualizando_ = true;
    const LabelItem& atual = designer_.Layout().items[static_cast<size_t>(linha)];
    // Setting the text emits cellChanged again, hence the flag around these lines. The format
    // column has no line here because its text is never refused.
    if (coluna == kConteudo) celula->setText(Q(atual.kind == ItemKind::kBarcode ? atual.field : atual.text));
    if (coluna == kX) celula->setText(Milimetros(atual.xMm));
    if (coluna == kY) celula->setText(Milimetros(atual.yMm));
    if (coluna == kLargura) celula->setText(Milimetros(atual.widthMm));
    if (coluna == kAltura) celula->setText(Milimetros(atual.heightMm));
    atualizando_ = false;
  }
  AtualizaPrevia();
}

// Draws one label with the sample row. The model's template is copied first, so the page changes
// below stay out of the designer.
void LabelDesignerDialog::AtualizaPrevia() {
  const LabelTemplate& t = designer_.Layout();
  // One label on a page of its own size.
  LabelTemplate umaEtiqueta = t;
  // The page shrinks to the label's own size with the four margins at 0. A 60 × 30 label in three
  // columns is thus shown as a single 60 × 30 page.
  umaEtiqueta.page = {t.label.widthMm, t.label.heightMm, 0, 0, 0, 0};
  umaEtiqueta.label.columns = 1;
  const LinhaExemplo exemplo(designer_.Campos());
  const LabelDocument documento(umaEtiqueta, exemplo);
  // Page 0 is the first page, and the sample row is the only one there is.
  lblPrevia_->setPixmap(QPixmap::fromImage(documento.RenderPage(0, 200)));
}

// Writes the model into the controls with atualizando_ on. Without the flag the first setValue
// would start AplicaGrade, which would read the other boxes before they were updated and send
// their old values back to the model.
void LabelDesignerDialog::Atualiza() {
  atualizando_ = true;
  const LabelTemplate& t = designer_.Layout();
  spnLargura_->setValue(t.label.widthMm);
  spnAltura_->setValue(t.label.heightMm);
  spnColunas_->setValue(t.label.columns);
  spnEspacoX_->setValue(t.label.gapXMm);
  spnEspacoY_->setValue(t.label.gapYMm);
  // The choice of paper is not stored anywhere; it is worked out from the measures. Typing 148 ×
  // 210 therefore selects A5 by itself.
  cmbPapel_->setCurrentIndex(PapelDe(t.page));
  spnPapelLargura_->setValue(t.page.widthMm);
  spnPapelAltura_->setValue(t.page.heightMm);
  spnMargemEsquerda_->setValue(t.page.marginLeftMm);
  spnMargemDireita_->setValue(t.page.marginRightMm);
  spnMargemSuperior_->setValue(t.page.marginTopMm);
  spnMargemInferior_->setValue(t.page.marginBottomMm);
  // Changing the count keeps the remaining rows and the current cell, so the selected item stays
  // selected across a rebuild. Clearing the table would lose it.
  tblItens_->setRowCount(static_cast<int>(t.items.size()));
  for (size_t i = 0; i < t.items.size(); ++i) {
    const LabelItem& item = t.items[i];
    const int r = static_cast<int>(i);
    auto celula = [&](int c, const QString& v, bool editavel = true) {
      // The table takes ownership in setItem and deletes the item that was in the cell, so
      // pointers to cells are invalid after a rebuild.
      auto* w = new QTableWidgetItem(v);
      if (!editavel) w->setFlags(w->flags() & ~Qt::ItemIsEditable);
      tblItens_->setItem(r, c, w);
    };
    celula(kTipo, NomeTipo(item.kind), false);
    // Bar codes show their field name and other items their text; lines and rectangles have a
    // read-only cell.
    celula(kConteudo, Q(item.kind == ItemKind::kBarcode ? item.field : item.text),
           item.kind == ItemKind::kText || item.kind == ItemKind::kBarcode);
    celula(kX, Milimetros(item.xMm));
    celula(kY, Milimetros(item.yMm));
    celula(kLargura, Milimetros(item.widthMm));
    celula(kAltura, Milimetros(item.heightMm));
    celula(kFormato, Q(item.format), item.kind == ItemKind::kText);
  }
  atualizando_ = false;
  // The row may now stand for another item, for instance after a removal, so the font controls are
  // loaded again.
  MostraFormatoItem();
  AtualizaPrevia();
}

// Copies the chosen paper's size into the two boxes and applies the page once, with the margins as
// they are.
void LabelDesignerDialog::AplicaPapel() {
  if (atualizando_) return;
  const int papel = cmbPapel_->currentIndex();
  // An index of -1 means that nothing is selected, and must not reach the array.
  if (papel < 0 || papel >= kPapelPersonalizado) {
    // A custom size keeps the measures typed; the user changes them.
    return;
  }
  // Both boxes change under the flag. Otherwise going from A4 to A5 would first send a page of 148
  // × 297, the new width with the old height.
  atualizando_ = true;
  spnPapelLargura_->setValue(kPapeis[papel].largura);
  spnPapelAltura_->setValue(kPapeis[papel].altura);
  atualizando_ = false;
  AplicaPagina();
}

// Builds the page from the six boxes. If SetPage throws, Atualiza restores the boxes; if it
// succeeds, Atualiza also moves the paper list to the entry that fits the new size.
void LabelDesignerDialog::AplicaPagina() {
  if (atualizando_) return;
  PageSetup p;
  p.widthMm = spnPapelLargura_->value();
  p.heightMm = spnPapelAltura_->value();
  p.marginLeftMm = spnMargemEsquerda_->value();
  p.marginRightMm = spnMargemDireita_->value();
  p.marginTopMm = spnMargemSuperior_->value();
  p.marginBottomMm = spnMargemInferior_->value();
  try {
    designer_.SetPage(p);
  } catch (const std::exception&) {
    // Margins wider than the paper while the user types: the last valid page stays.
  }
  Atualiza();
}

// Loads the current item's font and alignment into the controls. They are disabled when no row is
// current or the item is a line or rectangle.
void LabelDesignerDialog::MostraFormatoItem() {
  const int linha = tblItens_->currentRow();
  const auto& itens = designer_.Layout().items;
  const bool temFonte = linha >= 0 && static_cast<size_t>(linha) < itens.size() &&
                        (itens[static_cast<size_t>(linha)].kind == ItemKind::kText ||
                         itens[static_cast<size_t>(linha)].kind == ItemKind::kBarcode);
  for (QWidget* w : std::initializer_list<QWidget*>{cmbFonte_, spnTamanhoFonte_, chkNegrito_, chkItalico_,
                                                    cmbAlinhamento_, cmbAlinhamentoVertical_}) {
    w->setEnabled(temFonte);
  }
  if (!temFonte) return;
  const LabelItem& item = itens[static_cast<size_t>(linha)];
  const bool texto = item.kind == ItemKind::kText;
  // Runs after the loop, which enabled all six controls: a bar code has a font to edit but no
  // alignment.
  cmbAlinhamento_->setEnabled(texto);
  cmbAlinhamentoVertical_->setEnabled(texto);
  // The old value is restored instead of a plain false, because this method can be reached through
  // currentCellChanged while Atualiza is still filling the table. Clearing the flag there would
  // let the remaining writes act as edits.
  const bool antes = atualizando_;
  atualizando_ = true;
  cmbFonte_->setCurrentText(Q(item.font.family));
  spnTamanhoFonte_->setValue(item.font.sizePt);
  chkNegrito_->setChecked(item.font.bold);
  chkItalico_->setChecked(item.font.italic);
  // findData gives -1 for a value not in the list, which leaves the box without a selection.
  cmbAlinhamento_->setCurrentIndex(cmbAlinhamento_->findData(static_cast<int>(item.align)));
  cmbAlinhamentoVertical_->setCurrentIndex(cmbAlinhamentoVertical_->findData(static_cast<int>(item.valign)));
  atualizando_ = antes;
}

// Writes the font controls into the current item, and returns early for the kinds that have no
// font.
void LabelDesignerDialog::AplicaFormatoItem() {
  if (atualizando_) return;
  const int linha = tblItens_->currentRow();
  if (linha < 0 || static_cast<size_t>(linha) >= designer_.Layout().items.size()) return;
  LabelItem item = designer_.Layout().items[static_cast<size_t>(linha)];
  if (item.kind != ItemKind::kText && item.kind != ItemKind::kBarcode) return;
  const std::string familia = cmbFonte_->currentText().trimmed().toStdString();
  // An emptied family box, as happens while a name is being retyped, keeps the previous family.
  if (!familia.empty()) item.font.family = familia;
  item.font.sizePt = spnTamanhoFonte_->value();
  item.font.bold = chkNegrito_->isChecked();
  item.font.italic = chkItalico_->isChecked();
  // The alignment boxes are not loaded for a bar code and may still show another item's values, so
  // they must not be copied into it.
  if (item.kind == ItemKind::kText) {
    item.align = static_cast<Align>(cmbAlinhamento_->currentData().toInt());
    item.valign = static_cast<VAlign>(cmbAlinhamentoVertical_->currentData().toInt());
  }
  designer_.SetItem(static_cast<size_t>(linha), std::move(item));
  // Only the preview is redrawn. Atualiza would write the trimmed family back into its box, and
  // the space typed after "Courier" would vanish before "New" could follow.
  AtualizaPrevia();
}

// The window is prepared before the base class handles the event, and on each show, not just the
// first.
void LabelDesignerDialog::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
}

}  // namespace packages::labels::ui
