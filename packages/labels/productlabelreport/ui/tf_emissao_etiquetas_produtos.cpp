/*
 * Builds the label printing window in code and keeps its widgets in step with a controller that
 * holds the state and does the work. A user action runs a controller method, mostly through Acao,
 * which turns an exception into an alert; then Mostra copies codes, descriptions, captions and
 * enabled states back into the widgets. Actions that can change the list or its marks end in
 * MostraLista, which binds or refreshes the grid. The typed dates go the other way, read by
 * LeDatas before a filtering. The helper, the controller and the panel must exist, in that order,
 * before the first Acao.
 */
#include "packages/labels/productlabelreport/ui/tf_emissao_etiquetas_produtos.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/colunas_grade.h"
#include "packages/common/ui/host_objects.h"
#include "packages/labels/report/report_fields.h"
#include "packages/labels/report/ui/label_preview_dialog.h"
#include "platform/core/date_time.h"
#include "platform/ui/data_set_model.h"

namespace packages::labels::ui {

namespace {

// The IMPRIMIR column drawn as a check mark: marked ("1") or not (anything else).
class MarcaDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Replaces the default cell painting, so neither the "1" nor the selection colour is drawn under
  // the box. The box keeps one pixel free above and below and is at most 16 high: a row 14 high
  // gives a box of 12, a row 30 high one of 16.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->fillRect(option.rect, option.palette.base());
    QStyleOptionButton caixa;
    caixa.rect = QRect(option.rect.left() + 10, option.rect.top() + 1, 16, std::min(16, option.rect.height() - 2));
    caixa.state = QStyle::State_Enabled | (index.data().toString() == "1" ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawControl(QStyle::CE_CheckBox, &caixa, painter);
  }
};

// Prices and stocks in the formats of the product list; the sequential
// list, which gives its own none, shows the same fields the same way.
const std::vector<packages::ui::ColunaGrade>& Formatos() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<packages::ui::ColunaGrade> formatos = {
      {"ESTOQUE_ATUAL", "", "#,##0.000", ""}, {"ESTOQUE_DISP", "", "#,##0.000", ""},
      {"TPRC_PRC_FINAL", "", ",0.00", ""},    {"TPRC_PRC_MINIMO", "", ",0.00", ""},
      {"TPRC_PRC_ESP", "", ",0.00", ""},      {"TPRC_PRC_VAREJO", "", ",0.00", ""},
  };
  return formatos;
}

// An empty date edit reads "//", because text() leaves out the blanks of the mask but keeps its
// separators. An empty edit and an impossible day such as 31/02/2026 both give nullopt; a caller
// that must tell them apart looks at the text itself, as DatasValidas does.
std::optional<platform::TDateTime> Data(const QLineEdit* edit) {
  const std::string texto = edit->text().trimmed().toStdString();
  if (texto.empty() || texto == "//") return std::nullopt;
  return platform::ParseDateTime(texto);
}

}  // namespace

// Connects the controller to the window through the functions in ServicosEmissao. Those functions
// keep a reference to the helper and to this form, so the helper must outlive the controller.
TFEmissaoEtiquetasProdutos::TFEmissaoEtiquetasProdutos(QWidget* mainForm) : TfBasico(mainForm) {
  setObjectName("TFEmissaoEtiquetasProdutos");
  setWindowTitle("Emissão Etiquetas");
  Label1()->setText("Emissão Etiquetas de Produtos");
  TFuncoes& funcoes = packages::ui::FuncBasico(mainForm);
  SetFuncBasico(&funcoes);
  ServicosEmissao s;
  s.Busca_Registro = [&funcoes](platform::db::DataSet& ds, std::string_view campos, std::string_view filtro) {
    return funcoes.Busca_Registro(ds, campos, filtro);
  };
  s.TabPrecoPadrao = [&funcoes] { return funcoes.TabPrecoPadrao(); };
  s.GetTempFile = [](std::string_view prefixo) { return TFuncoes::GetTempFile(prefixo); };
  // The member Previsualiza is looked up at each print, so it can be set after construction.
  // Without it the preview window opens modally and printing waits until it is closed.
  s.Previsualiza = [this](const LabelDocument& documento) {
    if (Previsualiza) {
      Previsualiza(documento);
      return;
    }
    LabelPreviewDialog previa(documento, this);
    previa.exec();
  };
  // The controller names the widget to focus by its object name. The names given in MontaPainel
  // are therefore part of the contract: after a rename the lookup finds nothing and the focus
  // silently stays where it was.
  s.Foca = [this](const std::string& controle) {
    if (auto* w = findChild<QWidget*>(QString::fromStdString(controle))) w->setFocus();
  };
  controlador_ = std::make_unique<EmissaoEtiquetasProdutos>(funcoes, std::move(s));
  SetCampoFiltro("edtDescricao");
  // The panel comes before the first Acao, since Acao ends in Mostra, which writes to these edits
  // and buttons.
  MontaPainel();
  for (QPushButton* b : {btnPesquisar(), btnExcluir(), btnAlterar(), btnNovo(), btnImprimir()}) b->setVisible(false);
  // Key presses reach the grid itself, mouse events its viewport, so eventFilter has to watch
  // both.
  grdBasico()->installEventFilter(this);
  grdBasico()->viewport()->installEventFilter(this);
  // Run through Acao so that a failure to open the lists is shown as an alert and does not leave
  // the constructor.
  Acao("abrir as listas", [this] { controlador_->FormCreate(); });
}

