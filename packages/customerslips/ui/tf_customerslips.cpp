/*
 * Drives a window that lists receivables and acts on the ticked ones: generating, synchronising,
 * mailing and settling bank slips and editing their messages. The data module dm_ owns the list
 * and does the work; the form collects input, shows the text the module returns and, after
 * generation, synchronisation, settlement or message editing, filters again to reload. The module
 * calls back through DepoisDeRecarregar, which resets the grid and its columns. Cell painting
 * reads the same module. Actions that may throw run inside Protegido or Acao, which turn the
 * exception into an alert.
 */
#include "packages/customerslips/ui/tf_customerslips.h"

#include <algorithm>
#include <tuple>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyleOptionButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "packages/common/ui/colunas_grade.h"
#include "packages/common/ui/fora_da_janela.h"
#include "packages/common/ui/host_objects.h"
#include "packages/customerslips/receivable_settle.h"
#include "packages/customerslips/ui/tf_mensagens_boleto.h"
#include "platform/core/dialogs.h"
#include "platform/ui/data_set_model.h"

namespace packages::customerslips::ui {

namespace {

namespace pui = packages::ui;

// Colours are kept as the shops' settings write them: blue in the high byte.
QColor CorWindows(unsigned valor) { return QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF); }

// Built on the first call and then shared by reference. Entries are tied to the data by field
// name, so a name here must match the list's field exactly.
const std::vector<pui::ColunaGrade>& ColunasDaLista() {
  static const std::vector<pui::ColunaGrade> colunas = [] {
    std::vector<pui::ColunaGrade> c = {
        {"SELECIONADA", "Selecionadas", "", ""},
        {"SINCRONIZADO", "Sincronizadas", "", ""},
        {"CREC_STATUS", "Status", "", ""},
        {"CREC_ID", "Nrº Reg.", "", ""},
        {"CREC_DESCRICAO", "Provêniencia", "", ""},
        {"TIPOPAGAMENTO", "Tipo Doc.", "", ""},
        {"CREC_NUMERO", "Nrº Doc.", "", ""},
        {"NOMELCLIENTE", "Cliente", "", ""},
        {"CREC_DTA_EMISSAO", "Dt. Emissão", "dd/mm/yyyy", ""},
        {"CREC_DTA_VCTO", "Dt. Vencto", "dd/mm/yyyy", ""},
        {"CREC_DTA_PGTO", "Dt. Pagto", "dd/mm/yyyy", ""},
        {"CREC_VALOR", "Vlr. Doc.", "0.00", ""},
        {"CREC_VALOR_PAGO", "Vlr. Pago", "0.00", ""},
        {"PLCT_CODIGO", "Cód. Simplif.", "", ""},
        {"PLANOCONTA", "Plano de Contas", "", ""},
        {"CREC_DTA_CADASTRO", "Dt. Cadastro", "dd/mm/yyyy", ""},
        {"NOMEUSUARIO", "Usuário", "", ""},
        {"CLIE_EMAIL", "Email", "", ""},
        {"ASSUNTO", "Assunto", "", ""},
        {"EMAIL_COPIA", "Email Cópia", "", ""},
        {"DEMOSTRATIVO1", "Proveniência", "", ""},
        {"DEMOSTRATIVO2", "Demostrativo 2", "", ""},
        {"DEMOSTRATIVO3", "Demostrativo 3", "", ""},
        {"INSTRUCAO1", "Instrução 1", "", ""},
        {"INSTRUCAO2", "Instrução 2", "", ""},
        {"INSTRUCAO3", "Instrução 3", "", ""},
        {"INSTRUCAO4", "Instrução 4", "", ""},
    };
    // These show under their own field names; the documents with their masks.
    for (const char* campo : {"BOLT_NOSSO_NUMERO", "BOLT_MENSAGEM", "CIDADE", "UF"}) c.push_back({campo, campo, "", ""});
    c.push_back({"CEP", "CEP", "", pui::kMascaraCep});
    c.push_back({"CLIE_CNPJ", "CLIE_CNPJ", "", pui::kMascaraCnpjCpf});
    for (const char* campo : {"BOLT_JUROSDIA", "BOLT_MULTA", "BOLT_URL", "BOLT_REGISTRADO", "BOLT_IID"}) {
      c.push_back({campo, campo, "", ""});
    }
    return c;
  }();
  return colunas;
}

// The tick box of a row, 16 by 16, as the grid draws it.
void DesenhaSelecao(QPainter& painter, QRect area, bool marcada) {
  // The option carries a rectangle and a state but no widget, which lets the grid's cells and the
  // pixmap of ImagemSelecao share this drawing.
  QStyleOptionButton caixa;
  caixa.rect = area;
  caixa.state = QStyle::State_Enabled | (marcada ? QStyle::State_On : QStyle::State_Off);
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &caixa, &painter);
}

// Paints the cells for which PinturaDaCelula gives a look and leaves the others to the base
// delegate. It holds a reference to the data module, which must stay alive as long as the grid can
// paint.
class DelegateBoletos : public QStyledItemDelegate {
 public:
  DelegateBoletos(const TdmCustomerslips& dm, QObject* parent) : QStyledItemDelegate(parent), dm_(dm) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto& cds = dm_.cdsContasReceber();
    const size_t coluna = static_cast<size_t>(index.column());
    // The model's column number is used as the field's index, so both must keep the same order. A
    // column beyond the fields, as with a list that has none, is drawn the ordinary way.
    if (coluna >= cds.FieldCount()) return QStyledItemDelegate::paint(painter, option, index);
    const std::string& campo = cds.FieldName(coluna);
    const size_t linha = static_cast<size_t>(index.row());
    // A row past the end of the data is passed as nullopt, which gives the status column its "Sem
    // Reg." look.
    const Pintura pintura = PinturaDaCelula(dm_, campo, linha < cds.RowCount() ? std::optional(linha) : std::nullopt);
    if (pintura.vazio) return QStyledItemDelegate::paint(painter, option, index);
    // The view uses one painter for many cells; without the save and restore the bold font would
    // leak into the next ones.
    painter->save();
    painter->fillRect(option.rect, pintura.fundo);
    if (campo == "SELECIONADA") {
      // PinturaDaCelula gives this column a look only when there is a row, so linha is within the
      // list here.
      DesenhaSelecao(*painter, QRect(option.rect.left() + 10, option.rect.top() + 1, 16, 16), dm_.Selecionada(linha));
    } else {
      QFont fonte = option.font;
      fonte.setBold(true);
      painter->setFont(fonte);
      // The left margin follows the font size: 9 points give 5 pixels.
      painter->drawText(option.rect.adjusted(fonte.pointSize() - 4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                        pintura.texto);
    }
    painter->restore();
  }

