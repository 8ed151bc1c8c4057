/*
 * Edits one service order from its opening to its save, schedule or closing. FormShow reads the
 * opener's parameter, loads or creates the order in the data module dm_ and fills the widgets.
 * After that the handlers write their choices into the order's row and call MostraOrdem, which
 * redraws from that row. btnOKClick moves the typed texts into the row and takes the path its
 * OSSP_STATUS selects, and done hands the ids back to a caller. The rule objects for stock,
 * prices, customer and lines are made in FormShow on the same dm_, so it has to run before the
 * handlers that use them.
 */
#include "packages/serviceorders/ui/tfcad_os_simp.h"

#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTabWidget>
#include <QTextCursor>
#include <QTime>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "packages/common/ui/host_objects.h"
#include "packages/common/ui/link_label.h"
#include "packages/serviceorders/encerramento_os.h"
#include "packages/serviceorders/pagamentos_os.h"
#include "packages/serviceorders/supervisor_os.h"
#include "packages/serviceorders/ui/controles_os.h"
#include "packages/serviceorders/ui/tfpermissao_os.h"

namespace packages::serviceorders::ui {

namespace db = platform::db;
using db::Value;

namespace {

// What "Informações complementares" holds.
constexpr int kMaxInformacoes = 255;

// The columns a phase is chosen by.
constexpr char kColunasFase[] = "OSFS_ID;OSFS_EMPR_ID;OSFS_DESCRICAO;OSFS_GENE_ID_TP_FASE";

// A group box of the form by its name.
QGroupBox* Grupo(QWidget* form, const char* nome) { return form->findChild<QGroupBox*>(nome); }

}  // namespace

// Builds widgets and reads no order. Until FormShow runs dm_ may still be null, which is why the
// caption links and the focus filter test it.
TfCad_Os_Simp::TfCad_Os_Simp(QWidget* mainForm)
    : TfCadastro(mainForm), mainForm_(mainForm), f_(packages::ui::FuncBasico(mainForm)) {
  setObjectName("fCad_Os_Simp");
  setWindowTitle("Lançamento de ordem de serviços");
  SetFuncCadastro(&f_);
  Monta();
}

TfCad_Os_Simp::~TfCad_Os_Simp() = default;

// Built top to bottom in the order the user moves through the form: the
// creation order is the Tab order.
void TfCad_Os_Simp::Monta() {
  resize(900, 640);
  pageCadastro()->setTabText(0, "Ordem de serviços");
  QVBoxLayout* raiz = LayoutCadastro();

  // This hidden edit carries the opener's command in and the reply out: FormShow reads it and done
  // writes it.
  edtParametros_ = Edit(this, "edtParametros");
  edtParametros_->setVisible(false);
  // The tag is set from the start, so the form counts as opened by a caller until an opener
  // changes it; see Parametrizado.
  packages::ui::SetTag(edtParametros_, packages::ui::kTagParametros);

  MontaCabecalho(raiz);
  MontaCliente(raiz);
  // Has to exist before the page builders below, which add their pages to it. Their order gives
  // the tabs their numbers, and MontaLaudoEExtras needs memoAcessorios_ and memoDefeito_ already
  // made, because it installs an event filter on them.
  pageOS_ = new QTabWidget(tabCadastro());
  pageOS_->setObjectName("pageOS");
  MontaEquipamento();
  MontaItens();
  MontaLaudoEExtras();
  MontaPagamento();
  raiz->addWidget(pageOS_, 1);
  MontaRodape(raiz);
  SetPrimeiroControle(edtClie_ID_);
}

// Runs a handler so that no exception derived from std::exception travels through Qt's event loop,
// which does not support it. An Abort ends the action in silence; other errors are shown to the
// user.
void TfCad_Os_Simp::Protegido(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const Abort&) {
  } catch (const std::exception& e) {
    f_.Alerta(std::string("Erro inesperado.\r[") + e.what() + "]", platform::kAlertaErro);
  }
}

// Makes a caption act as a link. The action is copied into the connection, so a temporary lambda
// may be passed, and a click before the data module exists does nothing.
void TfCad_Os_Simp::LigaLegenda(QLabel* legenda, std::function<void()> clique) {
  packages::ui::LigaLink(legenda, [this, clique] {
    if (dm_ == nullptr) return;
    Protegido(clique);
  });
}

void TfCad_Os_Simp::MontaCabecalho(QVBoxLayout* raiz) {
  // Number, phase group and, in its place when scheduling, the schedule.
  auto* cabecalho = new QHBoxLayout();
  lblNum_OS_ = new QLabel(tabCadastro());
  lblNum_OS_->setObjectName("lblNum_OS");
  QFont negrito = lblNum_OS_->font();
  negrito.setBold(true);
  lblNum_OS_->setFont(negrito);
  cabecalho->addWidget(lblNum_OS_);
  gpboxFase_ = new QGroupBox("Fase", tabCadastro());
  gpboxFase_->setObjectName("gpboxFase");
  auto* fase = new QHBoxLayout(gpboxFase_);
  SpeedButton3_ = Pesquisa(gpboxFase_, "SpeedButton3");
  SpeedButton3_->setText("<");
  DBText3_ = new QLabel(gpboxFase_);
  DBText3_->setObjectName("DBText3");
  SpeedButton12_ = Pesquisa(gpboxFase_, "SpeedButton12");
  SpeedButton13_ = Pesquisa(gpboxFase_, "SpeedButton13");
  SpeedButton13_->setText(">");
  fase->addWidget(SpeedButton3_);
  fase->addWidget(DBText3_, 1);
  fase->addWidget(SpeedButton12_);
  fase->addWidget(SpeedButton13_);
  cabecalho->addWidget(gpboxFase_, 1);
  gpboxDadosAgendamento_ = new QGroupBox("Agendamento", tabCadastro());
  gpboxDadosAgendamento_->setObjectName("gpboxDadosAgendamento");
  // Hidden until FormShow finds a scheduled order opened for scheduling; then this box takes the
  // place of gpboxFase_.
  gpboxDadosAgendamento_->setVisible(false);
  auto* agenda = new QHBoxLayout(gpboxDadosAgendamento_);
  edtData_Agend_ = new QDateEdit(gpboxDadosAgendamento_);
  edtData_Agend_->setObjectName("edtData_Agend");
  edtData_Agend_->setDisplayFormat("dd/MM/yyyy");
  // The zero date (no schedule date) shows empty.
  edtData_Agend_->setMinimumDate(QDate(1899, 12, 30));
  // Qt shows this text while the date equals the minimum. It must be a blank and not an empty
  // string, which would switch the feature off and show 30/12/1899.
  edtData_Agend_->setSpecialValueText(" ");
  // The day cannot be typed here: it comes from the host's calendar or from the stored order, and
  // the user changes just the time.
  edtData_Agend_->setEnabled(false);
  edtHora_Agend_ = new QTimeEdit(gpboxDadosAgendamento_);
  edtHora_Agend_->setObjectName("edtHora_Agend");
  edtHora_Agend_->setDisplayFormat("HH:mm:ss");
  edtCod_Fase_Agend_ = Edit(gpboxDadosAgendamento_, "edtCod_Fase_Agend");
  edtDesc_Fase_Agend_ = Edit(gpboxDadosAgendamento_, "edtDesc_Fase_Agend", true);
  agenda->addWidget(new QLabel("Data"));
  agenda->addWidget(edtData_Agend_);
  agenda->addWidget(new QLabel("Hora"));
  agenda->addWidget(edtHora_Agend_);
  SpeedButton9_ = Pesquisa(gpboxDadosAgendamento_, "SpeedButton9");
  agenda->addWidget(new QLabel("Fase"));
  agenda->addWidget(edtCod_Fase_Agend_);
  agenda->addWidget(edtDesc_Fase_Agend_, 1);
  agenda->addWidget(SpeedButton9_);
  edtCodTec_Agend_ = Edit(gpboxDadosAgendamento_, "edtCodTec_Agend");
  edtDescTec_Agend_ = Edit(gpboxDadosAgendamento_, "edtDescTec_Agend", true);
  SpeedButton2_ = Pesquisa(gpboxDadosAgendamento_, "SpeedButton2");
  auto* lblNomeAgendador = new QLabel("Técnico", gpboxDadosAgendamento_);
  lblNomeAgendador->setObjectName("lblNomeAgendador");
  agenda->addWidget(lblNomeAgendador);
  agenda->addWidget(edtCodTec_Agend_);
  agenda->addWidget(edtDescTec_Agend_, 1);
  agenda->addWidget(SpeedButton2_);
  cabecalho->addWidget(gpboxDadosAgendamento_, 1);
  grpCampo1_ = new QGroupBox("KM Entrada", tabCadastro());
  grpCampo1_->setObjectName("grpCampo1");
  auto* campo1 = new QHBoxLayout(grpCampo1_);
  DBEdit3_ = Edit(grpCampo1_, "DBEdit3");
  DBEdit3_->setMaxLength(255);
  campo1->addWidget(DBEdit3_);
  cabecalho->addWidget(grpCampo1_);
  raiz->addLayout(cabecalho);

  connect(SpeedButton3_, &QToolButton::clicked, this, [this] { MovePhase(-1); });
  connect(SpeedButton13_, &QToolButton::clicked, this, [this] { MovePhase(+1); });
  connect(SpeedButton12_, &QToolButton::clicked, this, [this] { Protegido([this] { SpeedButton12Click(); }); });
  // editingFinished comes both on Enter and on leaving the edit, so the handler can run for a code
  // that has not changed.
  connect(edtCod_Fase_Agend_, &QLineEdit::editingFinished, this,
          [this] { Protegido([this] { edtCod_Fase_AgendExit(); }); });
  connect(edtCodTec_Agend_, &QLineEdit::editingFinished, this, [this] { Protegido([this] { edtCodTec_AgendExit(); }); });
  connect(SpeedButton2_, &QToolButton::clicked, this, [this] { Protegido([this] { SpeedButton2Click(); }); });
  connect(SpeedButton9_, &QToolButton::clicked, this, [this] { Protegido([this] { SpeedButton9Click(); }); });
}