// The members, the controller among them, are destroyed before the base class part. The list is
// detached first so that the base form does not keep a data set reached through a controller that
// is gone.
TFEmissaoEtiquetasProdutos::~TFEmissaoEtiquetasProdutos() { SetCdsBasico(nullptr); }

// Creates the panel and the extra buttons and connects their signals. The slots use the controller
// when they run, not here.
void TFEmissaoEtiquetasProdutos::MontaPainel() {
  panelFiltro_ = new QFrame(this);
  panelFiltro_->setObjectName("panelFiltro");
  auto* grade = new QGridLayout(panelFiltro_);
  btnFlat_ = new QPushButton(panelFiltro_);
  btnFlat_->setObjectName("btnFlat");
  // In a dialog an auto-default button can answer the Enter key; turned off on the buttons made
  // here, Enter in an edit stays with that edit.
  btnFlat_->setAutoDefault(false);
  lblTexto_ = new QLabel(panelFiltro_);
  lblTexto_->setObjectName("lblTexto");
  grade->addWidget(btnFlat_, 0, 0);
  grade->addWidget(lblTexto_, 0, 1, 1, 3);
  struct Def {
    Codigo codigo;
    const char* rotulo;
    const char* edtCodigo;
    const char* edtDescricao;
    const char* btnPesquisa;
  };
  // One entry makes one complete row: label, code, description, search button and their
  // connections. The object names are what Foca and findChild search for.
  const Def defs[] = {
      {Codigo::kProduto, "Produto", "edtCod_Prod", "edtProduto", "btnPesq_Prod"},
      {Codigo::kTabela, "Tabela de preços", "edtCodTabela", "edtDescTabela", "btnPesq_Tabela"},
      {Codigo::kEtiqueta, "Etiqueta", "edtCod_Etiqueta", "edtEtiqueta", "btnPesq_Etiqueta"},
      {Codigo::kGrupo, "Grupo de produtos", "edtCod_Grupo", "edtGrupo", "btnPesq_Grupo"},
      {Codigo::kMarca, "Marca de produtos", "edtCod_Marca", "edtMarca", "btnPesq_Marca"},
      {Codigo::kModelo, "Modelo de produtos", "edtCod_Modelo", "edtModelo", "btnPesq_Modelo"},
  };
  // Only digits can be typed into the code edits.
  auto* soDigitos = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
  // Row 0 holds btnFlat and lblTexto. The six entries fill rows 1 to 6 and leave linha at 7, so
  // the dates go to row 7 and the buttons to row 8.
  int linha = 1;
  for (const Def& d : defs) {
    LinhaCodigo l{d.codigo, new QLineEdit(panelFiltro_), new QLineEdit(panelFiltro_), new QPushButton("...", panelFiltro_)};
    l.edtCodigo->setObjectName(d.edtCodigo);
    // One validator serves all the code edits. Its pattern also accepts the empty text, so Enter
    // in an emptied edit still ends the editing and reaches SaiCodigo.
    l.edtCodigo->setValidator(soDigitos);
    if (d.codigo == Codigo::kTabela) l.edtCodigo->setMaxLength(8);
    l.edtDescricao->setObjectName(d.edtDescricao);
    l.edtDescricao->setReadOnly(true);
    l.btnPesquisa->setObjectName(d.btnPesquisa);
    l.btnPesquisa->setAutoDefault(false);
    grade->addWidget(new QLabel(d.rotulo, panelFiltro_), linha, 0);
    grade->addWidget(l.edtCodigo, linha, 1);
    grade->addWidget(l.edtDescricao, linha, 2);
    grade->addWidget(l.btnPesquisa, linha, 3);
    // Copied because the slots outlive both the loop variable and the local table.
    const Codigo c = d.codigo;
    // textEdited comes from the user's typing, not from setText, so what Mostra writes does not
    // return here as typed text.
    connect(l.edtCodigo, &QLineEdit::textEdited, this, [this, c](const QString& texto) {
      controlador_->DigitaCodigo(c, texto.toStdString());
    });
    // Mostra can disable or hide widgets, which may move the focus and end an edit. The mostrando_
    // check keeps that from validating a code in the middle of the refresh.
    connect(l.edtCodigo, &QLineEdit::editingFinished, this, [this, c] {
      if (!mostrando_) Acao("validar o código", [this, c] { controlador_->SaiCodigo(c); });
    });
    connect(l.btnPesquisa, &QPushButton::clicked, this,
            [this, c] { Acao("pesquisar", [this, c] { controlador_->Pesquisa(c); }); });
    codigos_.push_back(l);
    ++linha;
  }
  rgFiltroData_ = new QGroupBox("Data de cadastro", panelFiltro_);
  rgFiltroData_->setObjectName("rgFiltroData");
  auto* datas = new QHBoxLayout(rgFiltroData_);
  edtDataInicial_ = new QLineEdit(rgFiltroData_);
  edtDataInicial_->setObjectName("edtDataInicial");
  edtDataInicial_->setToolTip("Data inicial de cadastro");
  edtDataFinal_ = new QLineEdit(rgFiltroData_);
  edtDataFinal_->setObjectName("edtDataFinal");
  edtDataFinal_->setToolTip("Data final de cadastro");
  const std::pair<QLineEdit*, const char*> calendarios[] = {{edtDataInicial_, "Data inicial de cadastro"},
                                                            {edtDataFinal_, "Data final de cadastro"}};
  for (const auto& [e, titulo] : calendarios) {
    // With this mask editingFinished needs every digit in place, so an emptied or half-typed date
    // does not arrive through the connection below. The filter button calls LeDatas itself for
    // that reason.
    e->setInputMask("99/99/9999");
    datas->addWidget(e);
    connect(e, &QLineEdit::editingFinished, this, [this] { LeDatas(); });
    // The button beside the edit picks the day on a calendar.
    auto* btnCalendario = new QPushButton("...", rgFiltroData_);
    btnCalendario->setObjectName(e->objectName() + "Calendario");
    btnCalendario->setAutoDefault(false);
    // Without a focus policy the button is skipped by Tab and a click on it leaves the focus where
    // it was.
    btnCalendario->setFocusPolicy(Qt::NoFocus);
    datas->addWidget(btnCalendario);
    // titulo points to a string literal, so the copied pointer stays valid after the local array
    // is gone.
    connect(btnCalendario, &QPushButton::clicked, this, [this, e, titulo] { EscolheData(e, titulo); });
  }
  grade->addWidget(rgFiltroData_, linha, 0, 1, 4);
  auto* botoes = new QHBoxLayout;
  auto* btnFiltrar = new QPushButton("&Filtrar", panelFiltro_);
  btnFiltrar->setObjectName("btnFiltrar");
  auto* btnLimpar = new QPushButton("&Limpar", panelFiltro_);
  btnLimpar->setObjectName("btnLimpar");
  for (QPushButton* b : {btnFiltrar, btnLimpar}) {
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  botoes->addStretch();
  grade->addLayout(botoes, linha + 1, 0, 1, 4);
  // The panel goes between the title and the button bar.
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, panelFiltro_);

  btnSolicitacoes_ = new QPushButton("Imprimir", Panel1());
  btnSolicitacoes_->setObjectName("btnSolicitacoes");
  btnSolicitacoes_->setAutoDefault(false);
  Panel1()->layout()->addWidget(btnSolicitacoes_);
  btnMarcar_ = new QPushButton(Panel3());
  btnMarcar_->setObjectName("btnMarcar");
  btnMarcar_->setAutoDefault(false);
  // The cast relies on the base form giving Panel3 a QHBoxLayout; position 0 puts the button first
  // in it.
  static_cast<QHBoxLayout*>(Panel3()->layout())->insertWidget(0, btnMarcar_);

  connect(btnFlat_, &QPushButton::clicked, this, [this] {
    controlador_->btnFlatClick();
    MostraPainel();
  });
  // The dates are checked before anything reaches the controller, so a refused date leaves the
  // present list as it is. MostraLista also runs after a stopped filtering, because the controller
  // may already have switched to another list.
  connect(btnFiltrar, &QPushButton::clicked, this, [this] {
    if (!DatasValidas()) return;
    LeDatas();
    Acao("filtrar", [this] { controlador_->Filtrar(); });
    MostraLista();
  });
  // Mostra does not write the date edits, so they are cleared here by hand.
  connect(btnLimpar, &QPushButton::clicked, this, [this] {
    controlador_->Limpar();
    edtDataInicial_->clear();
    edtDataFinal_->clear();
    // The emptied codes and descriptions shown, and the date rule without a layout.
    Mostra();
    MostraLista();
  });
  connect(btnMarcar_, &QPushButton::clicked, this, [this] {
    Acao("marcar", [this] { controlador_->btnMarcarClick(); });
    MostraLista();
  });
  // The list is shown again after printing because the controller may have narrowed it to the
  // marked rows; the grid then has to follow the restored rows.
  connect(btnSolicitacoes_, &QPushButton::clicked, this, [this] {
    Acao("imprimir", [this] { controlador_->Imprimir(); });
    MostraLista();
  });
}