 private:
  const TdmCustomerslips& dm_;
};

// Empty text, text that is not a number and a number too large for int all give 0, so an unfilled
// code reaches the filter as 0.
int32_t Codigo(const QLineEdit* edit) {
  bool ok = false;
  const int valor = edit->text().trimmed().toInt(&ok);
  return ok ? valor : 0;
}

QLineEdit* Edit(const char* nome, QWidget* pai, int maximo = 0, bool digitos = false) {
  auto* edit = new QLineEdit(pai);
  edit->setObjectName(nome);
  // With maximo at 0 the edit keeps Qt's own length limit.
  if (maximo > 0) edit->setMaxLength(maximo);
  // The pattern accepts empty text on purpose of the exit handlers: Qt emits editingFinished only
  // for acceptable input, and they must also run when a code has been erased.
  if (digitos) edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
  return edit;
}

QLineEdit* EditData(const char* nome, QWidget* pai) {
  // Ten characters hold exactly dd/mm/aaaa. Nothing is checked while typing; LeData judges the
  // text when the list is filtered.
  QLineEdit* edit = Edit(nome, pai, 10);
  edit->setPlaceholderText("dd/mm/aaaa");
  return edit;
}

}  // namespace

QIcon ImagemSelecao(bool marcada) {
  QPixmap imagem(16, 16);
  // A new pixmap has undefined contents, so it is made transparent before the box is drawn on it.
  imagem.fill(Qt::transparent);
  QPainter painter(&imagem);
  DesenhaSelecao(painter, imagem.rect(), marcada);
  return QIcon(imagem);
}

// Works out the colour and text of a cell without drawing anything, so the delegate only has to
// follow the result. A result left vazio means the ordinary drawing applies. CREC_STATUS is the
// one column with a look of its own when there is no row.
Pintura PinturaDaCelula(const TdmCustomerslips& dm, std::string_view campo, std::optional<size_t> linha) {
  Pintura p;
  if (campo == "CREC_STATUS") {
    p.vazio = false;
    if (!linha) {
      p.fundo = Qt::white;
      p.texto = "Sem Reg.      ";
      return p;
    }
    const std::string status = dm.Texto(*linha, "CREC_STATUS");
    if (status == "A") {
      // 11005865 is 0xA7EFA9; with blue in the high byte, CorWindows gives red 169, green 239 and
      // blue 167, a light green.
      p.fundo = CorWindows(11005865);
      p.texto = "Aberto        ";
      const auto& vcto = dm.cdsContasReceber().Get(*linha, "CREC_DTA_VCTO");
      // Only an open receivable can turn overdue, and only when the list's server date is strictly
      // later than the due date: 45001 against 45000 is overdue, 45000 against 45000 is still
      // open. A due date that is null or not a timestamp skips the comparison and leaves the row
      // as "Aberto".
      if (vcto.GetKind() == platform::db::Value::Kind::kTimestamp &&
          dm.DataServidorLista() > vcto.AsTimestamp().value) {
        p.fundo = CorWindows(13434879);
        p.texto = "Vencido       ";
      }
    } else if (status == "F") {
      p.fundo = CorWindows(16759413);
      p.texto = "Recebido     ";
    } else if (status == "C") {
      p.fundo = CorWindows(8421631);
      p.texto = "Cancelado     ";
    } else if (status == "D") {
      p.fundo = CorWindows(10206463);
      p.texto = "Devolvido     ";
    } else if (status == "P") {
      p.fundo = CorWindows(13290186);
      p.texto = "Pendente      ";
    } else {
      // A status outside the five letters above goes back to ordinary drawing, so the cell shows
      // its stored value.
      p.vazio = true;
    }
    return p;
  }
  // The columns below read the row, so without one they stay with the ordinary drawing.
  if (!linha) return p;
  if (campo == "SINCRONIZADO") {
    p.vazio = false;
    // A slip not yet synchronised is split by whether the receivable is paid, with the same two
    // colours the status column uses for "Recebido" and "Aberto". Any state other than the two
    // named cases falls to the default and shows as not generated.
    switch (dm.Sincronizado(*linha)) {
      case kNaoSincronizado:
        p.fundo = CorWindows(dm.Pago(*linha) ? 16759413 : 11005865);
        p.texto = QString::fromUtf8(dm.Pago(*linha) ? "Não Sincronizado (Recebido)" : "Não Sincronizado (Aberto)");
        break;
      case kSincronizado:
        p.fundo = QColor(0, 128, 0);
        p.texto = "Sincronizado    ";
        break;
      default:
        p.fundo = QColor(255, 0, 0);
        p.texto = QString::fromUtf8("Não Gerado        ");
    }
    return p;
  }
  if (campo == "SELECIONADA") {
    // White and no text: the delegate draws the tick box over this background.
    p.vazio = false;
    p.fundo = Qt::white;
  }
  return p;
}