void TfCad_Os_Simp::MontaLaudoEExtras() {
  tabsheetLaudo_Final_ = new QWidget(pageOS_);
  tabsheetLaudo_Final_->setObjectName("tabsheetLaudo_Final");
  auto* laudo = new QVBoxLayout(tabsheetLaudo_Final_);
  auto* gpboxTec_Laudo = new QGroupBox("Selecione o técnico resposável pelo laudo ", tabsheetLaudo_Final_);
  gpboxTec_Laudo->setObjectName("gpboxTec_Laudo");
  auto* tecnicoLaudo = new QHBoxLayout(gpboxTec_Laudo);
  edtTec_Laudo_ = Edit(gpboxTec_Laudo, "edtTec_Laudo");
  DBEdit5_ = Edit(gpboxTec_Laudo, "DBEdit5", true);
  btnPesq_Tec_Laudo_ = Pesquisa(gpboxTec_Laudo, "btnPesq_Tec_Laudo");
  auto* label13 = new QLabel("Código", gpboxTec_Laudo);
  label13->setObjectName("Label13");
  auto* lblNomeTecnico_Laudo = new QLabel("Técnico", gpboxTec_Laudo);
  lblNomeTecnico_Laudo->setObjectName("lblNomeTecnico_Laudo");
  tecnicoLaudo->addWidget(label13);
  tecnicoLaudo->addWidget(edtTec_Laudo_);
  tecnicoLaudo->addWidget(lblNomeTecnico_Laudo);
  tecnicoLaudo->addWidget(DBEdit5_, 1);
  tecnicoLaudo->addWidget(btnPesq_Tec_Laudo_);
  laudo->addWidget(gpboxTec_Laudo);
  auto* gpboxLaudo = new QGroupBox("Laudo", tabsheetLaudo_Final_);
  gpboxLaudo->setObjectName("gpboxLaudo");
  auto* laudoTexto = new QVBoxLayout(gpboxLaudo);
  DBMemo5_ = new QPlainTextEdit(gpboxLaudo);
  DBMemo5_->setObjectName("DBMemo5");
  laudoTexto->addWidget(DBMemo5_);
  laudo->addWidget(gpboxLaudo, 1);
  pageOS_->addTab(tabsheetLaudo_Final_, "&4-Laudo Final");
  auto* extras = new QWidget(pageOS_);
  extras->setObjectName("tabsheetInformacoes");
  auto* extrasLayout = new QVBoxLayout(extras);
  DBEdit1_ = Edit(extras, "DBEdit1");
  DBEdit1_->setMaxLength(255);
  DBMemo2_ = new QPlainTextEdit(extras);
  DBMemo2_->setObjectName("DBMemo2");
  // Every typed character of the order's texts is upper-cased; the
  // complementary information holds at most 255 characters.
  for (QPlainTextEdit* memo : {memoAcessorios_, memoDefeito_, DBMemo5_, DBMemo2_}) memo->installEventFilter(this);
  // The key filter cuts typed characters before they go in; here whatever arrived by another way
  // is cut afterwards. setPlainText sends textChanged again, and that second pass ends at the size
  // test because the text now fits.
  QObject::connect(DBMemo2_, &QPlainTextEdit::textChanged, this, [this] {
    // A paste or a drop cannot get past the limit either.
    const QString texto = DBMemo2_->toPlainText();
    if (texto.size() <= kMaxInformacoes) return;
    QTextCursor cursor = DBMemo2_->textCursor();
    // Replacing the text moves the cursor to the start, so its position is kept and held within
    // the new length: 300 becomes 255, 40 stays 40.
    const int posicao = std::min(cursor.position(), static_cast<int>(kMaxInformacoes));
    DBMemo2_->setPlainText(texto.left(kMaxInformacoes));
    cursor = DBMemo2_->textCursor();
    cursor.setPosition(posicao);
    DBMemo2_->setTextCursor(cursor);
  });
  // Lets eventFilter see the shortcut events of the OK button before the button acts on them.
  btnOK()->installEventFilter(this);
  extrasLayout->addWidget(new QLabel("Notas rápidas"));
  extrasLayout->addWidget(DBEdit1_);
  auto* rotuloInformacoes = new QLabel("Informações complementares");
  rotuloInformacoes->setObjectName("lblInformacoes");
  rotuloInformacoes->setBuddy(DBMemo2_);
  DBMemo2_->setToolTip("Até 255 caracteres");
  extrasLayout->addWidget(rotuloInformacoes);
  extrasLayout->addWidget(DBMemo2_, 1);
  pageOS_->addTab(extras, "&5-Informações extras");

  // Reached by its search button or a click, never by Tab.
  edtTec_Laudo_->setFocusPolicy(Qt::ClickFocus);
  // The edit is the filter's parent, so Qt deletes the filter together with it.
  edtTec_Laudo_->installEventFilter(new FiltroTeclas(FiltroTeclas::Modo::kCodigo, btnCancelar(), {}, edtTec_Laudo_));
  connect(edtTec_Laudo_, &QLineEdit::editingFinished, this, [this] { Protegido([this] { edtTec_LaudoExit(); }); });
  connect(btnPesq_Tec_Laudo_, &QToolButton::clicked, this, [this] { Protegido([this] { btnPesq_Tec_LaudoClick(); }); });
  // Both captions of the report's technician open the same link action.
  for (QLabel* legenda : {label13, lblNomeTecnico_Laudo}) LigaLegenda(legenda, [this] { LinkTecLaudoClick(); });
}