// `oque` is the verb that completes the alert: "filtrar" with an exception text of "x" gives "Erro
// ao filtrar." and then "[x]". Mostra runs after success and failure alike, so the widgets also
// show what a stopped action had already changed. Exceptions not derived from std::exception pass
// through.
void TFEmissaoEtiquetasProdutos::Acao(const char* oque, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    FuncBasico()->Alerta(std::string("Erro ao ") + oque + ".\r[" + e.what() + "]", platform::kAlertaErro);
  }
  Mostra();
}

// Modal: the method waits for the choice. Cancel leaves both the edit and the controller
// untouched.
void TFEmissaoEtiquetasProdutos::EscolheData(QLineEdit* edit, const char* titulo) {
  QDialog janela(this);
  janela.setObjectName("dlgCalendario");
  janela.setWindowTitle(QString::fromUtf8(titulo));
  auto* calendario = new QCalendarWidget(&janela);
  calendario->setObjectName("calendario");
  const std::optional<platform::TDateTime> atual = Data(edit);
  const QDate hoje = QDate::currentDate();
  // Opens on the date already typed when it is a real day, otherwise on today.
  calendario->setSelectedDate(atual ? QDate::fromString(edit->text(), "dd/MM/yyyy") : hoje);
  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &janela);
  auto* coluna = new QVBoxLayout(&janela);
  coluna->addWidget(calendario);
  coluna->addWidget(botoes);
  connect(calendario, &QCalendarWidget::activated, &janela, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::accepted, &janela, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, &janela, &QDialog::reject);
  if (janela.exec() != QDialog::Accepted) return;
  // The padded format fits the mask: 5 March 2026 goes in as 05/03/2026. setText does not emit
  // editingFinished, so the new date is passed on by the explicit LeDatas.
  edit->setText(calendario->selectedDate().toString("dd/MM/yyyy"));
  LeDatas();
}