namespace {

// The legend: each colour of the grid beside what it means, the status
// column's and the slip state's in a group each.
QGroupBox* Legendas(QWidget* dono) {
  auto* legendas = new QGroupBox("Legendas", dono);
  legendas->setObjectName("Legendas");
  auto* linha = new QHBoxLayout(legendas);
  linha->setContentsMargins(4, 2, 4, 2);
  auto grupo = [&](const char* titulo, const char* nome, std::initializer_list<std::pair<const char*, QColor>> itens) {
    auto* g = new QGroupBox(QString::fromUtf8(titulo), legendas);
    g->setObjectName(nome);
    auto* l = new QHBoxLayout(g);
    l->setContentsMargins(4, 0, 4, 2);
    for (const auto& [texto, cor] : itens) {
      auto* amostra = new QLabel(g);
      amostra->setFixedSize(12, 12);
      // A label does not paint its own background unless told to; without this the palette colour
      // set below would not show.
      amostra->setAutoFillBackground(true);
      QPalette paleta = amostra->palette();
      paleta.setColor(QPalette::Window, cor);
      amostra->setPalette(paleta);
      amostra->setFrameShape(QFrame::Box);
      l->addWidget(amostra);
      l->addWidget(new QLabel(QString::fromUtf8(texto), g));
    }
    linha->addWidget(g);
  };
  // These colours repeat the numbers used in PinturaDaCelula. A colour changed in one place must
  // be changed in the other, or the legend will no longer match the grid.
  grupo("Status", "grpLegendaStatus",
        {{"- Em Aberto", CorWindows(11005865)},
         {"- Recebido", CorWindows(16759413)},
         {"- Vencido", CorWindows(13434879)},
         {"- Cancelado", CorWindows(8421631)},
         {"- Devolvido", CorWindows(10206463)},
         {"- Pendente", CorWindows(13290186)}});
  grupo("Sincronizadas", "grpLegendaSincronizadas",
        {{"- Não Gerado", QColor(255, 0, 0)},
         {"- Não Sincronizado (Aberto)", CorWindows(11005865)},
         {"- Não Sincronizado (Recebido)", CorWindows(16759413)},
         {"- Sincronizado", QColor(0, 128, 0)}});
  linha->addStretch();
  return legendas;
}

}  // namespace