void TfCad_Os_Simp::MontaRodape(QVBoxLayout* raiz) {
  auto* totais = new QHBoxLayout();
  // A start value only; MostraOrdem replaces the three totals from the order's row.
  lblTotalServicos_ = new QLabel("0,00", tabCadastro());
  lblTotalServicos_->setObjectName("lblTotalServicos");
  lblTotalPecas_ = new QLabel("0,00", tabCadastro());
  lblTotalPecas_->setObjectName("lblTotalPecas");
  lblTotalOS_ = new QLabel("0,00", tabCadastro());
  lblTotalOS_->setObjectName("lblTotalOS");
  gbTotalServicos_ = new QLabel("Serviços", tabCadastro());
  gbTotalServicos_->setObjectName("gbTotalServicos");
  gbTotalPecas_ = new QLabel("Peças/Acess.", tabCadastro());
  gbTotalPecas_->setObjectName("gbTotalPecas");
  totais->addWidget(gbTotalServicos_);
  totais->addWidget(lblTotalServicos_);
  totais->addWidget(gbTotalPecas_);
  totais->addWidget(lblTotalPecas_);
  totais->addWidget(new QLabel("Total O.S."));
  totais->addWidget(lblTotalOS_);
  totais->addStretch();
  btnImprimir_ = new QPushButton("&Imprimir OS.", this);
  btnImprimir_->setObjectName("btnImprimir");
  btnEncerramento_ = new QPushButton("&Encerrar O.S.", this);
  btnEncerramento_->setObjectName("btnEncerramento");
  // FormShow sets this same width together with the caption, undoing whatever a pending closing
  // changed on the button.
  btnEncerramento_->setFixedWidth(117);
  QObject::connect(btnEncerramento_, &QPushButton::clicked, this, [this] { btnEncerramentoClick(); });
  raiz->addLayout(totais);
  // Printing and closing sit beside OK and cancel, outside the tabs: they
  // stay at hand while a pending closing hides the order's tab.
  if (auto* base = qobject_cast<QVBoxLayout*>(layout())) {
    auto* acoes = new QHBoxLayout();
    acoes->addStretch();
    acoes->addWidget(btnImprimir_);
    acoes->addWidget(btnEncerramento_);
    // Places the row right under the tab widget: with the tabs at index 0 the buttons go in at
    // index 1.
    base->insertLayout(base->indexOf(pageCadastro()) + 1, acoes);
  }
  connect(btnImprimir_, &QPushButton::clicked, this, [this] { Protegido([this] { btnImprimirClick(); }); });
}

// True when the opener expects an answer. It decides whether a reply is built, and whether a saved
// new order closes the form or starts the next one.
bool TfCad_Os_Simp::Parametrizado() const { return packages::ui::Tag(edtParametros_) == packages::ui::kTagParametros; }

// Fields count from 1. With "dsInsert;15; 7" field 1 is "dsInsert", field 2 is "15" and field 3 is
// "7" without its blank.
std::string TfCad_Os_Simp::Parametro(int campo) const {
  // Blanks and line ends around a field are no part of it (a parameter typed
  // in the menu register, or a command sent with its line end).
  return S(Q(TFuncoes::Buscar_Coluna(parametro_, campo, ";")).trimmed());
}