// Passes both dates each time; an edit without a readable date clears that limit in the
// controller. An impossible day would be cleared too, hence DatasValidas before a filtering.
void TFEmissaoEtiquetasProdutos::LeDatas() {
  controlador_->SetDataInicial(Data(edtDataInicial_));
  controlador_->SetDataFinal(Data(edtDataFinal_));
}

// Stops at the first bad edit, so one alert is shown at a time. "//" counts as not typed and
// passes, 31/02/2026 counts as typed but yields no date and is refused, and a half-typed date is
// judged by the same test. Disabled edits are skipped, since the dates do not apply then.
bool TFEmissaoEtiquetasProdutos::DatasValidas() {
  const std::pair<QLineEdit*, const char*> datas[] = {{edtDataInicial_, "Data inicial de cadastro"},
                                                      {edtDataFinal_, "Data final de cadastro"}};
  for (const auto& [edit, nome] : datas) {
    // The mask shows "//" in an empty edit; anything typed must be a real day.
    const bool digitada = !edit->text().remove('/').trimmed().isEmpty();
    if (!edit->isEnabled() || !digitada || Data(edit)) continue;
    FuncBasico()->Alerta(std::string(nome) + " inválida: corrija-a ou apague-a.", platform::kAlertaErro);
    edit->setFocus();
    return false;
  }
  return true;
}