// The data module is created before the filter panel, the delegate and the signals that use it.
// The reload callback and the data set are connected last, when the widgets they touch exist.
TfCustomerslips::TfCustomerslips(QWidget* mainForm, std::filesystem::path pastaIni, shared::rest::RestTlsSettings tls,
                                 std::filesystem::path pastaBaixa)
    : TfBasico(mainForm), pastaBaixa_(std::move(pastaBaixa)) {
  setObjectName("TfCustomerslips");
  setWindowTitle("Boletos");
  Label1()->setText("Boletos");
  TFuncoes& funcoes = pui::FuncBasico(mainForm);
  SetFuncBasico(&funcoes);
  // Settled before the data module is built, because the module receives the folder in its
  // constructor.
  if (pastaIni.empty()) pastaIni = TFuncoes::GetInstallDIR();
  dm_ = std::make_unique<TdmCustomerslips>(funcoes, pastaIni, std::move(tls));
  // The slip service may take its time: the window keeps painting.
  dm_->BoletosVarejon().SetChamadaLonga(
      [this](const std::function<void()>& troca) { pui::ForaDaJanela(window(), troca); });

  // The inherited buttons take on other work here: btnNovo generates slips, btnAlterar
  // synchronises, btnExcluir settles and btnImprimir edits the messages. The handlers keep the
  // base form's names, so read them by what they call.
  btnNovo()->setText("&Gerar Boleto");
  btnAlterar()->setText("&Sincronizar");
  btnExcluir()->setText("&Efetuar Baixa");
  btnImprimir()->setText("&Mensagens");
  btnPesquisar()->setVisible(false);
  // The unchecked cast relies on the base form laying out this bar with a QHBoxLayout.
  auto* barra = static_cast<QHBoxLayout*>(Panel3()->layout());
  btnEnviarBoleto_ = new QPushButton("&Enviar Boleto", Panel3());
  btnEnviarBoleto_->setObjectName("btnEnviarBoleto");
  // Stays disabled until a reload leaves an open list with at least one row.
  btnEnviarBoleto_->setEnabled(false);
  btnEnviarBoleto_->setAutoDefault(false);
  // Each new widget is placed by the position of its neighbour, so the order holds even if the
  // base form gains or loses buttons.
  barra->insertWidget(barra->indexOf(btnImprimir()) + 1, btnEnviarBoleto_);
  btnSelTodos_ = new QPushButton("Sel. Todos", Panel3());
  btnSelTodos_->setObjectName("btnSelTodos");
  btnSelTodos_->setAutoDefault(false);
  barra->insertWidget(barra->indexOf(btnEnviarBoleto_) + 1, btnSelTodos_);
  chkDebug_ = new QCheckBox("Debug", Panel3());
  chkDebug_->setObjectName("chkDebug");
  barra->insertWidget(barra->indexOf(btnSelTodos_) + 1, chkDebug_);

  speedButton1_ = new QToolButton(Panel1());
  speedButton1_->setObjectName("SpeedButton1");
  speedButton1_->setText(QString::fromUtf8("Configurações"));
  static_cast<QHBoxLayout*>(Panel1()->layout())->addWidget(speedButton1_);

  // The filter panel, between the button bar and the grid.
  panelFiltro_ = new QFrame(this);
  panelFiltro_->setObjectName("panelFiltro");
  panelFiltro_->setFixedHeight(alturaFiltro_);
  auto* filtro = new QGridLayout(panelFiltro_);
  btnFlat_ = new QToolButton(panelFiltro_);
  btnFlat_->setObjectName("btnFlat");
  btnFlat_->setArrowType(Qt::UpArrow);
  lblTexto_ = new QLabel("<< Clique aqui para recolher", panelFiltro_);
  lblTexto_->setObjectName("lblTexto");
  filtro->addWidget(btnFlat_, 0, 0);
  filtro->addWidget(lblTexto_, 0, 1, 1, 3);
  // Each lookup: "Código" over the code, the register's name over its description.
  filtro->addWidget(new QLabel(QString::fromUtf8("Código"), panelFiltro_), 1, 1, Qt::AlignBottom);
  // Lays one lookup across columns 0 to 3 of the given row. The description is read-only because
  // it is filled from the lookup's answer, never typed.
  auto linhaBusca = [&](int linha, const char* rotulo, QLineEdit* codigo, QToolButton* botao, QLineEdit* descricao) {
    auto* nome = new QLabel(QString::fromUtf8(rotulo), panelFiltro_);
    nome->setBuddy(codigo);
    filtro->addWidget(nome, linha, 0);
    filtro->addWidget(codigo, linha, 1);
    filtro->addWidget(botao, linha, 2);
    filtro->addWidget(descricao, linha, 3);
    descricao->setReadOnly(true);
  };
  auto botaoBusca = [&](const char* nome) {
    auto* b = new QToolButton(panelFiltro_);
    b->setObjectName(nome);
    b->setText("...");
    return b;
  };
  // Nine digits at most keep a code within 32 bits: 999999999 is below 2147483647.
  edtCod_Clie_ = Edit("edtCod_Clie", panelFiltro_, 9, true);
  edtDescricao_ = Edit("edtDescricao", panelFiltro_);
  btnLocalizaCliente_ = botaoBusca("btnLocalizaCliente");
  linhaBusca(2, "Cliente", edtCod_Clie_, btnLocalizaCliente_, edtDescricao_);
  edtCodCentro_ = Edit("edtCodCentro", panelFiltro_, 9, true);
  edtCentro_ = Edit("edtCentro", panelFiltro_);
  // A local is enough, since only the connection below needs it; the customer's button is a member
  // because Alt+Down in the code field clicks it.
  QToolButton* btnPesqCentro = botaoBusca("btnPesqCentro");
  linhaBusca(3, "Centro de Custo", edtCodCentro_, btnPesqCentro, edtCentro_);
  edtCod_Plano_ = Edit("edtCod_Plano", panelFiltro_, 9, true);
  edtPlano_ = Edit("edtPlano", panelFiltro_);
  QToolButton* btnPesq_Plano = botaoBusca("btnPesq_Plano");
  linhaBusca(4, "Plano de Contas", edtCod_Plano_, btnPesq_Plano, edtPlano_);

  // The edits are created on the filter panel, and adding them to the group's layout makes the
  // group their parent. Each group covers grid rows 2 and 3.
  auto grupoDatas = [&](const char* titulo, QLineEdit* de, QLineEdit* ate, int coluna) {
    auto* grupo = new QGroupBox(QString::fromUtf8(titulo), panelFiltro_);
    auto* l = new QHBoxLayout(grupo);
    l->addWidget(de);
    l->addWidget(ate);
    filtro->addWidget(grupo, 2, coluna, 2, 1);
  };
  edtDateInicio_ = EditData("edtDateInicio", panelFiltro_);
  edtDateFim_ = EditData("edtDateFim", panelFiltro_);
  edtPagamentoini_ = EditData("edtPagamentoini", panelFiltro_);
  edtPagamentoFim_ = EditData("edtPagamentoFim", panelFiltro_);
  edtVencimentoini_ = EditData("edtVencimentoini", panelFiltro_);
  edtVencimentofim_ = EditData("edtVencimentofim", panelFiltro_);
  grupoDatas("Dt. Emissão", edtDateInicio_, edtDateFim_, 4);
  grupoDatas("Dt. Recebimento", edtPagamentoini_, edtPagamentoFim_, 5);
  grupoDatas("Dt. Vencimento", edtVencimentoini_, edtVencimentofim_, 6);
  filtro->addWidget(new QLabel(QString::fromUtf8("Situação"), panelFiltro_), 4, 4);
  cbxSituacao_ = new QComboBox(panelFiltro_);
  cbxSituacao_->setObjectName("cbxSituacao");
  cbxSituacao_->addItems({"ABERTAS", "FECHADAS", "CANCELADAS", "DEVOLVIDAS", "PENDENTES", "TODAS"});
  // Index 5 is "TODAS".
  cbxSituacao_->setCurrentIndex(5);
  filtro->addWidget(cbxSituacao_, 4, 5);
  btnFiltrar_ = new QPushButton("&Filtrar", panelFiltro_);
  btnFiltrar_->setObjectName("btnFiltrar");
  btnLimpar_ = new QPushButton("&Limpar", panelFiltro_);
  btnLimpar_->setObjectName("btnLimpar");
  filtro->addWidget(btnFiltrar_, 4, 6);
  filtro->addWidget(btnLimpar_, 4, 7);
  filtro->addWidget(Legendas(panelFiltro_), 5, 0, 1, 8);
  // Index 2 counts on the base form's vertical layout having its button bar just before that
  // position.
  static_cast<QVBoxLayout*>(layout())->insertWidget(2, panelFiltro_);
  // Open, the filter shows every field at its own height.
  alturaFiltro_ = std::max(alturaFiltro_, panelFiltro_->layout()->minimumSize().height());
  // The height set at the start was for an empty panel. Now that the contents are known the larger
  // value wins: a starting 200 with contents that need 240 gives 240.
  panelFiltro_->setFixedHeight(alturaFiltro_);

  // The view does not take ownership of a delegate, so the grid is also passed as its parent and
  // deletes it.
  grdBasico()->setItemDelegate(new DelegateBoletos(*dm_, grdBasico()));
  grdBasico()->installEventFilter(this);
  // A filter sees a key before the widget does, which lets eventFilter take Enter and Alt+Down
  // away from these fields.
  for (QLineEdit* codigo : {edtCod_Clie_, edtCodCentro_, edtCod_Plano_}) codigo->installEventFilter(this);

  // An exception must not escape into Qt's event loop, so handlers that reach the module or the
  // lookups are wrapped in Protegido.
  connect(btnFiltrar_, &QPushButton::clicked, this, [this] { Protegido([this] { btnFiltrarClick(); }); });
  connect(btnLimpar_, &QPushButton::clicked, this, [this] { Protegido([this] { btnLimparClick(); }); });
  connect(btnFlat_, &QToolButton::clicked, this, [this] { btnFlatClick(); });
  connect(btnSelTodos_, &QPushButton::clicked, this, [this] { Protegido([this] { btnSelTodosClick(); }); });
  connect(chkDebug_, &QCheckBox::toggled, this, [this] { chkDebugClick(); });
  connect(btnEnviarBoleto_, &QPushButton::clicked, this, [this] { Protegido([this] { btnEnviarBoletoClick(); }); });
  connect(speedButton1_, &QToolButton::clicked, this, [this] { Protegido([this] { SpeedButton1Click(); }); });
  connect(btnLocalizaCliente_, &QToolButton::clicked, this, [this] { Protegido([this] { btnLocalizaClienteClick(); }); });
  connect(btnPesqCentro, &QToolButton::clicked, this, [this] { Protegido([this] { btnPesqCentroClick(); }); });
  connect(btnPesq_Plano, &QToolButton::clicked, this, [this] { Protegido([this] { btnPesq_PlanoClick(); }); });
  // Qt emits editingFinished both on Enter and on loss of focus, so the three exit handlers may
  // run more than once for one edit; they check the modified flag to look up only once.
  connect(edtCod_Clie_, &QLineEdit::editingFinished, this, [this] { Protegido([this] { edtCod_ClieExit(); }); });
  connect(edtCodCentro_, &QLineEdit::editingFinished, this, [this] { Protegido([this] { edtCodCentroExit(); }); });
  connect(edtCod_Plano_, &QLineEdit::editingFinished, this, [this] { Protegido([this] { edtCod_PlanoExit(); }); });
  connect(grdBasico(), &QTableView::clicked, this, [this](const QModelIndex& indice) { grdBasicoCellClick(indice); });
  // A double-click on a row does nothing here: the base form's would run
  // "&Sincronizar" on the whole list.
  disconnect(grdBasico(), &QTableView::doubleClicked, this, nullptr);

  // The model is reset first so that the columns are then arranged for the fields of the new list.
  // The callback holds this, which is why the destructor clears it.
  dm_->DepoisDeRecarregar = [this] {
    if (dsGrid() != nullptr) dsGrid()->Reset();
    ArrumaColunas();
    btnEnviarBoleto_->setEnabled(dm_->ListaAberta() && dm_->cdsContasReceber().RowCount() > 0);
  };
  // The base form gets a pointer to the module's data set; the module remains its owner.
  SetCdsBasico(&dm_->cdsContasReceber());
}