// Runs at each opening and again from btnOKClick for the next new order, so it must reset what the
// previous order left. The order of the steps matters: parameter, order row, phase and state,
// locks, lists, rights, display, and at the end the customer and equipment named by the caller.
void TfCad_Os_Simp::FormShow() {
  // The waiting message is taken down near the end. The errors in between are caught, so that line
  // is still reached after one of them.
  f_.MSGAguarde("", true, false);
  try {
    // A command left by the host is this form's parameter, and is taken once.
    if (!f_.WindowsParams().empty()) {
      packages::ui::SetTag(edtParametros_, packages::ui::kTagParametros);
      edtParametros_->setText(Q(f_.WindowsParams()));
      f_.SetWindowsParams({});
    }
    parametro_ = S(edtParametros_->text());
    // A data module that was handed in is used as it is. Otherwise the form makes its own once,
    // and later runs of FormShow find dm_ set and keep it.
    if (dm_ == nullptr) {
      dmProprio_ = std::make_unique<TdmOs_Simplificada>(f_);
      dm_ = dmProprio_.get();
      dm_->PreparaOS();
    }
    dm_->ValidaCompletude = true;
    // The opening runs again for each new order of a continuous entry: the
    // rules keep the objects the closing and the payments hold.
    if (!estoque_) estoque_ = std::make_unique<EstoqueOS>(*dm_);
    if (!precos_) precos_ = std::make_unique<PrecosOS>(*dm_);
    if (!cliente_) cliente_ = std::make_unique<ClienteOS>(*dm_);
    if (!linhas_) linhas_ = std::make_unique<LinhasOS>(*dm_);
    bool naoEncontrada = false;
    // "dsInsert" in field 1 asks for a new order, with the customer in field 2. With any other
    // word, field 2 is the id of the order to open.
    if (Parametro(1) == "dsInsert") {
      SetModo(Modo::kInsercao);
      dm_->PrepararControle();
      dm_->NovaOS();
    } else {
      SetModo(Modo::kEdicao);
      const std::string pedida = Parametro(2);
      const int64_t id = TdmOs_Simplificada::Inteiro(Value(pedida));
      // An order asked for by its id is that order or none: never a blank
      // one in its place, which OK would store as a new order.
      naoEncontrada = !pedida.empty() && (id == 0 || !dm_->AbreOS(id));
      // Even for an order that was not found a blank one is made, since the rest of the opening
      // needs a row to show until the queued cancel closes the form.
      if (pedida.empty() || naoEncontrada) dm_->NovaOS();
      dm_->PrepararControle();
    }
    if (naoEncontrada) {
      f_.Alerta("A ordem de serviço " + Parametro(2) + " não foi encontrada nesta empresa.", platform::kAlertaInformacao);
      // Closed once the dialog's own loop runs: answered as a cancel with no customer.
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (isVisible()) btnCancelar()->click();
          },
          Qt::QueuedConnection);
    }
    // Field 3 has two uses: the word AGENDAR opens the form for scheduling, and for a new order
    // anything else is read further down as the equipment.
    dm_->AgendamentoOK = Parametro(3) == "AGENDAR";
    // Remembered here because the steps below treat a new order and a stored one differently.
    const bool nova = dm_->OsNova();

    const int64_t estado = TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS"));
    // For an order at the till (1), or closed (2) with something paid, the list of phases of that
    // type is opened and the order's own phase tells whether services and parts are charged. If
    // the phase is not in the list both flags keep their value.
    if (estado == 1 || (estado == 2 && TdmOs_Simplificada::Numero(dm_->Os("OSSP_TOTAL_PAGO")) > 0)) {
      dm_->Reabre(dm_->cdsPesq_Encerr, {{"TP_FASE", estado}});
      if (auto l = dm_->cdsPesq_Encerr.Locate("OSFS_ID", {dm_->Os("OSSP_OSFS_ID")})) {
        dm_->boolCobra_Serv = TdmOs_Simplificada::Inteiro(dm_->cdsPesq_Encerr.Get(*l, "OSFS_COBRA_SERV")) == 1;
        dm_->boolCobra_Pecas = TdmOs_Simplificada::Inteiro(dm_->cdsPesq_Encerr.Get(*l, "OSFS_COBRA_PECA")) == 1;
      }
    }
    CarregaLabels();

    dm_->Reabre(dm_->cdsFase);
    posFase_ = 0;
    if (dm_->AgendamentoOK) {
      // The same dataset served the closing phases above; now it holds the phases of type 4. The
      // phase edit and the search of the scheduling box look in it later.
      dm_->Reabre(dm_->cdsPesq_Encerr, {{"TP_FASE", 4}});
      // CopiaFase also copies the phase's type to the status, so a new order becomes a scheduled
      // one here.
      if (nova && dm_->cdsPesq_Encerr.RowCount() > 0) CopiaFase(dm_->cdsPesq_Encerr, 0);
      const bool agendada = TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS")) == 4 && !dm_->OsVazio("OSSP_STATUS");
      // The two boxes exclude each other: one shows the schedule, the other the normal phase.
      gpboxDadosAgendamento_->setVisible(agendada);
      gpboxFase_->setVisible(!agendada);
      if (nova) {
        edtHora_Agend_->setTime(QTime::currentTime());
        const platform::TDateTime dia = f_.DtCalendario();
        // The day marked in the host's calendar is used when there is one, otherwise today.
        const platform::DateTimeParts p = platform::DecodeDateTime(dia > 0 ? dia : platform::Now());
        edtData_Agend_->setDate(QDate(p.year, p.month, p.day));
      } else if (!dm_->Os("OSSP_DTA_AGENDAMENTO").IsNull()) {
        const platform::DateTimeParts p = platform::DecodeDateTime(dm_->Os("OSSP_DTA_AGENDAMENTO").AsTimestamp().value);
        edtData_Agend_->setDate(QDate(p.year, p.month, p.day));
        edtHora_Agend_->setTime(QTime(p.hour, p.minute, p.second));
      } else {
        // A scheduled order stored without its date shows the zero date, which OK refuses.
        edtData_Agend_->setDate(edtData_Agend_->minimumDate());
        edtHora_Agend_->setTime(QTime(0, 0));
      }
    } else if (nova || TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS")) == 4) {
      // A scheduled order opened for normal work is in progress; its phase stays.
      dm_->SetOs("OSSP_STATUS", 0);
    }
    // A new order without a schedule starts in the first in-progress phase.
    if (nova && !dm_->AgendamentoOK && dm_->cdsFase.RowCount() > 0) CopiaFase(dm_->cdsFase, 0);
    // With no phase of type 4 on file a new schedule still has no phase at this point. It then
    // takes the first phase of cdsFase, whose type replaces the status set just before.
    if (nova && dm_->AgendamentoOK && dm_->OsVazio("OSSP_OSFS_ID") && dm_->cdsFase.RowCount() > 0) {
      dm_->SetOs("OSSP_STATUS", 0);
      CopiaFase(dm_->cdsFase, 0);
    }

    // Read after the changes above, so a scheduled order opened for normal work counts as 0 here
    // and stays editable.
    const int64_t agora = TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS"));
    // Every opening starts without a pending closing.
    btnEncerramento_->setText("&Encerrar O.S.");
    btnEncerramento_->setFixedWidth(117);
    MostraAbasEncerramento(false);
    // States 1, 2 and 3 can be looked at but not changed; 0 and 4 stay open to editing.
    BloqueiaTudo(agora == 1 || agora == 2 || agora == 3);
    if (!dm_->OsVazio("OSSP_CLIE_ID")) cliente_->EnderecoETelefone();
    dm_->Reabre(dm_->cdsPesq_Tec);
    dm_->Reabre(dm_->cdsCli_Financ);
    dm_->Reabre(dm_->cdsPesq_Tab_Preco);
    cliente_->ReconheceTabela();
    // The lists of services and parts are opened only when the order has a price table.
    if (!dm_->OsVazio("OSSP_TPRC_GENE_ID_TAB_PRC")) {
      dm_->AbrePesq_Serv();
      dm_->AbrePesq_Pecas();
    }
    dm_->SomaOS();
    if (agora == 4 || agora == 0) {
      f_.SetParametrosAbertura("1514");
      f_.PermissoesUsuario(-1);
    }
    for (QGroupBox* g : {gpEquipamento_, gpboxAcessorios_, gpboxDefeitos_}) g->setEnabled(f_.BuscaPermissaoUsuario(1530));
    gpboxDadosdoServicos_->setEnabled(f_.BuscaPermissaoUsuario(1528));
    gpboxDados_Pecas_->setEnabled(f_.BuscaPermissaoUsuario(1527));
    const bool precoEditavel = f_.BuscaPermissaoUsuario(1569);
    // Without right 1569 the prices can be seen but not typed; the line boxes themselves depend on
    // rights 1528 and 1527.
    edtValor_Serv_->setReadOnly(!precoEditavel);
    edtValor_Pecas_->setReadOnly(!precoEditavel);
    if (dm_->AgendamentoOK) btnEncerramento_->setVisible(false);
    MostraOrdem();
    // The memos show the order's texts; OK writes back what they then hold.
    memoAcessorios_->setPlainText(Q(T(dm_->Os("OSSP_ACESSORIO"))));
    memoDefeito_->setPlainText(Q(T(dm_->Os("OSSP_DEFEITO"))));
    DBMemo5_->setPlainText(Q(T(dm_->Os("OSSP_LAUDO_F"))));
    DBEdit1_->setText(Q(T(dm_->Os("OSSP_ANOTACOES"))));
    DBMemo2_->setPlainText(Q(T(dm_->Os("OSSP_OBS"))));
    DBEdit3_->setText(Q(T(dm_->Os("OSSP_CAMPO1_CAPA"))));
    for (QWidget* laudo : {static_cast<QWidget*>(Grupo(this, "gpboxTec_Laudo")), static_cast<QWidget*>(Grupo(this, "gpboxLaudo"))}) {
      laudo->setEnabled(f_.BuscaPermissaoUsuario(1529));
    }

    if (Parametrizado() && nova) {
      dm_->intClieIdAtend = TdmOs_Simplificada::Inteiro(Value(Parametro(2)));
      // When scheduling, field 3 holds the word AGENDAR and no equipment, so 0 is taken. In
      // "dsInsert;15;7" the customer is 15 and the equipment 7.
      dm_->IntEquipIdAtend = dm_->AgendamentoOK ? 0 : TdmOs_Simplificada::Inteiro(Value(Parametro(3)));
      if (dm_->intClieIdAtend > 0) {
        edtClie_ID_->setText(QString::number(dm_->intClieIdAtend));
        // setText clears the modified flag, so it is set again to make the code count as typed
        // before the exit handler runs.
        edtClie_ID_->setModified(true);
        edtClie_IDExit();
        // The equipment comes after the customer, whose code has just been handled.
        if (dm_->IntEquipIdAtend > 0) {
          edtCod_Equip_->setText(QString::number(dm_->IntEquipIdAtend));
          edtCod_EquipExit();
        }
      }
      // The two ids serve only the handlers just called; left in place, they would still be set
      // when the next order is opened.
      dm_->intClieIdAtend = 0;
      dm_->IntEquipIdAtend = 0;
    }
    // Empties the command that was read. parametro_ keeps its own copy, and done later puts the
    // reply in this edit.
    if (Parametrizado()) edtParametros_->clear();
  } catch (const Abort&) {
  } catch (const std::exception& e) {
    f_.Alerta(std::string("Erro ao abrir a ordem de serviço.\r[") + e.what() + "]", platform::kAlertaErro);
  }
  // From here on the steps also run after a failed opening, hence the null tests. Printing needs
  // an order that is already stored.
  btnImprimir_->setEnabled(dm_ != nullptr && !dm_->OsNova());
  if (dm_ != nullptr) {
    const QString campo1 = Q(dm_->Conf("CFOS_LBL_CAMPO1_CAPA")).trimmed();
    // The free field appears only when the settings give it a caption, which then becomes the
    // title of its box.
    grpCampo1_->setVisible(!campo1.isEmpty());
    if (!campo1.isEmpty()) grpCampo1_->setTitle(campo1);
    // A recalculation that fails has its own handler, so the waiting message still goes away and
    // the form can be used or cancelled.
    try {
      RecalcularOS();
    } catch (const std::exception& e) {
      f_.Alerta(std::string("Erro ao abrir a ordem de serviço.\r[") + e.what() + "]", platform::kAlertaErro);
    }
  }
  // The equipment tab can be hidden by the settings, in which case the form opens on the services.
  pageOS_->setCurrentWidget(pageOS_->isTabVisible(0) ? tabsheetEquipamento_ : tabServicos_);
  f_.MSGAguarde("", false, false);
  // setFocus() carries a reason that is neither window activation nor a popup, so eventFilter
  // treats this as the user entering the customer code.
  edtClie_ID_->setFocus();
}