// Before the first filtering CdsBasico() is null, so the filter frame may be given no data set
// here.
void TFEmissaoEtiquetasProdutos::FormShow() {
  frmFiltro().SetDataSet(CdsBasico());
  frmFiltro().SetFuncoes(FuncBasico());
  // The quick search over the list, to find the products to mark.
  ctlFiltroBase()->setEnabled(true);
  ctlFiltroBase()->setVisible(true);
  controlador_->FormShow();
  Mostra();
}

void TFEmissaoEtiquetasProdutos::FormKeyPress(int key) { TfBasico::FormKeyPress(key); }

// The controller hears of the new rows before Mostra asks it for the caption of btnMarcar.
void TFEmissaoEtiquetasProdutos::DadosRelidos() {
  controlador_->ListaRelida();
  Mostra();
}

void TFEmissaoEtiquetasProdutos::MostraPainel() {
  const bool expandido = controlador_->AlturaPainel() == EmissaoEtiquetasProdutos::kPainelExpandido;
  // The search is recursive, so the parent check limits it to the panel's direct children; the
  // date edits follow their group box. btnFlat and lblTexto stay visible, or a collapsed panel
  // could not be opened again.
  for (QWidget* w : panelFiltro_->findChildren<QWidget*>()) {
    if (w != btnFlat_ && w != lblTexto_ && w->parentWidget() == panelFiltro_) w->setVisible(expandido);
  }
  // Open, the panel takes what its fields need (measured with them shown).
  panelFiltro_->setFixedHeight(controlador_->AlturaPainel() == EmissaoEtiquetasProdutos::kPainelRecolhido
                                   ? 31
                                   : std::max(197, panelFiltro_->layout()->minimumSize().height()));
  // Activated at once so that the size hints read below already count the new panel height.
  if (layout() != nullptr) layout()->activate();
  // Opened, the panel takes its room from the window, not from the list:
  // the window grows to what it asks for, within the screen (the window's
  // placement keeps it on the screen as it grows).
  if (isWindow() && height() < sizeHint().height()) {
    // A height of 768 available on the screen gives a limit of 728: a hint of 800 is cut to 728, a
    // hint of 600 is used whole. The minimum size hint wins over the limit. Collapsing the panel
    // does not shrink the window, as the window is resized just when it is lower than its hint.
    const QScreen* tela = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    const int maxima = tela != nullptr ? tela->availableGeometry().height() - 40 : sizeHint().height();
    resize(width(), std::max(minimumSizeHint().height(), std::min(sizeHint().height(), maxima)));
  }
  lblTexto_->setText(QString::fromStdString(controlador_->lblTexto()));
  btnFlat_->setIcon(style()->standardIcon(expandido ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
}

// Copies the controller's state into the widgets, never the reverse. mostrando_ stays set until
// MostraPainel is done, because hiding fields can move the focus too.
void TFEmissaoEtiquetasProdutos::Mostra() {
  mostrando_ = true;
  for (const LinhaCodigo& l : codigos_) {
    const CampoCodigo& c = controlador_->Campo(l.codigo);
    // Written only when different, since setText would move the cursor to the end of an edit the
    // user is in.
    if (l.edtCodigo->text().toStdString() != c.codigo) l.edtCodigo->setText(QString::fromStdString(c.codigo));
    l.edtDescricao->setText(QString::fromStdString(c.descricao));
  }
  const bool datas = controlador_->DatasHabilitadas();
  edtDataInicial_->setEnabled(datas);
  edtDataFinal_->setEnabled(datas);
  rgFiltroData_->setEnabled(datas);
  rgFiltroData_->setFocusPolicy(datas ? Qt::TabFocus : Qt::NoFocus);
  btnMarcar_->setText(QString::fromStdString(controlador_->btnMarcarCaption()));
  // The icon is chosen by comparing the caption, ampersand included, so this literal has to match
  // the controller's text exactly.
  btnMarcar_->setIcon(style()->standardIcon(controlador_->btnMarcarCaption() == "&Desmarcar todos"
                                                ? QStyle::SP_DialogCancelButton
                                                : QStyle::SP_DialogApplyButton));
  MostraPainel();
  mostrando_ = false;
}

// Handles two cases. When the controller's list is another data set than the one shown, it is
// bound and its columns are set up; when it is the same one, the model is just reset and the
// current row kept.
void TFEmissaoEtiquetasProdutos::MostraLista() {
  // A list whose filtering stopped before it was ever opened has no fields
  // yet: the grid stays empty until it opens.
  platform::db::DataSet* lista = controlador_->cdsBasico();
  if (lista != nullptr && !lista->IsOpen()) lista = nullptr;
  if (CdsBasico() != lista) {
    SetCdsBasico(lista);
    if (CdsBasico() != nullptr) {
      const int coluna = static_cast<int>(CdsBasico()->FieldIndex("IMPRIMIR"));
      // The grid is made the parent because setItemDelegateForColumn does not take ownership. The
      // column is looked up by field name, as its position depends on the list.
      grdBasico()->setItemDelegateForColumn(coluna, new MarcaDelegate(grdBasico()));
      const auto& grade =
          CdsBasico() == &controlador_->Dm().cdsCodBarraSeq() ? GradeCodBarraSeq() : GradeProdutos();
      // Hiding goes by column position, and the same position holds different fields in the two
      // lists. All columns are shown first, so nothing hidden for the previous list carries over.
      for (size_t i = 0; i < CdsBasico()->FieldCount(); ++i) grdBasico()->setColumnHidden(static_cast<int>(i), false);
      for (const RotuloGrade& r : grade) {
        const int c = static_cast<int>(CdsBasico()->FieldIndex(r.name));
        // An entry without a caption leaves the column's title alone and just sets whether it is
        // hidden.
        if (!r.caption.empty()) dsGrid()->SetTitulo(r.name, QString::fromUtf8(r.caption.data(), static_cast<qsizetype>(r.caption.size())));
        grdBasico()->setColumnHidden(c, r.hidden);
      }
      for (const packages::ui::ColunaGrade& f : Formatos()) {
        dsGrid()->SetFormato(f.campo, packages::ui::FormatadorDe(f));
      }
      // The columns sized again for their titles and formatted values.
      packages::ui::ResizeColunas(*grdBasico());
      packages::ui::AlargaParaAGrade(this, *grdBasico());
    }
  } else if (dsGrid() != nullptr) {
    // Read before Reset, because a model reset drops the current index.
    const auto atual = LinhaAtual();
    dsGrid()->Reset();
    if (atual && CdsBasico()->RowCount() > 0) {
      // The row is held within the new list: with row 3 current and two rows left, row 1 becomes
      // current. An empty list gets no current row.
      grdBasico()->setCurrentIndex(dsGrid()->index(static_cast<int>(std::min(*atual, CdsBasico()->RowCount() - 1)), 0));
    }
  }
}

// Turns the mark over on the space key or on a click in the IMPRIMIR column; other events go on to
// the base form.
bool TFEmissaoEtiquetasProdutos::eventFilter(QObject* watched, QEvent* event) {
  const bool temLinhas = CdsBasico() != nullptr && CdsBasico()->RowCount() > 0;
  if (watched == grdBasico() && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    if (temLinhas) {
      if (auto linha = LinhaAtual()) {
        // The row is taken by value before the action, because MostraLista resets the model
        // afterwards and the indexes from before are no longer valid.
        Acao("marcar", [this, l = *linha] { controlador_->AlternaMarca(l); });
        MostraLista();
      }
    }
    return true;  // the space key is consumed
  }
  if (watched == grdBasico()->viewport() && event->type() == QEvent::MouseButtonRelease && temLinhas) {
    // The event position is in viewport coordinates, which is what indexAt expects. A click below
    // the last row gives an invalid index and goes on to the base form.
    const QModelIndex indice = grdBasico()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (indice.isValid() && static_cast<size_t>(indice.column()) == CdsBasico()->FieldIndex("IMPRIMIR")) {
      Acao("marcar", [this, l = static_cast<size_t>(indice.row())] { controlador_->AlternaMarca(l); });
      MostraLista();
      return true;
    }
  }
  return TfBasico::eventFilter(watched, event);
}

}  // namespace packages::labels::ui