// The members, dm_ among them, are destroyed after this body and the base form after them. Cutting
// both links here keeps the module from calling into a form being destroyed and the base form from
// holding a pointer to a data set that is gone.
TfCustomerslips::~TfCustomerslips() {
  dm_->DepoisDeRecarregar = nullptr;
  SetCdsBasico(nullptr);
}

// Shows the exception's own text with no word about the action; Acao is the variant that names it.
// Exceptions not derived from std::exception pass through.
template <typename Fn>
void TfCustomerslips::Protegido(Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    FuncBasico()->Alerta(e.what(), platform::kAlertaErro);
  }
}

void TfCustomerslips::ArrumaColunas() {
  // Without a model or without fields there are no columns to arrange.
  if (dsGrid() == nullptr || dm_->cdsContasReceber().FieldCount() == 0) return;
  pui::ConfiguraColunas(*grdBasico(), *dsGrid(), ColunasDaLista());
}

void TfCustomerslips::FormShow() {
  TfBasico::FormShow();
  // Runs after the base form's own show step, so the window starts with a closed list until the
  // user filters.
  dm_->FechaLista();
  btnSelTodos_->setIcon(ImagemSelecao(true));
}

void TfCustomerslips::DadosRelidos() { dm_->ListaRelida(); }

// Reads one limit of a date range. Empty text gives 0 and true, a readable date gives its value
// and true. Anything else raises an alert built from grupo and limite, selects the text for
// retyping and returns false, and the caller must then stop.
bool TfCustomerslips::LeData(QLineEdit* edit, const char* grupo, const char* limite, platform::TDateTime& data) {
  const QString texto = edit->text().trimmed();
  data = 0;
  if (texto.isEmpty()) return true;
  if (const auto lida = platform::ParseDateTime(texto.toStdString())) {
    data = *lida;
    return true;
  }
  FuncBasico()->Alerta("A data " + std::string(limite) + " de \"" + grupo + "\" não é uma data válida: \"" +
                           texto.toStdString() + "\".\rDigite a data como dd/mm/aaaa, ou deixe o campo vazio.",
                       platform::kAlertaAviso);
  edit->setFocus();
  edit->selectAll();
  return false;
}

// Checks all six dates before touching the list: the first bad one ends the method and leaves the
// current list as it was. The actions also call this to reload, so a bad date stops their refresh
// in the same way.
void TfCustomerslips::btnFiltrarClick() {
  FiltroContas filtro;
  // A date that does not read is refused, never taken as no bound.
  const std::tuple<QLineEdit*, const char*, const char*, platform::TDateTime*> datas[] = {
      {edtDateInicio_, "Dt. Emissão", "inicial", &filtro.emissaoDe},
      {edtDateFim_, "Dt. Emissão", "final", &filtro.emissaoAte},
      {edtPagamentoini_, "Dt. Recebimento", "inicial", &filtro.recebidoDe},
      {edtPagamentoFim_, "Dt. Recebimento", "final", &filtro.recebidoAte},
      {edtVencimentoini_, "Dt. Vencimento", "inicial", &filtro.vencimentoDe},
      {edtVencimentofim_, "Dt. Vencimento", "final", &filtro.vencimentoAte},
  };
  for (const auto& [edit, grupo, limite, data] : datas) {
    if (!LeData(edit, grupo, limite, *data)) return;
  }
  // The filter takes the first letter of the choice: "ABERTAS" gives "A", "TODAS" gives "T". The
  // six words start with different letters, and a new one must keep that so.
  filtro.situacao = cbxSituacao_->currentText().left(1).toStdString();
  filtro.cliente = Codigo(edtCod_Clie_);
  filtro.centroCusto = Codigo(edtCodCentro_);
  filtro.plano = Codigo(edtCod_Plano_);
  dm_->OpenCdsContasReceber(filtro);
}

void TfCustomerslips::btnLimparClick() {
  // Every edit of the window, the base form's quick search too: nothing typed
  // for the list just closed is left to act on the next one.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->clear();
  // Index 0 is "ABERTAS", whereas the window opens on "TODAS".
  cbxSituacao_->setCurrentIndex(0);
  dm_->FechaLista();
}