// Replaces the captions with the words of the settings, each under its own test, so an empty
// setting leaves the built-in caption. Called by FormShow before it picks the first visible tab,
// since the end of this method hides tabs.
void TfCad_Os_Simp::CarregaLabels() {
  auto palavra = [this](const char* campo) { return dm_->Conf(campo); };
  // The first `n` characters of the word without its surrounding blanks.
  auto inicio = [](const std::string& s, int n) { return Q(s).trimmed().left(n); };
  // Looks the label up by object name and does nothing when the form has none of that name; the
  // helper for group boxes below does the same.
  auto rotulo = [this](const char* nome, const QString& texto) {
    if (auto* l = findChild<QLabel*>(nome)) l->setText(texto);
  };
  auto grupo = [this](const char* nome, const QString& texto) {
    if (auto* g = findChild<QGroupBox*>(nome)) g->setTitle(texto);
  };
  if (const std::string l = palavra("CFOS_LBL_EQUIPAMENTO"); !l.empty()) {
    // The & makes Alt+1 the key of the tab, so it has to be put back whenever the text is
    // replaced.
    pageOS_->setTabText(pageOS_->indexOf(tabsheetEquipamento_), Q("&1-" + l));
    gpEquipamento_->setTitle(Q("Dados do " + l));
    lblTipo_Equip_->setText(Q(l));
  }
  if (const std::string l = palavra("CFOS_LBL_ACESSORIOS"); !l.empty()) grupo("gpboxAcessorios", Q(l));
  if (const std::string l = palavra("CFOS_LBL_DEFEITOSINFORMADOS"); !l.empty()) grupo("gpboxDefeitos", Q(l));
  if (const std::string l = palavra("CFOS_LBL_SERVICOS"); !l.empty()) {
    pageOS_->setTabText(pageOS_->indexOf(tabServicos_), Q("&2-" + l));
    gpboxDadosdoServicos_->setTitle(Q("Dados  " + l));
    grupo("gbServico", Q(l));
    rotulo("lblCodServ", "Cód. " + inicio(l, 4));
    rotulo("lblDescServ", Q("Desc. " + l));
    rotulo("gbTotalServicos_", "Total " + inicio(l, 13));
    rotulo("gbTotalServicos", inicio(l, 13));
    grupo("gbServicos_Pag", Q(l));
  }
  if (const std::string l = palavra("CFOS_LBL_PECAS"); !l.empty()) {
    pageOS_->setTabText(pageOS_->indexOf(tabPecas_), Q("&3-" + l));
    gpboxDados_Pecas_->setTitle(Q("Dados  " + l));
    rotulo("lblCod_Pecas", "Cód. " + inicio(l, 4));
    rotulo("lblDesc_Pecas", Q("Desc. " + l));
    rotulo("gbTotalPecas_", "Total " + inicio(l, 10));
    rotulo("gbTotalPecas", inicio(l, 10));
    grupo("gbPecas_Pag", Q(l));
  }
  if (const std::string l = palavra("CFOS_LBL_LAUDOFINAL"); !l.empty()) {
    pageOS_->setTabText(pageOS_->indexOf(tabsheetLaudo_Final_), Q("&4-" + l));
    grupo("gpboxLaudo", Q(l));
  }
  if (const std::string l = palavra("CFOS_LBL_TECNICO"); !l.empty()) {
    grupo("gpboxTec_Laudo", Q("Selecione o " + l + " resposável pelo laudo"));
    rotulo("lblNomeTecnico_Laudo", Q(l));
    rotulo("lblCodtecnico", "Cód. " + inicio(l, 4));
    rotulo("lblNometecnico", Q("Nome " + l));
    rotulo("lblNomeAgendador", "Nome " + Q(palavra("CFOS_LBL_AGENDADOR")).trimmed());
  }
  // Tab switches of the settings.
  pageOS_->setTabVisible(pageOS_->indexOf(tabsheetEquipamento_), palavra("CFOS_EFET_MANT_EQUIP") != "0");
  pageOS_->setTabVisible(pageOS_->indexOf(tabsheetLaudo_Final_), palavra("CFOS_EMIT_LD_FINAL") != "0");
}