void TfCustomerslips::btnFlatClick() {
  // A height of 31 marks the collapsed panel. Open at 240, a click stores 240 and shrinks the
  // panel to 31; the next click finds it not above 31 and brings 240 back. The stored height must
  // therefore be greater than 31.
  if (panelFiltro_->height() > 31) {
    alturaFiltro_ = panelFiltro_->height();
    panelFiltro_->setFixedHeight(31);
    lblTexto_->setText("<< Clique aqui para expandir");
    btnFlat_->setArrowType(Qt::DownArrow);
  } else {
    panelFiltro_->setFixedHeight(alturaFiltro_);
    lblTexto_->setText("<< Clique aqui para recolher");
    btnFlat_->setArrowType(Qt::UpArrow);
    edtCod_Clie_->setFocus();
  }
}

// Serves both the space bar and a click on the tick column. A closed list or a row past its end is
// ignored.
void TfCustomerslips::AlternaSelecao(size_t linha) {
  if (!dm_->ListaAberta() || linha >= dm_->cdsContasReceber().RowCount()) return;
  dm_->SetSelecionada(linha, !dm_->Selecionada(linha));
  // The delegate reads the tick from the module while painting, so a repaint is enough to show the
  // change.
  grdBasico()->viewport()->update();
}

// With no rows it returns before changing anything, the button's caption included.
void TfCustomerslips::btnSelTodosClick() {
  const size_t linhas = dm_->ListaAberta() ? dm_->cdsContasReceber().RowCount() : 0;
  if (linhas == 0) return;
  const bool marcar = btnSelTodos_->text() == "Sel. Todos";
  for (size_t i = 0; i < linhas; ++i) {
    if (dm_->Selecionada(i) != marcar) dm_->SetSelecionada(i, marcar);
  }
  btnSelTodos_->setText(marcar ? "Desm. Todos" : "Sel. Todos");
  btnSelTodos_->setIcon(ImagemSelecao(marcar));
  grdBasico()->viewport()->update();
}

// Returning true consumes the key, so the widget never receives it; a key no handler wants goes on
// to the base form.
bool TfCustomerslips::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // The cast is valid because the event type was tested just above.
    const auto& tecla = *static_cast<QKeyEvent*>(event);
    if (watched == edtCod_Clie_ && (edtCod_ClieKeyDown(tecla) || edtCod_ClieKeyPress(tecla))) return true;
    if (watched == edtCodCentro_ && edtCodCentroKeyPress(tecla)) return true;
    if (watched == edtCod_Plano_ && edtCodPagtoKeyPress(tecla)) return true;
    if (watched == grdBasico() && grdBasicoKeyPress(tecla)) return true;
  }
  return TfBasico::eventFilter(watched, event);
}

namespace {

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter.
bool Enter(const QKeyEvent& tecla) { return tecla.key() == Qt::Key_Return || tecla.key() == Qt::Key_Enter; }

}  // namespace

bool TfCustomerslips::edtCod_ClieKeyDown(const QKeyEvent& tecla) {
  if (tecla.key() != Qt::Key_Down || !(tecla.modifiers() & Qt::AltModifier)) return false;
  // Going through the button reuses its connection, so the lookup runs inside Protegido here as
  // well.
  btnLocalizaCliente_->click();
  return true;
}

bool TfCustomerslips::edtCod_ClieKeyPress(const QKeyEvent& tecla) {
  if (!Enter(tecla)) return false;
  // Leaving the field makes Qt emit editingFinished, so Enter starts the same lookup as Tab does.
  focusNextChild();
  return true;
}

bool TfCustomerslips::edtCodCentroKeyPress(const QKeyEvent& tecla) { return edtCod_ClieKeyPress(tecla); }

bool TfCustomerslips::edtCodPagtoKeyPress(const QKeyEvent& tecla) { return edtCod_ClieKeyPress(tecla); }

bool TfCustomerslips::grdBasicoKeyPress(const QKeyEvent& tecla) {
  if (tecla.key() != Qt::Key_Space) return false;
  if (std::optional<size_t> linha = LinhaAtual()) AlternaSelecao(*linha);
  // Space is consumed even when there is no current row, so the grid's own handling of it never
  // runs.
  return true;
}

void TfCustomerslips::grdBasicoCellClick(const QModelIndex& indice) {
  const auto& cds = dm_->cdsContasReceber();
  if (!indice.isValid() || static_cast<size_t>(indice.column()) >= cds.FieldCount()) return;
  // The column is recognised by field name and not by number, so the order of the fields may
  // change.
  if (cds.FieldName(static_cast<size_t>(indice.column())) == "SELECIONADA") {
    AlternaSelecao(static_cast<size_t>(indice.row()));
  }
}

void TfCustomerslips::chkDebugClick() { dm_->SetDebug(chkDebug_->isChecked()); }

void TfCustomerslips::MostraResultado(const std::string& texto) {
  // An empty result is a question answered No: nothing to tell.
  if (!texto.empty()) FuncBasico()->Alerta(texto, platform::kAlertaAviso);
}

// The text in oque completes "Erro ao ", so it must start with an infinitive: "gerar os boletos"
// gives "Erro ao gerar os boletos." with the reason in brackets on the next line. An exception
// skips the rest of fn, including the refresh at the end of an action.
template <typename Fn>
void TfCustomerslips::Acao(const char* oque, Fn&& fn) {
  // Said under the action's own name: the base form would call generation
  // an inclusion and the settlement a deletion.
  try {
    fn();
  } catch (const std::exception& e) {
    FuncBasico()->Alerta(std::string("Erro ao ") + oque + ".\r[" + e.what() + "]", platform::kAlertaErro);
  }
}

void TfCustomerslips::btnNovoClick() {
  Acao("gerar os boletos", [this] {
    // The result is told before the list is read again, and the refresh follows even when there
    // was nothing to tell.
    MostraResultado(dm_->GerarBoleto());
    btnFiltrarClick();
  });
}

void TfCustomerslips::btnAlterarClick() {
  Acao("sincronizar os boletos", [this] { SincronizarBoletos(); });
}

void TfCustomerslips::SincronizarBoletos() {
  MostraResultado(dm_->Sincronizar());
  btnFiltrarClick();
}