// Redraws codes, names, totals, customer, payments and lines from the order's row. The memos and
// free texts are left out on purpose: until GravaTextos runs, what was typed is held by the
// widgets alone, and a redraw from the row would erase it.
void TfCad_Os_Simp::MostraOrdem() {
  lblNum_OS_->setText(Q(T(dm_->Os("OSSP_NUMERO"))));
  DBText3_->setText(Q(T(dm_->Os("FASE"))));
  edtDesc_Fase_Agend_->setText(Q(T(dm_->Os("FASE"))));
  edtCod_Fase_Agend_->setText(Q(T(dm_->Os("OSSP_OSFS_ID"))));
  edtTec_Laudo_->setText(Q(T(dm_->Os("OSSP_OSTC_ID"))));
  DBEdit5_->setText(Q(T(dm_->Os("OSTC_NOME"))));
  edtCodTec_Agend_->setText(Q(T(dm_->Os("OSSP_OSTC_ID_AGEND"))));
  edtDescTec_Agend_->setText(Q(T(dm_->Os("NOME_TEC_AG"))));
  lblTotalServicos_->setText(Formata(TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_SERVICO")), kFormatoValor));
  lblTotalPecas_->setText(Formata(TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_PECAS")), kFormatoValor));
  lblTotalOS_->setText(Formata(TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_OS")), kFormatoValor));
  MostraCliente();
  MostraPagamento();
  AtualizaGrades();
}

// Turns the form into a view or back. Disabling a box or a page disables everything inside it, and
// bloqueada_ also tells eventFilter not to recalculate when the discount gets the focus.
void TfCad_Os_Simp::BloqueiaTudo(bool bloqueia) {
  // A till, closed or cancelled order is a view: its payments included.
  bloqueada_ = bloqueia;
  for (QWidget* w : std::initializer_list<QWidget*>{gpbox_Cliente_Cad_, tabsheetEquipamento_, tabServicos_, tabPecas_,
                                                    tabsheetLaudo_Final_, tbsPagamento_, tbsPagamentoItens_, gpboxFase_,
                                                    gpboxDadosAgendamento_, grpCampo1_}) {
    w->setEnabled(!bloqueia);
  }
  edtDesconto_->setReadOnly(bloqueia);
  btnEncerramento_->setVisible(!bloqueia);
}

// Copies a phase into the order together with its type, which becomes OSSP_STATUS. Choosing a
// phase therefore also chooses the path btnOKClick will take.
void TfCad_Os_Simp::CopiaFase(const db::DataSet& fases, size_t linha) {
  dm_->SetOs("OSSP_OSFS_ID", fases.Get(linha, "OSFS_ID"));
  dm_->SetOs("OSSP_OSFS_EMPR_ID", fases.Get(linha, "OSFS_EMPR_ID"));
  dm_->SetOs("FASE", fases.Get(linha, "OSFS_DESCRICAO"));
  dm_->SetOs("OSSP_STATUS", fases.Get(linha, "OSFS_GENE_ID_TP_FASE"));
}

// Steps through the phases without going round: with three phases, a step forward from position 2
// would give 3, so the position stays at 2 and that phase is copied again. Needs right 1526 and at
// least one phase.
void TfCad_Os_Simp::MovePhase(int passo) {
  if (!f_.BuscaPermissaoUsuario(1526) || dm_->cdsFase.RowCount() == 0) return;
  // Signed on purpose: posFase_ is unsigned, and a step back from 0 would wrap to a huge number
  // instead of failing the test for a negative one.
  const int64_t destino = static_cast<int64_t>(posFase_) + passo;
  if (destino >= 0 && destino < static_cast<int64_t>(dm_->cdsFase.RowCount())) posFase_ = static_cast<size_t>(destino);
  CopiaFase(dm_->cdsFase, posFase_);
  MostraOrdem();
}

void TfCad_Os_Simp::SpeedButton12Click() {
  if (!f_.BuscaPermissaoUsuario(1526)) return;
  const std::string escolha = f_.Busca_Registro(dm_->cdsFase, "OSFS_ID", "");
  if (escolha.empty()) return;
  // The choice comes back as text. Finding its row again keeps posFase_ in step, so the < and >
  // buttons go on from the chosen phase.
  if (auto l = dm_->cdsFase.Locate("OSFS_ID", {Value(TFuncoes::Buscar_Coluna(escolha, 1))})) {
    posFase_ = *l;
    CopiaFase(dm_->cdsFase, posFase_);
    MostraOrdem();
  }
}

// Leaving the edit empty changes nothing in the order. A typed code is looked up with the same
// columns as the search button, so both results can go to FaseAgendada.
void TfCad_Os_Simp::edtCod_Fase_AgendExit() {
  if (edtCod_Fase_Agend_->text().isEmpty()) return;
  FaseAgendada(dm_->BuscaPorCodigo(dm_->cdsPesq_Encerr, kColunasFase, "OSFS_ID", S(edtCod_Fase_Agend_->text())));
}

void TfCad_Os_Simp::SpeedButton9Click() { FaseAgendada(f_.Busca_Registro(dm_->cdsPesq_Encerr, kColunasFase, "")); }

// Takes the columns in the order of kColunasFase: "12;1;VISITA;4" sets OSSP_OSFS_ID to 12,
// OSSP_OSFS_EMPR_ID to 1, the description to VISITA and the status to 4. An empty result clears
// the phase, and ValidaAgendamento then refuses the save until another is chosen.
void TfCad_Os_Simp::FaseAgendada(const std::string& achada) {
  if (achada.empty()) {
    // Without a phase the order keeps its state.
    for (const char* c : {"OSSP_OSFS_ID", "OSSP_OSFS_EMPR_ID", "FASE"}) dm_->SetOs(c, Value());
  } else {
    dm_->SetOs("OSSP_OSFS_ID", TdmOs_Simplificada::Inteiro(Value(TFuncoes::Buscar_Coluna(achada, 1))));
    dm_->SetOs("OSSP_OSFS_EMPR_ID", TdmOs_Simplificada::Inteiro(Value(TFuncoes::Buscar_Coluna(achada, 2))));
    dm_->SetOs("FASE", TFuncoes::Buscar_Coluna(achada, 3));
    dm_->SetOs("OSSP_STATUS", TdmOs_Simplificada::Inteiro(Value(TFuncoes::Buscar_Coluna(achada, 4))));
  }
  MostraOrdem();
}

// ---- The technicians of the report and of the schedule ------------------------------------

void TfCad_Os_Simp::edtTec_LaudoExit() {
  // An empty code leaves the technician already in the order as it is.
  if (edtTec_Laudo_->text().isEmpty()) return;
  // Row 0 is the order itself. The three column names tell DefineTecnico where the id, its company
  // key and the name go, and must follow the order of the searched columns.
  linhas_->DefineTecnico(dm_->cdsOs_Simplificada, 0, "OSSP_OSTC_ID", "OSSP_OSTC_EMPR_ID", "OSTC_NOME",
                dm_->BuscaPorCodigo(dm_->cdsPesq_Tec, "OSTC_ID;OSTC_EMPR_ID;OSTC_NOME", "OSTC_ID", S(edtTec_Laudo_->text())));
  MostraOrdem();
}

void TfCad_Os_Simp::btnPesq_Tec_LaudoClick() {
  edtTec_Laudo_->setFocus();
  linhas_->DefineTecnico(dm_->cdsOs_Simplificada, 0, "OSSP_OSTC_ID", "OSSP_OSTC_EMPR_ID", "OSTC_NOME",
                f_.Busca_Registro(dm_->cdsPesq_Tec, "OSTC_ID;OSTC_EMPR_ID;OSTC_NOME", ""));
  MostraOrdem();
}

void TfCad_Os_Simp::edtCodTec_AgendExit() {
  if (edtCodTec_Agend_->text().isEmpty()) return;
  // The same helper with the columns ending in AG and AGEND, so the technician of the schedule and
  // the one of the report are kept apart.
  linhas_->DefineTecnico(dm_->cdsOs_Simplificada, 0, "OSSP_OSTC_ID_AGEND", "OSSP_OSTC_EMPR_ID_AGEND", "NOME_TEC_AG",
                dm_->BuscaPorCodigo(dm_->cdsPesq_Tec, "OSTC_ID;OSTC_EMPR_ID;OSTC_NOME", "OSTC_ID", S(edtCodTec_Agend_->text())));
  MostraOrdem();
}

void TfCad_Os_Simp::SpeedButton2Click() {
  // The search button fills the same three columns as the typed code above.
  linhas_->DefineTecnico(dm_->cdsOs_Simplificada, 0, "OSSP_OSTC_ID_AGEND", "OSSP_OSTC_EMPR_ID_AGEND", "NOME_TEC_AG",
                f_.Busca_Registro(dm_->cdsPesq_Tec, "OSTC_ID;OSTC_EMPR_ID;OSTC_NOME", ""));
  MostraOrdem();
}

// ---- Saving ---------------------------------------------------------------------

bool TfCad_Os_Simp::FocarCampo(QWidget* controle) {
  // Every tab page on the way up to the form is brought to the front first.
  for (QWidget* filho = controle; filho != nullptr && filho != this; filho = filho->parentWidget()) {
    // A QTabWidget keeps its pages in an inner stack, so the tab widget is the parent of the
    // page's parent. The walk goes on upwards, which covers a tab inside another tab.
    QWidget* pilha = filho->parentWidget();
    auto* abas = pilha != nullptr ? qobject_cast<QTabWidget*>(pilha->parentWidget()) : nullptr;
    if (abas != nullptr && abas->indexOf(filho) >= 0) abas->setCurrentWidget(filho);
  }
  // Tested after the tabs were switched, because an edit on a page at the back would not count as
  // visible. False tells the caller that the edit cannot take the focus.
  if (!controle->isEnabled() || !controle->isVisibleTo(this) || controle->focusPolicy() == Qt::NoFocus) return false;
  controle->setFocus(Qt::OtherFocusReason);
  return true;
}

// Brings a line refused by LinhasOS::Valida back into the edits of its tab, with the focus on the
// value to be corrected. The line number in the refusal must still be valid, so the lines must not
// change between the check and this call.
void TfCad_Os_Simp::MostraLinhaRecusada(const LinhasOS::Recusa& recusa) {
  using Campo = LinhasOS::Recusa::Campo;
  const db::DataSet& ds = recusa.servico ? dm_->cdsOs_Servicos : dm_->cdsOs_Pecas;
  const size_t l = recusa.linha;
  QLineEdit* alvo = nullptr;
  if (recusa.servico) {
    // A refusal that concerns neither quantity nor price goes to the product code, and the parts
    // below follow the same rule.
    alvo = recusa.campo == Campo::kQuantidade ? edtQtd_Serv_ : recusa.campo == Campo::kPreco ? edtValor_Serv_ : edtCod_Serv_;
  } else {
    alvo = recusa.campo == Campo::kQuantidade ? edtQtd_Pecas_ : recusa.campo == Campo::kPreco ? edtValor_Pecas_ : edtCod_Pecas_;
  }
  // The tab first: leaving a tab presses the "+" of a line under edit there.
  FocarCampo(alvo);
  if (recusa.servico) {
    // Puts line l under edit first; its stored values are then written into the edits.
    EditaServico(l);
    edtCod_Serv_->setText(Q(T(ds.Get(l, "OSSR_TPRC_PROD_ID"))));
    edtDesc_Serv_->setText(Q(T(ds.Get(l, "PROD_DESCRICAO"))));
    edtQtd_Serv_->setText(Formata(TdmOs_Simplificada::Numero(ds.Get(l, "OSSR_QTDE")), kFormatoQtdeServico));
    edtValor_Serv_->setText(Formata(TdmOs_Simplificada::Numero(ds.Get(l, "OSSR_VALOR_VENDA")), kFormatoValor));
    edtTec_->setText(Q(T(ds.Get(l, "OSSR_OSTC_ID"))));
    DBEdit28_->setText(Q(T(ds.Get(l, "OSTC_NOME"))));
  } else {
    EditaPeca(l);
    edtCod_Pecas_->setText(Q(T(ds.Get(l, "PRODUTO_ID"))));
    edtDesc_Peca_->setText(Q(T(ds.Get(l, "PROD_DESCRICAO"))));
    edtQtd_Pecas_->setText(Formata(TdmOs_Simplificada::Numero(ds.Get(l, "OSPC_QTDE")), kFormatoQtdePeca));
    edtValor_Pecas_->setText(Formata(TdmOs_Simplificada::Numero(ds.Get(l, "OSPC_VALOR_VENDA")), kFormatoValor));
  }
  // Asked for once more now that the line is loaded, so the user ends up on the refused value.
  FocarCampo(alvo);
}

// The checks shared by an order in progress and a scheduled one. The edits of parts and services
// are cleared first, then the customer is required, and last the lines are checked, the first
// refusal being put back under edit.
bool TfCad_Os_Simp::ValidaCampos_Andamento() {
  LimpaEdicaoPeca();
  LimpaEdicaoServico();
  // OK can be reached while a typed customer code has not been looked up yet; its exit handler
  // runs now so the test below sees the result.
  if (edtClie_ID_->isModified()) edtClie_IDExit();
  if (dm_->OsVazio("OSSP_CLIE_ID")) {
    f_.Alerta("Informe o cliente antes de continuar !", platform::kAlertaInformacao);
    FocarCampo(edtClie_ID_);
    return false;
  }
  const std::optional<LinhasOS::Recusa> recusa = linhas_->Valida();
  if (!recusa) return true;
  f_.Alerta(recusa->mensagem, platform::kAlertaInformacao);
  // The refused line is put under edit where it can be put right.
  MostraLinhaRecusada(*recusa);
  return false;
}

// Expects the order's row to hold the schedule already: btnOKClick stores date and time before
// calling it, and the two calls to dm_ below receive no date from here.
bool TfCad_Os_Simp::ValidaAgendamento() {
  const QDate data = edtData_Agend_->date();
  // The minimum date, 30/12/1899, is the one shown for an order without a schedule date, so it
  // counts as not filled in.
  if (!data.isValid() || data <= edtData_Agend_->minimumDate()) {
    f_.Alerta("Data de agendamento nao pode ser zerada!", platform::kAlertaInformacao);
    return false;
  }
  const QTime hora = edtHora_Agend_->time();
  const platform::TDateTime agenda =
      platform::EncodeDateTime(data.year(), data.month(), data.day(), hora.hour(), hora.minute(), hora.second());
  // A past date is refused only when the schedule was changed, so an order whose day has gone by
  // can still be saved for other corrections.
  if (dm_->AlteraAgendamento() && platform::Now() > agenda) {
    f_.Alerta("Data de agendamento nao pode ser menor que atual!", platform::kAlertaInformacao);
    return false;
  }
  if (dm_->OsVazio("OSSP_OSFS_ID") || dm_->OsVazio("OSSP_STATUS")) {
    f_.Alerta("Selecione um fase!", platform::kAlertaInformacao);
    FocarCampo(edtCod_Fase_Agend_);
    return false;
  }
  if (dm_->OsNova()) {
    // The clash test is made for new orders alone: 1 means the customer already has a schedule at
    // that time, 2 the technician, and other results let the save go on.
    const int conflito = dm_->ValidaAgendaUt();
    if (conflito == 1 || conflito == 2) {
      f_.Alerta(conflito == 1 ? "Existe um agendamento para este cliente no mesmo dia e horário "
                              : "Existe um agendamento para este técnico no mesmo dia e horário ",
                platform::kAlertaInformacao);
      FocarCampo(edtCod_Fase_Agend_);
      return false;
    }
  }
  return true;
}

// Saves by the order's state: 0 in progress, 4 scheduled, 1 at the till, 2 being closed; any other
// state writes nothing and leaves the form open. fecha becomes true only when its path has
// finished, and it decides between staying, starting the next new order and closing.
void TfCad_Os_Simp::btnOKClick() {
  f_.MSGAguarde("", true, false);
  try {
    // The typed texts must be in the row before any path writes it.
    GravaTextos();
    const int64_t estado = TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS"));
    bool fecha = false;
    if (estado == 0) {
      // The write is tried only after the checks pass, and the stock is reserved only after the
      // write succeeds.
      if (ValidaCampos_Andamento() && GravaComLancamento(true)) {
        estoque_->ReservaEstoque();
        if (dm_->boolInseriuEquip) PrintRelEntradaEquip();
        // Cleared after use, so the next order of a continuous entry does not print a receipt for
        // this one's equipment.
        dm_->boolInseriuEquip = false;
        fecha = true;
      }
    } else if (estado == 4) {
      if (ValidaCampos_Andamento()) {
        const QDate data = edtData_Agend_->date();
        const QTime hora = edtHora_Agend_->time();
        // Goes into both the data module and the row before ValidaAgendamento, which checks
        // against them.
        dm_->DataHoraAgendamento =
            platform::EncodeDateTime(data.year(), data.month(), data.day(), hora.hour(), hora.minute(), hora.second());
        dm_->SetOs("OSSP_DTA_AGENDAMENTO", db::Timestamp{dm_->DataHoraAgendamento});
        if (ValidaAgendamento() && GravaComLancamento(false)) {
          estoque_->ReservaEstoque();
          fecha = true;
        }
      }
    } else if (estado == 1) {
      if (ValidaPagamento()) {
        // Paid in full at the till without the print centre: the order is closed.
        const Value naoGravado = dm_->Os("OSSP_STATUS");
        // Compared in whole cents, so a rounding rest does not keep the order open: 0.004 rounds
        // to 0 and closes it, while 0.01 gives 1 and leaves it at the till.
        if (dm_->Conf("CFOS_USAR_CENTRAL_IMPRESSA") == "0" && std::llround(dm_->TotalAPagar() * 100.0) == 0) {
          dm_->SetOs("OSSP_STATUS", 2);
        }
        // Closed by this save, the order is never saved as a closing again:
        // its parts leave the stock now, with the write.
        const bool encerra = TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS")) == 2;
        if (GravaComLancamento(false, true, encerra)) {
          // An order that stays at the till has its stock reserved after the write; one that
          // closes has already had its parts withdrawn inside it.
          if (!encerra) estoque_->ReservaTudo();
          fecha = true;
        } else {
          // A refused write leaves the order at the till: OK pressed again
          // saves it as this press would have, never as a closing with its
          // stock withdrawal.
          dm_->SetOs("OSSP_STATUS", naoGravado);
          f_.Alerta("Erro ao encerrar O.S!", platform::kAlertaInformacao);
        }
      }
    } else if (estado == 2) {
      // An order already received is not written again: the reply is prepared and the form closes.
      if (!dm_->Os("OSSP_DTA_RECEBIMENTO").IsNull()) {
        SetRetorno();
        // Closing with nothing paid is refused unless the system settings allow a zero value with
        // "1".
        fecha = true;
      } else if (dm_->TotalPago() <= 0 && !(dm_->cdsConf_Sistema.RowCount() > 0 &&
                                            T(dm_->cdsConf_Sistema.Get(0, "CSIS_TPRC_VLR_ZERO")) == "1")) {
        f_.Alerta("Não é permetido fechar O.S com valor zerado.", platform::kAlertaInformacao);
      } else if (ValidaPagamento()) {
        // The order (billed and received by its write), its payments with
        // their cash movements and the stock withdrawal are written together
        // or not at all: a refusal leaves the closing to be saved again.
        fecha = Pagamentos().GravaEncerrada(*estoque_);
        // The delivery receipt is printed only for a closing that was stored.
        if (fecha) PrintRelEntregaEquip();
      }
    }
    f_.MSGAguarde("", false, false);
    // Redrawn after a refusal too, because the paths above may have changed the row, the status
    // among other columns.
    MostraOrdem();
    if (!fecha) {
      // Only these two states have the fields that MarcaFaltantes marks.
      if (estado == 0 || estado == 4) MarcaFaltantes();
      return;
    }
    if (!Parametrizado() && GetModo() == Modo::kInsercao && estado == 0) {
      // Opened by the browse: the opening runs again for the next new order,
      // so nothing of this one stays on the form (texts, equipment, phase
      // position), and it can be typed at once.
      FormShow();
      return;
    }
    // Closing by accept goes through done, which answers the caller.
    accept();
  } catch (const Abort&) {
    f_.MSGAguarde("", false, false);
  } catch (const std::exception& e) {
    f_.MSGAguarde("", false, false);
    f_.Alerta(std::string("Erro ao salvar as informações da Ordem de Serviço.\r[") + e.what() + "]",
              platform::kAlertaInformacao);
  }
}

// One write for the order and what depends on it. cancelaReserva goes on to GravaComEstoque,
// comTroco to the posting of the payments, and baixa adds the stock withdrawal. The posting is
// passed as a function so that it runs inside the write.
bool TfCad_Os_Simp::GravaComLancamento(bool cancelaReserva, bool comTroco, bool baixa) {
  // Payments taken or deleted while the order is not being closed reach the
  // cash in the order's own write: a posting refused takes the write back
  // with it, and the editing stays as it was for Cancel or another OK.
  const auto lancamento = [this, comTroco, baixa] {
    // Also when the payment tab was never opened in this editing: change
    // an earlier write left in the till is given back by this save.
    if (!Pagamentos().LancaPendentes(comTroco)) return false;
    // Reached only when the payments were posted, so a refused posting leaves the stock alone.
    if (baixa) estoque_->BaixaEstoque();
    return true;
  };
  if (!estoque_->GravaComEstoque(cancelaReserva, lancamento)) return false;
  // After a successful write the payment control, if there is one, is prepared again for what is
  // now stored.
  if (pagamentos_) pagamentos_->PrepararControle();
  return true;
}

// Called after a refused save of an order in progress or scheduled, to mark the fields that must
// be filled in.
void TfCad_Os_Simp::MarcaFaltantes() {
  std::vector<QWidget*> obrigatorios{edtClie_ID_};
  // The free field the settings make required is checked when a new order is stored.
  if (dm_->Conf("CFOS_FLG_CAMPO1_CAPA") == "1" && GetModo() == Modo::kInsercao) obrigatorios.push_back(DBEdit3_);
  MarcaObrigatorios(obrigatorios);
}

// The counterpart of the loading in FormShow: the same six texts go back to the row. Each save
// path depends on this, since typing alone does not change the row.
void TfCad_Os_Simp::GravaTextos() {
  auto texto = [this](const char* campo, const QString& valor) {
    // An untouched empty text stays null.
    if (valor.isEmpty() && dm_->Os(campo).IsNull()) return;
    dm_->SetOs(campo, S(valor));
  };
  texto("OSSP_ACESSORIO", memoAcessorios_->toPlainText());
  texto("OSSP_DEFEITO", memoDefeito_->toPlainText());
  texto("OSSP_LAUDO_F", DBMemo5_->toPlainText());
  texto("OSSP_ANOTACOES", DBEdit1_->text());
  texto("OSSP_OBS", DBMemo2_->toPlainText().left(kMaxInformacoes));
  texto("OSSP_CAMPO1_CAPA", DBEdit3_->text());
}

// Builds the reply as order, customer and equipment, for example "31;15;7". Without a caller
// strRetorno is left as it was.
void TfCad_Os_Simp::SetRetorno() {
  if (!Parametrizado()) return;
  dm_->strRetorno = T(dm_->Os("OSSP_ID")) + ";" + T(dm_->Os("OSSP_CLIE_ID")) + ";" + T(dm_->Os("OSSP_CLEQ_ID"));
}

// Throws away the changes not yet written, skipping datasets that were never opened. The positions
// and copies of the lines under edit are dropped too, as they could point at rows that no longer
// exist.
void TfCad_Os_Simp::CancelarAtualizacoes() {
  if (dm_ == nullptr) return;
  for (db::DataSet* ds : {&dm_->cdsOs_Simplificada, &dm_->cdsOs_Pecas, &dm_->cdsOs_Servicos, &dm_->cdsAcertos}) {
    if (ds->IsOpen()) ds->CancelUpdates();
  }
  linhaServ_.reset();
  linhaPeca_.reset();
  servOriginal_.clear();
  pecaOriginal_.clear();
}

void TfCad_Os_Simp::btnCancelarClick() {
  // Decided while the row still holds this editing: with no customer the reply is "0". Otherwise
  // strRetorno stays as it is, and done builds it from the stored row if it is empty.
  if (dm_ != nullptr && dm_->strRetorno.empty() && dm_->OsVazio("OSSP_CLIE_ID")) dm_->strRetorno = "0";
  // The changes go before the close answers the caller: the reply names the
  // order as it is stored (none for a new order never written).
  CancelarAtualizacoes();
  TfCadastro::btnCancelarClick();
}

// The common end of OK and Cancel, and the place where a caller gets its answer. A reply set
// earlier is kept; otherwise one is built when the order has a customer. The base class runs last,
// once the answer is in place.
void TfCad_Os_Simp::done(int resultado) {
  if (dm_ != nullptr && Parametrizado()) {
    if (dm_->strRetorno.empty() && !dm_->OsVazio("OSSP_CLIE_ID")) SetRetorno();
    f_.SetWindowsReturn(dm_->strRetorno);
    edtParametros_->setText(Q(dm_->strRetorno));
  }
  // The data module can outlive this form when it came from outside, so the scheduling mode must
  // not pass to the next opening.
  if (dm_ != nullptr) dm_->AgendamentoOK = false;
  TfCadastro::done(resultado);
}

// Asks for a supervisor's login and tests it against the given right. The dialog hands user and
// password over through its callback, so both still being empty means it was left without
// confirming, and the answer is false. The password is cleared as soon as it has been checked.
bool TfCad_Os_Simp::AutorizaSupervisor(int32_t direito) {
  // A dialog left without confirming never reuses an earlier login.
  strUsuario_.clear();
  strSenha_.clear();
  Tfpermissao_OS dialogo(f_, [this](const std::string& u, const std::string& s) {
    SetstrUsuario(u);
    SetstrSenha(s);
  });
  if (OnPermissao) {
    // exec() is not used on this path, so the dialog's opening step is called directly.
    dialogo.FormShow();
    OnPermissao(dialogo);
  } else {
    dialogo.exec();
  }
  if (strUsuario_.empty() || strSenha_.empty()) return false;
  const bool ok = VerificaSupervisor(f_, strUsuario_, strSenha_, direito);
  strSenha_.clear();
  return ok;
}

// Serves the customer code, the discount, the OK button and the memos. Returning true consumes the
// event; what is not handled here goes on to the base form.
bool TfCad_Os_Simp::eventFilter(QObject* objeto, QEvent* evento) {
  // The user entering the customer code (a window or dialog handing the
  // focus back is no entry).
  if (objeto == edtClie_ID_ && evento->type() == QEvent::FocusIn) {
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
    if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) edtClie_IDEnter();
  }
  if (objeto == edtDesconto_ && evento->type() == QEvent::FocusIn && dm_ != nullptr && !bloqueada_) {
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
    // Entering the discount refreshes the values first, but not on a locked order nor before the
    // data module exists.
    if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) Protegido([this] { ValoresOS(); });
  }
  // Alt+O never reaches the base form's handling here: the order is saved
  // only by pressing OK itself.
  if (objeto == btnOK() && evento->type() == QEvent::Shortcut &&
      static_cast<QShortcutEvent*>(evento)->key() == QKeySequence(Qt::ALT | Qt::Key_O)) {
    return true;
  }
  auto* memo = qobject_cast<QPlainTextEdit*>(objeto);
  if (memo != nullptr && evento->type() == QEvent::KeyPress) {
    auto* tecla = static_cast<QKeyEvent*>(evento);
    // Keys pressed with Ctrl, Alt or Meta are left alone, so copy, paste and the menu keys still
    // work in the memos.
    const bool atalho = (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    const bool quebra = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
    QString texto = quebra ? QString("\n") : tecla->text();
    // Keys without printable text, such as the arrows and Backspace, keep their normal effect.
    if (atalho || texto.isEmpty() || (!quebra && !texto.at(0).isPrint())) return TfCadastro::eventFilter(objeto, evento);
    // Upper-cased before the room is measured, since the result can be longer than the key typed:
    // ß becomes SS.
    texto = texto.toUpper();
    if (memo == DBMemo2_) {
      // Selected text is about to be replaced, so it counts as room: 255 characters with 10
      // selected leave space for 10.
      const int livre = kMaxInformacoes - (static_cast<int>(memo->toPlainText().size()) -
                                           static_cast<int>(memo->textCursor().selectedText().size()));
      // A full memo swallows the key, so nothing is inserted and cut again afterwards.
      if (livre <= 0) return true;
      texto = texto.left(livre);
    } else if (quebra) {
      // In the other memos Enter is left to the base form. In DBMemo2_ it goes in as a line break
      // and uses one of the 255 characters.
      return TfCadastro::eventFilter(objeto, evento);
    }
    // Replaces the selection, if there is one. The key must then be consumed, or the memo would
    // insert it a second time as typed.
    memo->insertPlainText(texto);
    return true;
  }
  return TfCadastro::eventFilter(objeto, evento);
}

}  // namespace packages::serviceorders::ui