// Runs the base form's search and then synchronises. Acao reports errors of the second step only;
// one thrown by the search leaves this method.
void TfCustomerslips::btnPesquisarClick() {
  TfBasico::btnPesquisarClick();
  btnAlterarClick();
}

void TfCustomerslips::btnEnviarBoletoClick() {
  // An empty result is explained to the user here, while MostraResultado alone would stay silent.
  // The list is not reloaded afterwards.
  const std::string resultado = dm_->EnviarBoleto();
  // Nothing is sent when no ticked row has its slip at the service yet.
  MostraResultado(resultado.empty()
                      ? "Nenhum e-mail foi enviado: nenhuma das contas marcadas tem boleto sincronizado.\r"
                        "Gere ou sincronize os boletos antes de enviá-los."
                      : resultado);
}

void TfCustomerslips::btnExcluirClick() {
  Acao("efetuar a baixa dos boletos", [this] { EfetuarBaixaBoleto(); });
}

// Settles the ticked receivables in a fixed order: check the selection, check that the library can
// run, prepare, settle, take back the discounts if refused, reload. The two early returns come
// before PrepararBaixa writes anything and leave the list and its ticks untouched.
void TfCustomerslips::EfetuarBaixaBoleto() {
  if (dm_->GetIDSelecionado().empty()) {
    FuncBasico()->Alerta("É necessário selecionar ao menos uma conta para baixar!", platform::kAlertaAviso);
    return;
  }
  // The discount is written only for a settlement that can run: without the
  // library the receivable would stay open with its value lowered.
  if (const std::string falta = ReceivablesettleIndisponivel(pastaBaixa_); !falta.empty()) {
    FuncBasico()->Alerta("Nenhuma conta foi baixada nem teve desconto.\r" + falta, platform::kAlertaErro);
    return;
  }
  // The result has three parts: warnings to show, the text for the settlement routine and the
  // discounts already written. An empty text means nothing can be settled, but there may still be
  // discounts to take back.
  const PreparoBaixa preparo = dm_->PrepararBaixa();
  if (!preparo.avisos.empty()) FuncBasico()->Alerta(preparo.avisos, platform::kAlertaAviso);
  if (!preparo.texto.empty()) {
    // CarregarReceivablesettle turns exceptions into a result, so the matching call that ends the
    // wait message is reached after a failure too.
    FuncBasico()->MSGAguarde("", true);
    const ResultadoBaixa resultado = CarregarReceivablesettle(preparo.texto, pastaBaixa_);
    FuncBasico()->MSGAguarde("", false);
    std::string mensagem = resultado.mensagem;
    // The settlement runs on its own: a refusal leaves the receivables open,
    // so the discounts written for it are taken back.
    if (!resultado.baixado) {
      // DesfazerDescontos returns text only for discounts it could not take back; it is added
      // under the refusal so that the user sees both in one alert.
      if (const std::string falhas = dm_->DesfazerDescontos(preparo.descontos); !falhas.empty()) {
        mensagem += "\r" + falhas;
      }
    }
    FuncBasico()->Alerta(mensagem, resultado.tipo);
  } else {
    // Nothing went to the settlement: no discount may stay either.
    if (const std::string falhas = dm_->DesfazerDescontos(preparo.descontos); !falhas.empty()) {
      FuncBasico()->Alerta(falhas, platform::kAlertaAviso);
    }
  }
  btnFiltrarClick();
}

void TfCustomerslips::btnImprimirClick() {
  Acao("alterar as mensagens dos boletos", [this] { AtualizarMensagensBoleto(); });
}

// Edits the messages of a single receivable: with several rows ticked, the first id of the
// selection is the one used.
void TfCustomerslips::AtualizarMensagensBoleto() {
  const std::vector<std::string> ids = dm_->GetIDSelecionado();
  if (!dm_->ListaAberta() || ids.empty()) {
    FuncBasico()->Alerta("É necessário selecionar uma conta para alterar a mensagem!", platform::kAlertaAviso);
    btnFiltrarClick();
    return;
  }
  // The id was taken from this same list a moment ago and nothing has reloaded it since, so the
  // row is used without testing that it was found.
  const size_t linha = *dm_->LinhaDaConta(std::stoll(ids.front()));
  TfMensagensBoleto dialogo(this);
  MensagensBoleto textos;
  textos.Demostrativo1 = dm_->Texto(linha, "DEMOSTRATIVO1");
  textos.Demostrativo2 = dm_->Texto(linha, "DEMOSTRATIVO2");
  textos.Demostrativo3 = dm_->Texto(linha, "DEMOSTRATIVO3");
  textos.Instrucao1 = dm_->Texto(linha, "INSTRUCAO1");
  textos.Instrucao2 = dm_->Texto(linha, "INSTRUCAO2");
  textos.Instrucao3 = dm_->Texto(linha, "INSTRUCAO3");
  textos.Instrucao4 = dm_->Texto(linha, "INSTRUCAO4");
  textos.Assunto = dm_->Texto(linha, "ASSUNTO");
  textos.Email_Copia = dm_->Texto(linha, "EMAIL_COPIA");
  dialogo.Carrega(textos);
  if (dialogo.exec() == QDialog::Accepted) {
    const MensagensBoleto editados = dialogo.Textos();
    // Eight of the nine texts are written back; Demostrativo1 is loaded into the dialog but its
    // row value stays unchanged.
    dm_->SetTextoLinha(linha, "DEMOSTRATIVO2", editados.Demostrativo2);
    dm_->SetTextoLinha(linha, "DEMOSTRATIVO3", editados.Demostrativo3);
    dm_->SetTextoLinha(linha, "INSTRUCAO1", editados.Instrucao1);
    dm_->SetTextoLinha(linha, "INSTRUCAO2", editados.Instrucao2);
    dm_->SetTextoLinha(linha, "INSTRUCAO3", editados.Instrucao3);
    dm_->SetTextoLinha(linha, "INSTRUCAO4", editados.Instrucao4);
    dm_->SetTextoLinha(linha, "ASSUNTO", editados.Assunto);
    dm_->SetTextoLinha(linha, "EMAIL_COPIA", editados.Email_Copia);
    // MensagemDaLinha receives only the row number, so the edited texts must already be in the
    // row.
    FuncBasico()->Alerta(dm_->AtualizaMensagens(dm_->MensagemDaLinha(linha)), platform::kAlertaAviso);
  }
  // Also runs after a cancelled dialog.
  btnFiltrarClick();
}

// Opens the same dialog on the texts kept in the settings file instead of those of a row. They are
// read first because cdsMensagens is dereferenced right after, and they are replaced and saved
// only when the dialog is accepted.
void TfCustomerslips::SpeedButton1Click() {
  dm_->RetornaMensagensIni();
  TfMensagensBoleto dialogo(this);
  dialogo.Carrega(*dm_->cdsMensagens());
  if (dialogo.exec() == QDialog::Accepted) {
    dm_->cdsMensagens() = dialogo.Textos();
    dm_->SalvaMensagemIni();
  }
}

// Fills a code and its description from a lookup's answer, whose columns follow the field list
// given to Busca_Registro: the id first, the name second. An empty answer clears both edits, so a
// typed code that matches nothing is erased.
void TfCustomerslips::PreencheBusca(const std::string& resposta, QLineEdit* codigo, QLineEdit* descricao) {
  if (resposta.empty()) {
    codigo->clear();
    descricao->clear();
    return;
  }
  // In Qt setText also clears the modified flag, which is why the button handlers set it again
  // afterwards.
  codigo->setText(QString::fromStdString(shared::TFuncoes::Buscar_Coluna(resposta, 1)));
  descricao->setText(QString::fromStdString(shared::TFuncoes::Buscar_Coluna(resposta, 2)));
}

void TfCustomerslips::btnLocalizaClienteClick() {
  dm_->AbreClientes();
  const std::string resposta = FuncBasico()->Busca_Registro(dm_->cdsClientes(), "CLIE_ID;CLIE_RAZAO_SOCIAL", "");
  PreencheBusca(resposta, edtCod_Clie_, edtDescricao_);
  // Marks a picked code as if it had been typed, so leaving the field runs edtCod_ClieExit on it.
  // With nothing picked there is nothing to look up.
  edtCod_Clie_->setModified(!resposta.empty());
  edtCod_Clie_->setFocus();
}

void TfCustomerslips::edtCod_ClieExit() {
  if (!edtCod_Clie_->isModified()) return;
  // Cleared before the lookup: should the lookup take the focus away, editingFinished comes again
  // and must find the flag already off.
  edtCod_Clie_->setModified(false);
  if (edtCod_Clie_->text().isEmpty()) {
    edtDescricao_->clear();
    return;
  }
  dm_->AbreClientes();
  // Looks up exactly the typed code: 42 becomes "CLIE_ID = 42". The digits-only validator keeps
  // other typed text out of this condition.
  PreencheBusca(FuncBasico()->Busca_Registro(dm_->cdsClientes(), "CLIE_ID;CLIE_RAZAO_SOCIAL",
                                             "CLIE_ID = " + edtCod_Clie_->text().toStdString()),
                edtCod_Clie_, edtDescricao_);
}

void TfCustomerslips::btnPesqCentroClick() {
  dm_->AbrePesqCentroCusto();
  const std::string resposta =
      FuncBasico()->Busca_Registro(dm_->cdsPesqCentroCusto(), "CECU_ID;CECU_DESCRICAO", "");
  PreencheBusca(resposta, edtCodCentro_, edtCentro_);
  // Matters more here than for the customer: the exit handler it triggers also opens the accounts
  // of the picked cost centre.
  edtCodCentro_->setModified(!resposta.empty());
  edtCodCentro_->setFocus();
}

void TfCustomerslips::edtCodCentroExit() {
  if (!edtCodCentro_->isModified()) return;
  edtCodCentro_->setModified(false);
  if (edtCodCentro_->text().isEmpty()) {
    edtCentro_->clear();
    return;
  }
  dm_->AbrePesqCentroCusto();
  const std::string resposta = FuncBasico()->Busca_Registro(dm_->cdsPesqCentroCusto(), "CECU_ID;CECU_DESCRICAO",
                                                            "CECU_ID = " + edtCodCentro_->text().toStdString());
  PreencheBusca(resposta, edtCodCentro_, edtCentro_);
  // The accounts depend on the cost centre, so they are opened as soon as a valid one is known,
  // ready for edtCod_PlanoExit.
  if (!resposta.empty()) dm_->OpenClientDataSet(edtCodCentro_->text().toStdString());
}

// Accounts are looked up within a cost centre, so without one the user is sent back to that field.
// The accounts are opened again on each click, for the centre now in the field.
void TfCustomerslips::btnPesq_PlanoClick() {
  if (edtCodCentro_->text().isEmpty()) {
    FuncBasico()->Alerta("Informe um centro de custos antes de continuar.", platform::kAlertaAviso);
    edtCodCentro_->setFocus();
    return;
  }
  dm_->OpenClientDataSet(edtCodCentro_->text().toStdString());
  const std::string resposta = FuncBasico()->Busca_Registro(dm_->cdsPesqPlano(), "PLCT_ID;PLCT_DESCRICAO", "");
  PreencheBusca(resposta, edtCod_Plano_, edtPlano_);
  edtCod_Plano_->setModified(!resposta.empty());
  edtCod_Plano_->setFocus();
}

void TfCustomerslips::edtCod_PlanoExit() {
  if (!edtCod_Plano_->isModified()) return;
  edtCod_Plano_->setModified(false);
  if (edtCod_Plano_->text().isEmpty()) {
    edtPlano_->clear();
    return;
  }
  // Accounts already open are reused; they are opened here only if no earlier step has done so.
  if (!dm_->cdsPesqPlano().IsOpen()) dm_->OpenClientDataSet(edtCodCentro_->text().toStdString());
  PreencheBusca(FuncBasico()->Busca_Registro(dm_->cdsPesqPlano(), "PLCT_ID;PLCT_DESCRICAO",
                                             "PLCT_ID = " + edtCod_Plano_->text().toStdString()),
                edtCod_Plano_, edtPlano_);
}

}  // namespace packages::customerslips::ui
