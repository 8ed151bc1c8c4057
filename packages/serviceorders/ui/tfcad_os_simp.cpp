#include "packages/serviceorders/ui/tfcad_os_simp.h"

#include "packages/serviceorders/encerramento_os.h"
#include "packages/serviceorders/pagamentos_os.h"

#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcutEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QTime>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "packages/common/ui/host_objects.h"
#include "packages/common/ui/link_label.h"
#include "packages/serviceorders/numeros_os.h"
#include "packages/serviceorders/supervisor_os.h"
#include "packages/serviceorders/ui/tfencerramento.h"
#include "packages/serviceorders/ui/tflancamentos_os.h"
#include "packages/serviceorders/ui/tfpermissao_os.h"
#include "packages/serviceorders/ui/tfrelatorio_escolha.h"
#include "platform/db/statement.h"
#include "shared/funcoes/operation_scope.h"

namespace packages::serviceorders::ui {

namespace db = platform::db;
using db::Value;

namespace {

constexpr int kSim = 6;
// What "Informações complementares" holds.
constexpr int kMaxInformacoes = 255;

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
std::string T(const Value& v) { return TdmOs_Simplificada::Texto(v); }

// Keys a code, quantity or price edit lets through; Esc presses Cancel.
class FiltroTeclas : public QObject {
 public:
  enum class Modo { kCodigo, kQuantidade, kPreco };
  FiltroTeclas(Modo modo, QPushButton* cancelar, std::function<bool()> fracionado, QObject* parent)
      : QObject(parent), modo_(modo), cancelar_(cancelar), fracionado_(std::move(fracionado)) {}

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() != QEvent::KeyPress) return QObject::eventFilter(objeto, evento);
    auto* tecla = static_cast<QKeyEvent*>(evento);
    if (tecla->key() == Qt::Key_Escape) {
      if (modo_ != Modo::kPreco && cancelar_ != nullptr) cancelar_->click();
      return true;
    }
    const QString texto = tecla->text();
    if (texto.isEmpty() || tecla->key() == Qt::Key_Backspace || !texto.at(0).isPrint()) return false;
    const QChar c = texto.at(0);
    if (c.isDigit()) return false;
    if (c == ',' && (modo_ == Modo::kPreco || (modo_ == Modo::kQuantidade && fracionado_ && fracionado_()))) {
      return false;
    }
    return true;
  }

 private:
  Modo modo_;
  QPushButton* cancelar_;
  std::function<bool()> fracionado_;
};

// A group box of the form by its name.
QGroupBox* Grupo(QWidget* form, const char* nome) { return form->findChild<QGroupBox*>(nome); }

QLineEdit* Edit(QWidget* pai, const char* nome, bool somenteLeitura = false) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setReadOnly(somenteLeitura);
  if (somenteLeitura) e->setFocusPolicy(Qt::NoFocus);
  return e;
}

QToolButton* Pesquisa(QWidget* pai, const char* nome) {
  auto* b = new QToolButton(pai);
  b->setObjectName(nome);
  b->setText("...");
  return b;
}

QString Numero2(double v) { return QString::number(v, 'f', 2).replace('.', ','); }

}  // namespace

TfCad_Os_Simp::TfCad_Os_Simp(QWidget* mainForm)
    : TfCadastro(mainForm), mainForm_(mainForm), f_(packages::ui::FuncBasico(mainForm)) {
  setObjectName("fCad_Os_Simp");
  setWindowTitle("Lançamento de ordem de serviços");
  SetFuncCadastro(&f_);
  Monta();
}

TfCad_Os_Simp::~TfCad_Os_Simp() = default;

void TfCad_Os_Simp::Monta() {
  resize(900, 640);
  pageCadastro()->setTabText(0, "Ordem de serviços");
  QVBoxLayout* raiz = LayoutCadastro();

  edtParametros_ = Edit(this, "edtParametros");
  edtParametros_->setVisible(false);
  packages::ui::SetTag(edtParametros_, packages::ui::kTagParametros);

  // Header: number, phase group and, in its place when scheduling, the schedule.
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
  gpboxDadosAgendamento_->setVisible(false);
  auto* agenda = new QHBoxLayout(gpboxDadosAgendamento_);
  edtData_Agend_ = new QDateEdit(gpboxDadosAgendamento_);
  edtData_Agend_->setObjectName("edtData_Agend");
  edtData_Agend_->setDisplayFormat("dd/MM/yyyy");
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
  agenda->addWidget(new QLabel("Fase"));
  agenda->addWidget(edtCod_Fase_Agend_);
  agenda->addWidget(edtDesc_Fase_Agend_, 1);
  edtCodTec_Agend_ = Edit(gpboxDadosAgendamento_, "edtCodTec_Agend");
  edtDescTec_Agend_ = Edit(gpboxDadosAgendamento_, "edtDescTec_Agend", true);
  SpeedButton2_ = Pesquisa(gpboxDadosAgendamento_, "SpeedButton2");
  agenda->addWidget(new QLabel("Técnico"));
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

  // Customer group.
  gpbox_Cliente_Cad_ = new QGroupBox("&Dados do Cliente", tabCadastro());
  gpbox_Cliente_Cad_->setObjectName("gpbox_Cliente_Cad");
  auto* cliente = new QGridLayout(gpbox_Cliente_Cad_);
  edtClie_ID_ = Edit(gpbox_Cliente_Cad_, "edtClie_ID");
  edtCli_Desc_ = Edit(gpbox_Cliente_Cad_, "edtCli_Desc", true);
  btnLocalizaCliente_ = Pesquisa(gpbox_Cliente_Cad_, "btnLocalizaCliente");
  edtEndereco_ = Edit(gpbox_Cliente_Cad_, "edtEndereco", true);
  edtDDD_ = Edit(gpbox_Cliente_Cad_, "edtDDD", true);
  edtTel_ = Edit(gpbox_Cliente_Cad_, "edtTel", true);
  edtCodTabPreco_ = Edit(gpbox_Cliente_Cad_, "edtCodTabPreco");
  edtTabPreco_ = Edit(gpbox_Cliente_Cad_, "edtTabPreco", true);
  btnPesq_Tab_Preco_ = Pesquisa(gpbox_Cliente_Cad_, "btnPesq_Tab_Preco");
  auto* label1 = new QLabel("Cód&igo", gpbox_Cliente_Cad_);
  label1->setObjectName("Label1");
  label1->setBuddy(edtClie_ID_);
  auto* label2 = new QLabel("Cliente", gpbox_Cliente_Cad_);
  label2->setObjectName("Label2");
  btnLocalizarEndereco_ = Pesquisa(gpbox_Cliente_Cad_, "btnLocalizarEndereco");
  btnPesq_Telefone_ = Pesquisa(gpbox_Cliente_Cad_, "btnPesq_Telefone");
  cliente->addWidget(label1, 0, 0);
  cliente->addWidget(edtClie_ID_, 0, 1);
  cliente->addWidget(label2, 0, 2);
  cliente->addWidget(edtCli_Desc_, 0, 3);
  cliente->addWidget(btnLocalizaCliente_, 0, 4);
  cliente->addWidget(new QLabel("Endereço"), 1, 0);
  cliente->addWidget(edtEndereco_, 1, 1, 1, 3);
  cliente->addWidget(btnLocalizarEndereco_, 1, 4);
  auto* labelDdd = new QLabel("&DDD", gpbox_Cliente_Cad_);
  labelDdd->setBuddy(edtDDD_);
  auto* labelTel = new QLabel("Nrº &Telefone", gpbox_Cliente_Cad_);
  labelTel->setBuddy(edtTel_);
  cliente->addWidget(labelDdd, 2, 0);
  cliente->addWidget(edtDDD_, 2, 1);
  cliente->addWidget(labelTel, 2, 2);
  cliente->addWidget(edtTel_, 2, 3);
  cliente->addWidget(btnPesq_Telefone_, 2, 4);
  auto* label8 = new QLabel("Cód&igo", gpbox_Cliente_Cad_);
  label8->setObjectName("Label8");
  label8->setBuddy(edtCodTabPreco_);
  auto* label6 = new QLabel("Tab. de Preço", gpbox_Cliente_Cad_);
  label6->setObjectName("Label6");
  cliente->addWidget(label8, 3, 0);
  cliente->addWidget(edtCodTabPreco_, 3, 1);
  cliente->addWidget(label6, 3, 2);
  cliente->addWidget(edtTabPreco_, 3, 3);
  cliente->addWidget(btnPesq_Tab_Preco_, 3, 4);
  raiz->addWidget(gpbox_Cliente_Cad_);

  pageOS_ = new QTabWidget(tabCadastro());
  pageOS_->setObjectName("pageOS");
  // Equipment.
  tabsheetEquipamento_ = new QWidget(pageOS_);
  tabsheetEquipamento_->setObjectName("tabsheetEquipamento");
  auto* equip = new QVBoxLayout(tabsheetEquipamento_);
  gpEquipamento_ = new QGroupBox("Dados do &Equipamento", tabsheetEquipamento_);
  gpEquipamento_->setObjectName("gpEquipamento");
  auto* equipLinha = new QHBoxLayout(gpEquipamento_);
  auto* label100 = new QLabel("Código", gpEquipamento_);
  label100->setObjectName("Label100");
  lblTipo_Equip_ = new QLabel("Equipamento", gpEquipamento_);
  lblTipo_Equip_->setObjectName("lblTipo_Equip");
  edtCod_Equip_ = Edit(gpEquipamento_, "edtCod_Equip");
  edtDesc_Equip_ = Edit(gpEquipamento_, "edtDesc_Equip", true);
  btnLocaliza_Equip_ = Pesquisa(gpEquipamento_, "btnLocaliza_Equip");
  equipLinha->addWidget(label100);
  equipLinha->addWidget(edtCod_Equip_);
  equipLinha->addWidget(lblTipo_Equip_);
  equipLinha->addWidget(edtDesc_Equip_, 1);
  equipLinha->addWidget(btnLocaliza_Equip_);
  equip->addWidget(gpEquipamento_);
  memoAcessorios_ = new QPlainTextEdit(tabsheetEquipamento_);
  memoAcessorios_->setObjectName("memoAcessorios");
  memoDefeito_ = new QPlainTextEdit(tabsheetEquipamento_);
  memoDefeito_->setObjectName("memoDefeito");
  equip->addWidget(new QLabel("Acessórios"));
  equip->addWidget(memoAcessorios_);
  equip->addWidget(new QLabel("Defeitos Informados"));
  equip->addWidget(memoDefeito_);
  pageOS_->addTab(tabsheetEquipamento_, "&1-Equipamento");

  // Services and parts share one layout.
  auto montaItens = [this](QWidget*& aba, const char* nomeAba, QGroupBox*& grupo, const char* nomeGrupo,
                           const char* tituloGrupo, QLineEdit*& codigo, const char* nomeCodigo, QLineEdit*& descricao,
                           const char* nomeDescricao, QLineEdit*& quantidade, const char* nomeQuantidade,
                           QLineEdit*& valor, const char* nomeValor, QToolButton*& busca, const char* nomeBusca,
                           QPushButton*& incluir, const char* nomeIncluir,
                           const char* dicaIncluir, QPushButton*& excluir, const char* nomeExcluir,
                           const char* dicaExcluir, QTableWidget*& grade, const char* nomeGrade, const char* titulo) {
    aba = new QWidget(pageOS_);
    aba->setObjectName(nomeAba);
    auto* layout = new QVBoxLayout(aba);
    grupo = new QGroupBox(tituloGrupo, aba);
    grupo->setObjectName(nomeGrupo);
    auto* linha = new QHBoxLayout(grupo);
    busca = Pesquisa(grupo, nomeBusca);
    codigo = Edit(grupo, nomeCodigo);
    descricao = Edit(grupo, nomeDescricao, true);
    quantidade = Edit(grupo, nomeQuantidade);
    valor = Edit(grupo, nomeValor);
    incluir = new QPushButton("+", grupo);
    incluir->setObjectName(nomeIncluir);
    incluir->setToolTip(dicaIncluir);
    incluir->setAutoDefault(false);
    excluir = new QPushButton("-", grupo);
    excluir->setObjectName(nomeExcluir);
    excluir->setToolTip(dicaExcluir);
    excluir->setAutoDefault(false);
    for (QWidget* w : std::initializer_list<QWidget*>{busca, codigo, descricao, quantidade, valor, incluir, excluir}) {
      linha->addWidget(w, w == descricao ? 1 : 0);
    }
    layout->addWidget(grupo);
    grade = new QTableWidget(0, 5, aba);
    grade->setObjectName(nomeGrade);
    grade->setHorizontalHeaderLabels({"Código", "Descrição", "Qtde", "Valor Unit.", "Total"});
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(grade, 1);
    pageOS_->addTab(aba, titulo);
  };
  montaItens(tabServicos_, "tabServicos", gpboxDadosdoServicos_, "gpboxDadosdoServicos", "Dados  Serviços", edtCod_Serv_,
             "edtCod_Serv", edtDesc_Serv_, "edtDesc_Serv", edtQtd_Serv_, "edtQtd_Serv", edtValor_Serv_, "edtValor_Serv",
             btnLocaliza_Serv_Realizar_, "btnLocaliza_Serv_Realizar", btnIncluirService_, "btnIncluirService", "Incluir Novo Serviço", btnExcluirServico_, "btnExcluirServico",
             "Excluir o Serviço Selecionado", grdServicos_, "grdServicos", "&2-Serviços");
  {
    auto* linhaTecnico = new QHBoxLayout();
    auto* lblCodtecnico = new QLabel("Cód Técnico", gpboxDadosdoServicos_);
    lblCodtecnico->setObjectName("lblCodtecnico");
    auto* lblNometecnico = new QLabel("Nome Técnico", gpboxDadosdoServicos_);
    lblNometecnico->setObjectName("lblNometecnico");
    edtTec_ = Edit(gpboxDadosdoServicos_, "edtTec");
    DBEdit28_ = Edit(gpboxDadosdoServicos_, "DBEdit28", true);
    btnPesq_Tec_ = Pesquisa(gpboxDadosdoServicos_, "btnPesq_Tec");
    linhaTecnico->addWidget(lblCodtecnico);
    linhaTecnico->addWidget(edtTec_);
    linhaTecnico->addWidget(lblNometecnico);
    linhaTecnico->addWidget(DBEdit28_, 1);
    linhaTecnico->addWidget(btnPesq_Tec_);
    static_cast<QVBoxLayout*>(tabServicos_->layout())->insertLayout(1, linhaTecnico);
  }
  montaItens(tabPecas_, "tabPecas", gpboxDados_Pecas_, "gpboxDados_Pecas", "Dados  Peças", edtCod_Pecas_, "edtCod_Pecas",
             edtDesc_Peca_, "edtDesc_Peca", edtQtd_Pecas_, "edtQtd_Pecas", edtValor_Pecas_, "edtValor_Pecas",
             btnLocaliza_Pecas_, "btnLocaliza_Pecas", btnIncluirPecas_, "btnIncluirPecas", "Incluir Nova Peça", btnExcluirPeca_, "btnExcluirPeca",
             "Excluir Peça Selecionada", grdTab_Preco_Produto_, "grdTab_Preco_Produto", "&3-Peças");
  // Captions before the line's edits; those of the item open the product register.
  auto rotula = [](QGroupBox* grupo, QWidget* antesDe, const char* nome, const char* texto) {
    auto* layout = static_cast<QHBoxLayout*>(grupo->layout());
    auto* rotulo = new QLabel(texto, grupo);
    rotulo->setObjectName(nome);
    layout->insertWidget(layout->indexOf(antesDe), rotulo);
    return rotulo;
  };
  QLabel* lblCodServ = rotula(gpboxDadosdoServicos_, edtCod_Serv_, "lblCodServ", "Cód. Serviço");
  QLabel* lblDescServ = rotula(gpboxDadosdoServicos_, edtDesc_Serv_, "lblDescServ", "Desc. Serviço");
  rotula(gpboxDadosdoServicos_, edtQtd_Serv_, "lblQtd_Serv", "Qtde");
  rotula(gpboxDadosdoServicos_, edtValor_Serv_, "lblValor_Serv", "Valor Unit. R$");
  QLabel* lblCod_Pecas = rotula(gpboxDados_Pecas_, edtCod_Pecas_, "lblCod_Pecas", "Cód. Peça");
  QLabel* lblDesc_Pecas = rotula(gpboxDados_Pecas_, edtDesc_Peca_, "lblDesc_Pecas", "Desc. Peça");
  rotula(gpboxDados_Pecas_, edtQtd_Pecas_, "lblQtd_Pecas", "Qtde");
  rotula(gpboxDados_Pecas_, edtValor_Pecas_, "lblValor_Pecas", "Valor Unit. R$");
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
  QObject::connect(DBMemo2_, &QPlainTextEdit::textChanged, this, [this] {
    // A paste or a drop cannot get past the limit either.
    const QString texto = DBMemo2_->toPlainText();
    if (texto.size() <= kMaxInformacoes) return;
    QTextCursor cursor = DBMemo2_->textCursor();
    const int posicao = std::min(cursor.position(), static_cast<int>(kMaxInformacoes));
    DBMemo2_->setPlainText(texto.left(kMaxInformacoes));
    cursor = DBMemo2_->textCursor();
    cursor.setPosition(posicao);
    DBMemo2_->setTextCursor(cursor);
  });
  btnOK()->installEventFilter(this);
  extrasLayout->addWidget(new QLabel("Notas rápidas"));
  extrasLayout->addWidget(DBEdit1_);
  extrasLayout->addWidget(new QLabel("Informações complementares (até 255 caracteres)"));
  extrasLayout->addWidget(DBMemo2_, 1);
  pageOS_->addTab(extras, "&5-Informações extras");

  // Payments: a tab of their own beside the order's, so that a pending
  // closing can hide the order and leave only the payments on show. One
  // button per kind, the grid (double click opens one), the amount still to
  // pay.
  auto* pagamento = new QWidget(pageCadastro());
  pagamento->setObjectName("TabSheetPagamento");
  auto* pagLayout = new QVBoxLayout(pagamento);
  auto* pagCabecalho = new QHBoxLayout;
  pagCabecalho->addWidget(new QLabel("O.S.", pagamento));
  lblNum_OS_Pag_ = new QLabel(pagamento);
  lblNum_OS_Pag_->setObjectName("lblNum_OS_Pag");
  lblNum_OS_Pag_->setFont(negrito);
  pagCabecalho->addWidget(lblNum_OS_Pag_);
  lblCliente_ = new QLabel("Nome Cliente", pagamento);
  lblCliente_->setObjectName("lblCliente");
  pagCabecalho->addWidget(lblCliente_, 1);
  pagLayout->addLayout(pagCabecalho);
  // The payments on one page, the order's lines being paid on the other.
  PagePagamento_ = new QTabWidget(pagamento);
  PagePagamento_->setObjectName("PagePagamento");
  tbsPagamento_ = new QWidget(PagePagamento_);
  tbsPagamento_->setObjectName("tbsPagamento");
  auto* recebimentos = new QVBoxLayout(tbsPagamento_);
  auto* pagBotoes = new QHBoxLayout;
  btnDinheiro_ = new QPushButton("&Dinheiro", tbsPagamento_);
  btnDinheiro_->setObjectName("btnDinheiro");
  btnCheque_ = new QPushButton("C&heque", tbsPagamento_);
  btnCheque_->setObjectName("btnCheque");
  btnOutros_ = new QPushButton("O&utros", tbsPagamento_);
  btnOutros_->setObjectName("btnOutros");
  for (QPushButton* b : {btnDinheiro_, btnCheque_, btnOutros_}) {
    b->setAutoDefault(false);
    pagBotoes->addWidget(b);
  }
  pagBotoes->addStretch();
  recebimentos->addLayout(pagBotoes);
  DBGrid7_ = new QTableWidget(0, 3, tbsPagamento_);
  DBGrid7_->setObjectName("DBGrid7");
  DBGrid7_->setToolTip("Clique duas vezes para excluir");
  DBGrid7_->setHorizontalHeaderLabels({"Forma", "Valor", "Documento"});
  DBGrid7_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid7_->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid7_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  recebimentos->addWidget(DBGrid7_, 1);
  auto* valores = new QHBoxLayout;
  edtDesconto_ = Edit(tbsPagamento_, "edtDesconto");
  edtDesconto_->setAlignment(Qt::AlignRight);
  auto* rotuloDesconto = new QLabel("Desconto", tbsPagamento_);
  rotuloDesconto->setBuddy(edtDesconto_);
  valores->addWidget(rotuloDesconto);
  valores->addWidget(edtDesconto_);
  valores->addWidget(new QLabel("Total pago", tbsPagamento_));
  lblTotalPago_ = new QLabel("0,00", tbsPagamento_);
  lblTotalPago_->setObjectName("lblTotalPago");
  valores->addWidget(lblTotalPago_);
  valores->addStretch();
  edtVlr_Apagar_ = Edit(tbsPagamento_, "edtVlr_Apagar", true);
  edtVlr_Apagar_->setAlignment(Qt::AlignRight);
  valores->addWidget(new QLabel("Valor a pagar", tbsPagamento_));
  valores->addWidget(edtVlr_Apagar_);
  recebimentos->addLayout(valores);
  PagePagamento_->addTab(tbsPagamento_, "&Recebimentos");
  tbsPagamentoItens_ = new QWidget(PagePagamento_);
  tbsPagamentoItens_->setObjectName("tbsPagamentoItens");
  auto* itens = new QVBoxLayout(tbsPagamentoItens_);
  grdItensPagamento_ = new QTableWidget(0, 6, tbsPagamentoItens_);
  grdItensPagamento_->setObjectName("grdItensPagamento");
  grdItensPagamento_->setHorizontalHeaderLabels({"Tipo", "Código", "Descrição", "Qtde", "Valor Unit.", "Total"});
  grdItensPagamento_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdItensPagamento_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdItensPagamento_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  itens->addWidget(grdItensPagamento_, 1);
  PagePagamento_->addTab(tbsPagamentoItens_, "&Itens da O.S");
  pagLayout->addWidget(PagePagamento_, 1);
  QObject::connect(PagePagamento_, &QTabWidget::currentChanged, this, [this](int) {
    // The lines are looked at, not edited, while they are being paid.
    if (dm_ == nullptr || PagePagamento_->currentWidget() != tbsPagamentoItens_) return;
    LimpaEdicaoPeca();
    LimpaEdicaoServico();
    AtualizaItensPagamento();
  });
  edtDesconto_->installEventFilter(new FiltroTeclas(FiltroTeclas::Modo::kPreco, nullptr, {}, edtDesconto_));
  TabSheetPagamento_ = pagamento;
  pageCadastro()->addTab(pagamento, "Pagamento");
  // The phase history is never on show in this form.
  tabsheet_Hist_ = new QWidget(pageCadastro());
  tabsheet_Hist_->setObjectName("tabsheet_Hist");
  pageCadastro()->addTab(tabsheet_Hist_, "Histórico");
  pageCadastro()->setTabVisible(pageCadastro()->indexOf(tabsheet_Hist_), false);
  QObject::connect(btnDinheiro_, &QPushButton::clicked, this, [this] { btnPagamentoClick(1); });
  QObject::connect(btnCheque_, &QPushButton::clicked, this, [this] { btnPagamentoClick(2); });
  QObject::connect(btnOutros_, &QPushButton::clicked, this, [this] { btnPagamentoClick(3); });
  QObject::connect(DBGrid7_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { DBGrid7DblClick(); });
  raiz->addWidget(pageOS_, 1);

  auto* totais = new QHBoxLayout();
  lblTotalServicos_ = new QLabel("0,00", tabCadastro());
  lblTotalServicos_->setObjectName("lblTotalServicos");
  lblTotalPecas_ = new QLabel("0,00", tabCadastro());
  lblTotalPecas_->setObjectName("lblTotalPecas");
  lblTotalOS_ = new QLabel("0,00", tabCadastro());
  lblTotalOS_->setObjectName("lblTotalOS");
  totais->addWidget(new QLabel("Serviços"));
  totais->addWidget(lblTotalServicos_);
  totais->addWidget(new QLabel("Peças/Acess."));
  totais->addWidget(lblTotalPecas_);
  totais->addWidget(new QLabel("Total O.S."));
  totais->addWidget(lblTotalOS_);
  totais->addStretch();
  btnImprimir_ = new QPushButton("&Imprimir OS.", this);
  btnImprimir_->setObjectName("btnImprimir");
  btnEncerramento_ = new QPushButton("&Encerrar O.S.", this);
  btnEncerramento_->setObjectName("btnEncerramento");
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
    base->insertLayout(base->indexOf(pageCadastro()) + 1, acoes);
  }

  // Key filters: codes take digits only; quantities a comma for fractional
  // items; prices a comma; Esc in a code or quantity edit cancels the form.
  auto fracionadoServ = [this] {
    return linhaServ_ && dm_ != nullptr && TdmOs_Simplificada::Inteiro(dm_->cdsOs_Servicos.Get(*linhaServ_, "PROD_FLG_FRACIONADO")) == 1;
  };
  auto fracionadoPeca = [this] {
    return linhaPeca_ && dm_ != nullptr && TdmOs_Simplificada::Inteiro(dm_->cdsOs_Pecas.Get(*linhaPeca_, "PROD_FLG_FRACIONADO")) == 1;
  };
  for (QLineEdit* e : {edtClie_ID_, edtCodTabPreco_, edtCod_Equip_, edtCod_Serv_, edtCod_Pecas_, edtTec_, edtTec_Laudo_}) {
    e->installEventFilter(new FiltroTeclas(FiltroTeclas::Modo::kCodigo, btnCancelar(), {}, e));
  }
  edtQtd_Serv_->installEventFilter(new FiltroTeclas(FiltroTeclas::Modo::kQuantidade, btnCancelar(), fracionadoServ, edtQtd_Serv_));
  edtQtd_Pecas_->installEventFilter(new FiltroTeclas(FiltroTeclas::Modo::kQuantidade, btnCancelar(), fracionadoPeca, edtQtd_Pecas_));
  for (QLineEdit* e : {edtValor_Serv_, edtValor_Pecas_}) {
    e->installEventFilter(new FiltroTeclas(FiltroTeclas::Modo::kPreco, nullptr, {}, e));
  }

  // Every handler shows its failure instead of letting it reach the event loop.
  auto liga = [this](auto* emissor, auto sinal, void (TfCad_Os_Simp::*handler)()) {
    connect(emissor, sinal, this, [this, handler] {
      try {
        (this->*handler)();
      } catch (const Abort&) {
      } catch (const std::exception& e) {
        f_.Alerta(std::string("Erro inesperado.\r[") + e.what() + "]", platform::kAlertaErro);
      }
    });
  };
  liga(edtClie_ID_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtClie_IDExit);
  liga(btnLocalizaCliente_, &QToolButton::clicked, &TfCad_Os_Simp::btnLocalizaClienteClick);
  liga(edtCod_Equip_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtCod_EquipExit);
  liga(btnLocaliza_Equip_, &QToolButton::clicked, &TfCad_Os_Simp::btnLocaliza_EquipClick);
  liga(edtTec_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtTecExit);
  liga(btnPesq_Tec_, &QToolButton::clicked, &TfCad_Os_Simp::btnPesq_TecClick);
  liga(edtTec_Laudo_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtTec_LaudoExit);
  liga(btnPesq_Tec_Laudo_, &QToolButton::clicked, &TfCad_Os_Simp::btnPesq_Tec_LaudoClick);
  liga(edtCodTec_Agend_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtCodTec_AgendExit);
  liga(SpeedButton2_, &QToolButton::clicked, &TfCad_Os_Simp::SpeedButton2Click);
  liga(edtCodTabPreco_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtCodTabPrecoExit);
  liga(btnPesq_Tab_Preco_, &QToolButton::clicked, &TfCad_Os_Simp::btnPesq_Tab_PrecoClick);
  liga(btnLocaliza_Serv_Realizar_, &QToolButton::clicked, &TfCad_Os_Simp::btnLocaliza_Serv_RealizarClick);
  liga(btnLocaliza_Pecas_, &QToolButton::clicked, &TfCad_Os_Simp::btnLocaliza_PecasClick);
  liga(edtCod_Serv_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtCod_ServExit);
  liga(edtQtd_Serv_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtQtd_ServExit);
  liga(edtValor_Serv_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtValor_ServExit);
  liga(btnIncluirService_, &QPushButton::clicked, &TfCad_Os_Simp::btnIncluirServiceClick);
  liga(btnExcluirServico_, &QPushButton::clicked, &TfCad_Os_Simp::btnExcluirServicoClick);
  liga(edtCod_Pecas_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtCod_PecasExit);
  liga(edtQtd_Pecas_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtQtd_PecasExit);
  liga(edtValor_Pecas_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtValor_PecasExit);
  liga(btnIncluirPecas_, &QPushButton::clicked, &TfCad_Os_Simp::btnIncluirPecasClick);
  liga(btnExcluirPeca_, &QPushButton::clicked, &TfCad_Os_Simp::btnExcluirPecaClick);
  liga(SpeedButton12_, &QToolButton::clicked, &TfCad_Os_Simp::SpeedButton12Click);
  liga(edtCod_Fase_Agend_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtCod_Fase_AgendExit);
  liga(btnLocalizarEndereco_, &QToolButton::clicked, &TfCad_Os_Simp::btnLocalizarEnderecoClick);
  liga(btnPesq_Telefone_, &QToolButton::clicked, &TfCad_Os_Simp::btnPesq_TelefoneClick);
  liga(btnImprimir_, &QPushButton::clicked, &TfCad_Os_Simp::btnImprimirClick);
  liga(edtDesconto_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtDescontoExit);
  // Leaving the services or parts tab with a pending line presses its "+";
  // the tab changes only when the line was taken (or was empty).
  connect(pageOS_, &QTabWidget::currentChanged, this, [this](int indice) {
    QWidget* deixada = abaAnterior_;
    abaAnterior_ = pageOS_->widget(indice);
    if (dm_ == nullptr || voltandoAba_) return;
    bool pendente = false;
    if (deixada == tabServicos_ && linhaServ_) {
      btnIncluirServiceClick();
      pendente = !boolItemIncluido_;
    } else if (deixada == tabPecas_ && linhaPeca_) {
      btnIncluirPecasClick();
      pendente = !boolItemIncluido_;
    }
    if (!pendente) return;
    voltandoAba_ = true;
    pageOS_->setCurrentWidget(deixada);
    abaAnterior_ = deixada;
    voltandoAba_ = false;
  });
  auto link = [this](QLabel* legenda, std::function<void()> clique) {
    packages::ui::LigaLink(legenda, [this, clique] {
      if (dm_ == nullptr) return;
      try {
        clique();
      } catch (const Abort&) {
      } catch (const std::exception& e) {
        f_.Alerta(std::string("Erro inesperado.\r[") + e.what() + "]", platform::kAlertaErro);
      }
    });
  };
  for (QLabel* legenda : {label100, lblTipo_Equip_}) link(legenda, [this] { LinkEquipamentoClick(); });
  for (QLabel* legenda : {label1, label2}) link(legenda, [this] { LinkClienteClick(); });
  for (QLabel* legenda : {label8, label6}) link(legenda, [this] { LinkTabPrecoClick(); });
  for (const char* nome : {"lblCodtecnico", "lblNometecnico"}) {
    link(findChild<QLabel*>(nome), [this] { LinkTecnicoClick(); });
  }
  for (QLabel* legenda : {label13, lblNomeTecnico_Laudo}) link(legenda, [this] { LinkTecLaudoClick(); });
  for (QLabel* legenda : {lblCodServ, lblDescServ}) link(legenda, [this] { LinkProdutoClick(true); });
  for (QLabel* legenda : {lblCod_Pecas, lblDesc_Pecas}) link(legenda, [this] { LinkProdutoClick(false); });
  connect(SpeedButton3_, &QToolButton::clicked, this, [this] { MovePhase(-1); });
  connect(SpeedButton13_, &QToolButton::clicked, this, [this] { MovePhase(+1); });
  SetPrimeiroControle(edtClie_ID_);
}

bool TfCad_Os_Simp::Parametrizado() const { return packages::ui::Tag(edtParametros_) == packages::ui::kTagParametros; }

std::string TfCad_Os_Simp::Parametro(int campo) const { return TFuncoes::Buscar_Coluna(parametro_, campo, ";"); }

void TfCad_Os_Simp::FormShow() {
  f_.MSGAguarde("", true, false);
  try {
    // A command left by the host is this form's parameter, and is taken once.
    if (!f_.WindowsParams().empty()) {
      packages::ui::SetTag(edtParametros_, packages::ui::kTagParametros);
      edtParametros_->setText(Q(f_.WindowsParams()));
      f_.SetWindowsParams({});
    }
    parametro_ = S(edtParametros_->text());
    if (dm_ == nullptr) {
      dmProprio_ = std::make_unique<TdmOs_Simplificada>(f_);
      dm_ = dmProprio_.get();
      dm_->PreparaOS();
    }
    dm_->ValidaCompletude = true;
    estoque_ = std::make_unique<EstoqueOS>(*dm_);
    precos_ = std::make_unique<PrecosOS>(*dm_);
    if (Parametro(1) == "dsInsert") {
      SetModo(Modo::kInsercao);
      dm_->PrepararControle();
      dm_->NovaOS();
    } else {
      SetModo(Modo::kEdicao);
      const int64_t id = TdmOs_Simplificada::Inteiro(Value(Parametro(2)));
      if (id == 0 || !dm_->AbreOS(id)) dm_->NovaOS();
      dm_->PrepararControle();
    }
    dm_->AgendamentoOK = Parametro(3) == "AGENDAR";
    const bool nova = dm_->OsNova();

    const int64_t estado = TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS"));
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
      dm_->Reabre(dm_->cdsPesq_Encerr, {{"TP_FASE", 4}});
      if (nova && dm_->cdsPesq_Encerr.RowCount() > 0) CopiaFase(dm_->cdsPesq_Encerr, 0);
      const bool agendada = TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS")) == 4 && !dm_->OsVazio("OSSP_STATUS");
      gpboxDadosAgendamento_->setVisible(agendada);
      gpboxFase_->setVisible(!agendada);
      if (nova) {
        edtHora_Agend_->setTime(QTime::currentTime());
        const platform::TDateTime dia = f_.DtCalendario();
        const platform::DateTimeParts p = platform::DecodeDateTime(dia > 0 ? dia : platform::Now());
        edtData_Agend_->setDate(QDate(p.year, p.month, p.day));
      } else if (!dm_->Os("OSSP_DTA_AGENDAMENTO").IsNull()) {
        const platform::DateTimeParts p = platform::DecodeDateTime(dm_->Os("OSSP_DTA_AGENDAMENTO").AsTimestamp().value);
        edtData_Agend_->setDate(QDate(p.year, p.month, p.day));
        edtHora_Agend_->setTime(QTime(p.hour, p.minute, p.second));
      }
    } else if (nova || TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS")) == 4) {
      // A scheduled order opened for normal work is in progress; its phase stays.
      dm_->SetOs("OSSP_STATUS", 0);
    }
    // A new order without a schedule starts in the first in-progress phase.
    if (nova && !dm_->AgendamentoOK && dm_->cdsFase.RowCount() > 0) CopiaFase(dm_->cdsFase, 0);
    if (nova && dm_->AgendamentoOK && dm_->OsVazio("OSSP_OSFS_ID") && dm_->cdsFase.RowCount() > 0) {
      dm_->SetOs("OSSP_STATUS", 0);
      CopiaFase(dm_->cdsFase, 0);
    }

    const int64_t agora = TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS"));
    // Every opening starts without a pending closing.
    btnEncerramento_->setText("&Encerrar O.S.");
    btnEncerramento_->setFixedWidth(117);
    MostraAbasEncerramento(false);
    BloqueiaTudo(agora == 1 || agora == 2 || agora == 3);
    if (!dm_->OsVazio("OSSP_CLIE_ID")) busca_End_Tel();
    dm_->Reabre(dm_->cdsPesq_Tec);
    dm_->Reabre(dm_->cdsCli_Financ);
    dm_->Reabre(dm_->cdsPesq_Tab_Preco);
    if (!dm_->OsVazio("OSSP_TPRC_GENE_ID_TAB_PRC")) {
      dm_->AbrePesq_Serv();
      dm_->AbrePesq_Pecas();
    }
    dm_->SomaOS();
    if (agora == 4 || agora == 0) {
      f_.SetParametrosAbertura("1514");
      f_.PermissoesUsuario(-1);
    }
    gpEquipamento_->setEnabled(f_.BuscaPermissaoUsuario(1530));
    memoAcessorios_->setEnabled(f_.BuscaPermissaoUsuario(1530));
    memoDefeito_->setEnabled(f_.BuscaPermissaoUsuario(1530));
    gpboxDadosdoServicos_->setEnabled(f_.BuscaPermissaoUsuario(1528));
    gpboxDados_Pecas_->setEnabled(f_.BuscaPermissaoUsuario(1527));
    const bool precoEditavel = f_.BuscaPermissaoUsuario(1569);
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
      dm_->IntEquipIdAtend = dm_->AgendamentoOK ? 0 : TdmOs_Simplificada::Inteiro(Value(Parametro(3)));
      if (dm_->intClieIdAtend > 0) {
        edtClie_ID_->setText(QString::number(dm_->intClieIdAtend));
        edtClie_ID_->setModified(true);
        edtClie_IDExit();
        if (dm_->IntEquipIdAtend > 0) {
          edtCod_Equip_->setText(QString::number(dm_->IntEquipIdAtend));
          edtCod_EquipExit();
        }
      }
      dm_->intClieIdAtend = 0;
      dm_->IntEquipIdAtend = 0;
    }
    if (Parametrizado()) edtParametros_->clear();
  } catch (const Abort&) {
  } catch (const std::exception& e) {
    f_.Alerta(std::string("Erro ao abrir a ordem de serviço.\r[") + e.what() + "]", platform::kAlertaErro);
  }
  btnImprimir_->setEnabled(dm_ != nullptr && !dm_->OsNova());
  if (dm_ != nullptr) {
    const QString campo1 = Q(dm_->Conf("CFOS_LBL_CAMPO1_CAPA")).trimmed();
    grpCampo1_->setVisible(!campo1.isEmpty());
    if (!campo1.isEmpty()) grpCampo1_->setTitle(campo1);
    try {
      RecalcularOS();
    } catch (const std::exception& e) {
      f_.Alerta(std::string("Erro ao abrir a ordem de serviço.\r[") + e.what() + "]", platform::kAlertaErro);
    }
  }
  pageOS_->setCurrentWidget(pageOS_->isTabVisible(0) ? tabsheetEquipamento_ : tabServicos_);
  f_.MSGAguarde("", false, false);
  edtClie_ID_->setFocus();
}

void TfCad_Os_Simp::CarregaLabels() {
  auto palavra = [this](const char* campo) { return dm_->Conf(campo); };
  auto corta = [](std::string s, size_t n) {
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return Q(s).left(static_cast<int>(n));
  };
  if (const std::string l = palavra("CFOS_LBL_EQUIPAMENTO"); !l.empty()) {
    pageOS_->setTabText(pageOS_->indexOf(tabsheetEquipamento_), Q("&1-" + l));
    gpEquipamento_->setTitle(Q("Dados do " + l));
    lblTipo_Equip_->setText(Q(l));
  }
  if (const std::string l = palavra("CFOS_LBL_SERVICOS"); !l.empty()) {
    pageOS_->setTabText(pageOS_->indexOf(tabServicos_), Q("&2-" + l));
    gpboxDadosdoServicos_->setTitle(Q("Dados  " + l));
    (void)corta;
  }
  if (const std::string l = palavra("CFOS_LBL_PECAS"); !l.empty()) {
    pageOS_->setTabText(pageOS_->indexOf(tabPecas_), Q("&3-" + l));
    gpboxDados_Pecas_->setTitle(Q("Dados  " + l));
  }
  if (const std::string l = palavra("CFOS_LBL_LAUDOFINAL"); !l.empty()) {
    pageOS_->setTabText(pageOS_->indexOf(tabsheetLaudo_Final_), Q("&4-" + l));
  }
  // Tab switches of the settings.
  pageOS_->setTabVisible(pageOS_->indexOf(tabsheetEquipamento_), palavra("CFOS_EFET_MANT_EQUIP") != "0");
  pageOS_->setTabVisible(pageOS_->indexOf(tabsheetLaudo_Final_), palavra("CFOS_EMIT_LD_FINAL") != "0");
}

void TfCad_Os_Simp::MostraOrdem() {
  lblNum_OS_->setText(Q(T(dm_->Os("OSSP_NUMERO"))));
  DBText3_->setText(Q(T(dm_->Os("FASE"))));
  edtDesc_Fase_Agend_->setText(Q(T(dm_->Os("FASE"))));
  edtCod_Fase_Agend_->setText(Q(T(dm_->Os("OSSP_OSFS_ID"))));
  edtClie_ID_->setText(Q(T(dm_->Os("OSSP_CLIE_ID"))));
  edtCli_Desc_->setText(Q(T(dm_->Os("CLIE_RAZAO_SOCIAL"))));
  edtDDD_->setText(Q(T(dm_->Os("CLIT_DDD"))));
  edtTel_->setText(Q(T(dm_->Os("CLIT_NUMERO"))));
  edtCodTabPreco_->setText(Q(T(dm_->Os("OSSP_TPRC_GENE_ID_TAB_PRC"))));
  edtTabPreco_->setText(Q(T(dm_->Os("TAB_PRECO"))));
  edtCod_Equip_->setText(Q(T(dm_->Os("OSSP_CLEQ_ID"))));
  edtDesc_Equip_->setText(Q(T(dm_->Os("CLEQ_DESCRICAO"))));
  edtTec_Laudo_->setText(Q(T(dm_->Os("OSSP_OSTC_ID"))));
  DBEdit5_->setText(Q(T(dm_->Os("OSTC_NOME"))));
  edtCodTec_Agend_->setText(Q(T(dm_->Os("OSSP_OSTC_ID_AGEND"))));
  edtDescTec_Agend_->setText(Q(T(dm_->Os("NOME_TEC_AG"))));
  edtEndereco_->setText(dm_->cdsEndereco.IsOpen() && dm_->cdsEndereco.RowCount() > 0
                            ? Q(T(dm_->cdsEndereco.Get(0, "ENDERECO")))
                            : QString());
  lblTotalServicos_->setText(Numero2(TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_SERVICO"))));
  lblTotalPecas_->setText(Numero2(TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_PECAS"))));
  lblTotalOS_->setText(Numero2(TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_OS"))));
  lblNum_OS_Pag_->setText(Q(T(dm_->Os("OSSP_NUMERO"))));
  if (!dm_->OsVazio("OSSP_CLIE_ID")) lblCliente_->setText(Q(T(dm_->Os("CLIE_RAZAO_SOCIAL"))));
  edtDesconto_->setText(Numero2(TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_DESCONTO"))));
  lblTotalPago_->setText(Numero2(TdmOs_Simplificada::Numero(dm_->Os("OSSP_TOTAL_PAGO"))));
  // Nothing charged by the phase: no discount to give.
  const int64_t estado = TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS"));
  const bool semCobranca = (estado == 1 || estado == 2) && !dm_->boolCobra_Serv && !dm_->boolCobra_Pecas;
  edtDesconto_->setReadOnly(bloqueada_ || semCobranca);
  AtualizaPagamentos();
  AtualizaGrades();
}

void TfCad_Os_Simp::AtualizaGrades() {
  auto enche = [](QTableWidget* grade, const db::DataSet& ds, const char* codigo, const char* qtde, const char* venda,
                  const char* total) {
    grade->setRowCount(0);
    for (size_t i = 0; i < ds.RowCount(); ++i) {
      if (ds.State(i) == db::RowState::kInserted && T(ds.Get(i, codigo)).empty()) continue;
      const int r = grade->rowCount();
      grade->insertRow(r);
      grade->setItem(r, 0, new QTableWidgetItem(Q(T(ds.Get(i, codigo)))));
      grade->setItem(r, 1, new QTableWidgetItem(Q(T(ds.Get(i, "PROD_DESCRICAO")))));
      grade->setItem(r, 2, new QTableWidgetItem(QString::number(TdmOs_Simplificada::Numero(ds.Get(i, qtde)), 'f', 3)));
      grade->setItem(r, 3, new QTableWidgetItem(Numero2(TdmOs_Simplificada::Numero(ds.Get(i, venda)))));
      grade->setItem(r, 4, new QTableWidgetItem(Numero2(TdmOs_Simplificada::Numero(ds.Get(i, total)))));
    }
  };
  enche(grdServicos_, dm_->cdsOs_Servicos, "OSSR_TPRC_PROD_ID", "OSSR_QTDE", "OSSR_VALOR_VENDA", "OSSR_VALOR_TOTAL");
  enche(grdTab_Preco_Produto_, dm_->cdsOs_Pecas, "PRODUTO_ID", "OSPC_QTDE", "OSPC_VALOR_VENDA", "OSPC_VALOR_TOTAL");
}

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

void TfCad_Os_Simp::CopiaFase(const db::DataSet& fases, size_t linha) {
  dm_->SetOs("OSSP_OSFS_ID", fases.Get(linha, "OSFS_ID"));
  dm_->SetOs("OSSP_OSFS_EMPR_ID", fases.Get(linha, "OSFS_EMPR_ID"));
  dm_->SetOs("FASE", fases.Get(linha, "OSFS_DESCRICAO"));
  dm_->SetOs("OSSP_STATUS", fases.Get(linha, "OSFS_GENE_ID_TP_FASE"));
}

void TfCad_Os_Simp::MovePhase(int passo) {
  if (!f_.BuscaPermissaoUsuario(1526) || dm_->cdsFase.RowCount() == 0) return;
  const int64_t destino = static_cast<int64_t>(posFase_) + passo;
  if (destino >= 0 && destino < static_cast<int64_t>(dm_->cdsFase.RowCount())) posFase_ = static_cast<size_t>(destino);
  CopiaFase(dm_->cdsFase, posFase_);
  MostraOrdem();
}

void TfCad_Os_Simp::SpeedButton12Click() {
  if (!f_.BuscaPermissaoUsuario(1526)) return;
  const std::string escolha = f_.Busca_Registro(dm_->cdsFase, "OSFS_ID", "");
  if (escolha.empty()) return;
  if (auto l = dm_->cdsFase.Locate("OSFS_ID", {Value(TFuncoes::Buscar_Coluna(escolha, 1))})) {
    posFase_ = *l;
    CopiaFase(dm_->cdsFase, posFase_);
    MostraOrdem();
  }
}

void TfCad_Os_Simp::edtCod_Fase_AgendExit() {
  if (edtCod_Fase_Agend_->text().isEmpty()) return;
  const std::string achada = dm_->BuscaPorCodigo(dm_->cdsPesq_Encerr, "OSFS_ID;OSFS_EMPR_ID;OSFS_DESCRICAO;OSFS_GENE_ID_TP_FASE",
                                                 "OSFS_ID", S(edtCod_Fase_Agend_->text()));
  if (achada.empty()) {
    for (const char* c : {"OSSP_OSFS_ID", "OSSP_OSFS_EMPR_ID", "FASE"}) dm_->SetOs(c, Value());
  } else {
    dm_->SetOs("OSSP_OSFS_ID", TdmOs_Simplificada::Inteiro(Value(TFuncoes::Buscar_Coluna(achada, 1))));
    dm_->SetOs("OSSP_OSFS_EMPR_ID", TdmOs_Simplificada::Inteiro(Value(TFuncoes::Buscar_Coluna(achada, 2))));
    dm_->SetOs("FASE", TFuncoes::Buscar_Coluna(achada, 3));
    dm_->SetOs("OSSP_STATUS", TdmOs_Simplificada::Inteiro(Value(TFuncoes::Buscar_Coluna(achada, 4))));
  }
  MostraOrdem();
}

// ---- Customer -------------------------------------------------------------------

void TfCad_Os_Simp::edtClie_IDEnter() {
  if (dm_ != nullptr && !dm_->OsVazio("OSSP_CLIE_ID")) dm_->strClie_ID = T(dm_->Os("OSSP_CLIE_ID"));
}

void TfCad_Os_Simp::LimpaCliente() {
  for (const char* c : {"OSSP_CLIE_ID", "OSSP_CLIE_EMPR_ID", "CLIE_RAZAO_SOCIAL", "OSSP_CLIT_ID", "OSSP_CLIT_CLIE_ID",
                        "OSSP_CLIT_CLIE_EMPR_ID", "CLIT_DDD", "CLIT_NUMERO", "OSSP_CLEN_ID", "OSSP_CLEN_CLIE_ID",
                        "OSSP_CLEN_CLIE_EMPR_ID", "OSSP_TPRC_GENE_EMPR_ID_TAB_PRC", "OSSP_TPRC_GENE_TGEN_ID_TAB_PRC",
                        "OSSP_TPRC_GENE_ID_TAB_PRC", "TAB_PRECO"}) {
    dm_->SetOs(c, Value());
  }
  dm_->Reabre(dm_->cdsEndereco, {{"CLEN_ID", Value()}, {"CLEN_CLIE_ID", Value()}, {"CLEN_CLIE_EMPR_ID", Value()}});
}

void TfCad_Os_Simp::CarregaCliente(const std::string& resposta) {
  dm_->SetOs("OSSP_CLIE_ID", TdmOs_Simplificada::Inteiro(Value(TFuncoes::Buscar_Coluna(resposta, 1))));
  dm_->SetOs("OSSP_CLIE_EMPR_ID", TdmOs_Simplificada::Inteiro(Value(TFuncoes::Buscar_Coluna(resposta, 2))));
  dm_->SetOs("CLIE_RAZAO_SOCIAL", TFuncoes::Buscar_Coluna(resposta, 3));
  busca_End_Tel();
  Regra_TbPr_Cli();
}

void TfCad_Os_Simp::RecarregaCliente(const std::string& id) {
  const std::string achado = dm_->BuscaPorCodigo(dm_->cdsPesq_Clientes, "CLIE_ID;CLIE_EMPR_ID;CLIE_RAZAO_SOCIAL", "CLIE_ID", id);
  if (achado.empty()) {
    LimpaCliente();
  } else {
    CarregaCliente(achado);
  }
}

void TfCad_Os_Simp::edtClie_IDExit() {
  if (!edtClie_ID_->isModified()) return;
  edtClie_ID_->setModified(false);
  RecarregaCliente(S(edtClie_ID_->text()));
  if (T(dm_->Os("OSSP_CLIE_ID")) != dm_->strClie_ID && !GuardaTrocaCliente()) {
    // Declined: the previous customer comes back with its phone, address and table.
    RecarregaCliente(dm_->strClie_ID);
    edtClie_ID_->setFocus();
  }
  dm_->strClie_ID = T(dm_->Os("OSSP_CLIE_ID"));
  MostraOrdem();
}

void TfCad_Os_Simp::btnLocalizaClienteClick() {
  if (!GuardaTrocaCliente()) {
    MostraOrdem();
    return;
  }
  const std::string escolha = f_.Busca_Registro(dm_->cdsPesq_Clientes, "CLIE_ID;CLIE_EMPR_ID;CLIE_RAZAO_SOCIAL", "");
  if (escolha.empty()) {
    LimpaCliente();
  } else {
    CarregaCliente(escolha);
  }
  dm_->strClie_ID = T(dm_->Os("OSSP_CLIE_ID"));
  MostraOrdem();
  edtClie_ID_->setFocus();
}

bool TfCad_Os_Simp::GuardaTrocaCliente() {
  LimpaEdicaoServico();
  LimpaEdicaoPeca();
  const bool servicos = dm_->cdsOs_Servicos.RowCount() > 0;
  const bool pecas = dm_->cdsOs_Pecas.RowCount() > 0;
  const bool equipamento = TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_CLEQ_ID")) > 0;
  if (!servicos && !pecas && !equipamento) return true;
  std::string pergunta = "Já foram lançados nesta ordem de serviço:\r";
  if (servicos) {
    const std::string w = dm_->Conf("CFOS_LBL_SERVICOS");
    pergunta += "* " + (w.empty() ? std::string("Serviço") : w) + "\r";
  }
  if (pecas) {
    const std::string w = dm_->Conf("CFOS_LBL_PECAS");
    pergunta += "* " + (w.empty() ? std::string("Peças") : w) + "\r";
  }
  if (equipamento) pergunta += "* Equipamento\r";
  pergunta += "Para alterar o cliente é necessário excluí-los(as) \rDeseja Continuar?";
  if (f_.Alerta(pergunta, platform::kAlertaAviso, true) != kSim) return false;
  while (dm_->cdsOs_Servicos.RowCount() > 0) dm_->ExcluiServico(0);
  while (dm_->cdsOs_Pecas.RowCount() > 0) dm_->ExcluiPeca(0);
  for (const char* c : {"OSSP_CLEQ_ID", "OSSP_CLEQ_EMPR_ID", "OSSP_CLEQ_CLIE_ID", "OSSP_CLEQ_CLIE_EMPR_ID", "CLEQ_DESCRICAO",
                        "OSSP_ACESSORIO", "OSSP_DEFEITO"}) {
    dm_->SetOs(c, Value());
  }
  memoAcessorios_->clear();
  memoDefeito_->clear();
  dm_->SomaOS();
  return true;
}

void TfCad_Os_Simp::busca_End_Tel() {
  const Value cliente = dm_->Os("OSSP_CLIE_ID");
  const int32_t empresa = f_.Emp_ID();
  // The preferred address (type 1) or else any of the customer's; likewise
  // the phone. A customer without one refers to none.
  auto primeiro = [&](const std::string& sql, std::vector<Value>& valores, size_t colunas) {
    bool achou = false;
    f_.EmTransacao([&](db::Transaction& t) {
      db::Statement s(t, sql);
      s.Set("CLIENTE", cliente);
      s.Set("EMPRESA", empresa);
      s.Execute();
      if (s.Fetch()) {
        achou = true;
        valores.clear();
        for (size_t i = 0; i < colunas; ++i) valores.push_back(s.Get(static_cast<int>(i)));
      }
    });
    return achou;
  };
  const std::string end = "SELECT CLEN_ID, CLEN_CLIE_ID, CLEN_CLIE_EMPR_ID FROM CLIENTE_END WHERE CLEN_CLIE_ID = :CLIENTE"
                          " AND CLEN_CLIE_EMPR_ID = :EMPRESA";
  std::vector<Value> e;
  if (primeiro(end + " AND CLEN_GENE_EMPR_ID_TP_END = 0 AND CLEN_GENE_TGEN_ID_TP_END = 2 AND CLEN_GENE_ID_TP_END = 1", e, 3) ||
      primeiro(end, e, 3)) {
    dm_->SetOs("OSSP_CLEN_ID", e[0]);
    dm_->SetOs("OSSP_CLEN_CLIE_ID", e[1]);
    dm_->SetOs("OSSP_CLEN_CLIE_EMPR_ID", e[2]);
  } else {
    for (const char* c : {"OSSP_CLEN_ID", "OSSP_CLEN_CLIE_ID", "OSSP_CLEN_CLIE_EMPR_ID"}) dm_->SetOs(c, Value());
  }
  dm_->Reabre(dm_->cdsEndereco, {{"CLEN_ID", dm_->Os("OSSP_CLEN_ID")},
                                 {"CLEN_CLIE_ID", dm_->Os("OSSP_CLEN_CLIE_ID")},
                                 {"CLEN_CLIE_EMPR_ID", dm_->Os("OSSP_CLEN_CLIE_EMPR_ID")}});
  const std::string tel = "SELECT CLIT_ID, CLIT_CLIE_ID, CLIT_CLIE_EMPR_ID, CLIT_DDD, CLIT_NUMERO FROM CLIENTE_TEL"
                          " WHERE CLIT_CLIE_ID = :CLIENTE AND CLIT_CLIE_EMPR_ID = :EMPRESA";
  std::vector<Value> t;
  if (primeiro(tel + " AND CLIT_GENE_EMPR_ID_TP_TEL = 0 AND CLIT_GENE_TGEN_ID_TP_TEL = 3 AND CLIT_GENE_ID_TP_TEL = 1", t, 5) ||
      primeiro(tel, t, 5)) {
    dm_->SetOs("OSSP_CLIT_ID", T(t[0]));
    dm_->SetOs("OSSP_CLIT_CLIE_ID", t[1]);
    dm_->SetOs("OSSP_CLIT_CLIE_EMPR_ID", t[2]);
    dm_->SetOs("CLIT_DDD", t[3]);
    dm_->SetOs("CLIT_NUMERO", t[4]);
  } else {
    for (const char* c : {"OSSP_CLIT_ID", "OSSP_CLIT_CLIE_ID", "OSSP_CLIT_CLIE_EMPR_ID", "CLIT_DDD", "CLIT_NUMERO"}) {
      dm_->SetOs(c, Value());
    }
  }
}

void TfCad_Os_Simp::DefineTabela(const std::string& resposta, int colEmpresa, int colTipo, int colId, int colNome) {
  using F = TFuncoes;
  if (resposta.empty()) {
    for (const char* c : {"OSSP_TPRC_GENE_EMPR_ID_TAB_PRC", "OSSP_TPRC_GENE_TGEN_ID_TAB_PRC", "OSSP_TPRC_GENE_ID_TAB_PRC",
                          "TAB_PRECO"}) {
      dm_->SetOs(c, Value());
    }
    return;
  }
  dm_->SetOs("OSSP_TPRC_GENE_EMPR_ID_TAB_PRC", TdmOs_Simplificada::Inteiro(Value(F::Buscar_Coluna(resposta, colEmpresa))));
  dm_->SetOs("OSSP_TPRC_GENE_TGEN_ID_TAB_PRC", TdmOs_Simplificada::Inteiro(Value(F::Buscar_Coluna(resposta, colTipo))));
  dm_->SetOs("OSSP_TPRC_GENE_ID_TAB_PRC", TdmOs_Simplificada::Inteiro(Value(F::Buscar_Coluna(resposta, colId))));
  dm_->SetOs("TAB_PRECO", F::Buscar_Coluna(resposta, colNome));
}

void TfCad_Os_Simp::Regra_TbPr_Cli() {
  edtCodTabPreco_->setEnabled(true);
  edtTabPreco_->setEnabled(true);
  btnPesq_Tab_Preco_->setVisible(true);
  // Ids here come from the database, never from typing.
  const std::string empresa = std::to_string(f_.Emp_ID());
  const std::string propria = f_.Busca_Registro(
      dm_->cdsCli_Financ, "CLIF_GENE_EMPR_ID_TAB_PRC;CLIF_GENE_TGEN_ID_TAB_PRC;CLIF_GENE_ID_TAB_PRC;TABELA_PRECO",
      "CLIF_CLIE_ID = " + std::to_string(TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_CLIE_ID"))) +
          " AND CLIF_CLIE_EMPR_ID = " + empresa);
  if (!propria.empty()) {
    // A customer with a table of its own is always priced from it.
    DefineTabela(propria, 1, 2, 3, 4);
    dm_->AbrePesq_Serv();
    dm_->AbrePesq_Pecas();
    edtCodTabPreco_->setEnabled(false);
    edtTabPreco_->setEnabled(false);
    btnPesq_Tab_Preco_->setVisible(false);
    return;
  }
  const std::string padrao = f_.Busca_Registro(dm_->cdsPesq_Tab_Preco, "GENE_ID;GENE_TGEN_ID;GENE_EMPR_ID;GENE_DESCR",
                                               "GENE_NUMBER1 = 1 AND GENE_EMPR_ID = " + empresa);
  if (!padrao.empty()) {
    DefineTabela(padrao, 3, 2, 1, 4);
    dm_->AbrePesq_Serv();
    dm_->AbrePesq_Pecas();
  }
}

bool TfCad_Os_Simp::MsgApagaServEPecas() {
  const bool servicos = dm_->cdsOs_Servicos.RowCount() > 0;
  const bool pecas = dm_->cdsOs_Pecas.RowCount() > 0;
  std::string pergunta = "Já foram lançados nesta ordem de serviço:\r";
  if (servicos) {
    const std::string w = dm_->Conf("CFOS_LBL_SERVICOS");
    pergunta += (w.empty() ? std::string("Serviço") : w) + (pecas ? " e " : "\r");
  }
  if (pecas) {
    const std::string w = dm_->Conf("CFOS_LBL_PECAS");
    pergunta += (w.empty() ? std::string("Peças") : w) + "\r";
  }
  pergunta += "Para alterar a tabela de preço é necessário excluí-los(as) \rDeseja Continuar?";
  if (f_.Alerta(pergunta, platform::kAlertaAviso, true) != kSim) return false;
  while (dm_->cdsOs_Servicos.RowCount() > 0) dm_->ExcluiServico(0);
  while (dm_->cdsOs_Pecas.RowCount() > 0) dm_->ExcluiPeca(0);
  dm_->SomaOS();
  return true;
}

void TfCad_Os_Simp::edtCodTabPrecoExit() {
  const std::string anterior = T(dm_->Os("OSSP_TPRC_GENE_ID_TAB_PRC"));
  dm_->TabPreco_ID = anterior;
  if (dm_->OsVazio("OSSP_CLIE_ID")) {
    f_.Alerta("Selecione um cliente primeiro!", platform::kAlertaInformacao);
    edtCodTabPreco_->clear();
    edtClie_ID_->setFocus();
    return;
  }
  const std::string codigo = S(edtCodTabPreco_->text().trimmed());
  if (codigo == anterior) return;
  LimpaEdicaoServico();
  LimpaEdicaoPeca();
  const bool vazias = dm_->cdsOs_Servicos.RowCount() == 0 && dm_->cdsOs_Pecas.RowCount() == 0;
  if (vazias || MsgApagaServEPecas()) {
    const std::string achada = codigo.empty() ? std::string()
                                              : dm_->BuscaPorCodigo(dm_->cdsPesq_Tab_Preco,
                                                                    "GENE_EMPR_ID;GENE_TGEN_ID;GENE_ID;GENE_DESCR", "GENE_ID",
                                                                    codigo);
    DefineTabela(achada, 1, 2, 3, 4);
  }
  dm_->AbrePesq_Pecas();
  dm_->AbrePesq_Serv();
  MostraOrdem();
}

void TfCad_Os_Simp::btnPesq_Tab_PrecoClick() {
  dm_->TabPreco_ID = T(dm_->Os("OSSP_TPRC_GENE_ID_TAB_PRC"));
  if (dm_->OsVazio("OSSP_CLIE_ID")) {
    f_.Alerta("Selecione um cliente primeiro!", platform::kAlertaInformacao);
    edtClie_ID_->setFocus();
  } else {
    LimpaEdicaoServico();
    LimpaEdicaoPeca();
    const bool vazias = dm_->cdsOs_Servicos.RowCount() == 0 && dm_->cdsOs_Pecas.RowCount() == 0;
    if (vazias || MsgApagaServEPecas()) {
      DefineTabela(f_.Busca_Registro(dm_->cdsPesq_Tab_Preco, "GENE_EMPR_ID;GENE_TGEN_ID;GENE_ID;GENE_DESCR", ""), 1, 2, 3,
                   4);
    }
  }
  dm_->AbrePesq_Pecas();
  dm_->AbrePesq_Serv();
  MostraOrdem();
}

void TfCad_Os_Simp::btnLocaliza_EquipClick() {
  const char* campos[] = {"OSSP_CLEQ_ID", "OSSP_CLEQ_EMPR_ID", "OSSP_CLEQ_CLIE_ID", "OSSP_CLEQ_CLIE_EMPR_ID", "CLEQ_DESCRICAO"};
  if (dm_->OsVazio("OSSP_CLIE_ID")) {
    f_.Alerta("Selecione um cliente primeiro", platform::kAlertaInformacao);
    edtClie_ID_->setFocus();
    return;
  }
  dm_->Reabre(dm_->cdsPesqEquip, {{"CLIE_ID", dm_->Os("OSSP_CLIE_ID")}});
  const std::string escolha =
      f_.Busca_Registro(dm_->cdsPesqEquip, "CLEQ_ID;CLEQ_EMPR_ID;CLEQ_CLIE_ID;CLEQ_CLIE_EMPR_ID;CLEQ_DESCRICAO", "");
  for (int i = 0; i < 5; ++i) {
    const std::string coluna = TFuncoes::Buscar_Coluna(escolha, i + 1);
    dm_->SetOs(campos[i],
               escolha.empty() ? Value() : (i == 4 ? Value(coluna) : Value(TdmOs_Simplificada::Inteiro(Value(coluna)))));
  }
  // Only an equipment chosen here asks for the intake receipt.
  if (!escolha.empty()) dm_->boolInseriuEquip = true;
  MostraOrdem();
  edtCod_Equip_->setFocus();
}

void TfCad_Os_Simp::edtCod_EquipExit() {
  if (edtCod_Equip_->text().isEmpty()) return;
  const char* campos[] = {"OSSP_CLEQ_ID", "OSSP_CLEQ_EMPR_ID", "OSSP_CLEQ_CLIE_ID", "OSSP_CLEQ_CLIE_EMPR_ID", "CLEQ_DESCRICAO"};
  if (dm_->OsVazio("OSSP_CLIE_ID")) {
    f_.Alerta("Selecione um cliente primeiro", platform::kAlertaInformacao);
    for (const char* c : campos) dm_->SetOs(c, Value());
    MostraOrdem();
    edtClie_ID_->setFocus();
    return;
  }
  // Only the current customer's equipment can be taken.
  dm_->Reabre(dm_->cdsPesqEquip, {{"CLIE_ID", dm_->Os("OSSP_CLIE_ID")}});
  const std::string achado = dm_->BuscaPorCodigo(dm_->cdsPesqEquip, "CLEQ_ID;CLEQ_EMPR_ID;CLEQ_CLIE_ID;CLEQ_CLIE_EMPR_ID;CLEQ_DESCRICAO",
                                                 "CLEQ_ID", S(edtCod_Equip_->text()));
  for (int i = 0; i < 5; ++i) {
    const std::string coluna = TFuncoes::Buscar_Coluna(achado, i + 1);
    dm_->SetOs(campos[i], achado.empty() ? Value() : (i == 4 ? Value(coluna) : Value(TdmOs_Simplificada::Inteiro(Value(coluna)))));
  }
  MostraOrdem();
}

void TfCad_Os_Simp::LinkEquipamentoClick() {
  if (!f_.BuscaPermissaoUsuario(1551)) return;
  f_.SetWindowsParams("dsInsert;" + T(dm_->Os("OSSP_CLIE_ID")));
  f_.ExecutaRotina(1541, "TfCad_Equipamento", true);
  // The register has answered; its command must not reopen this form later.
  f_.SetWindowsParams({});
  f_.SetWindowsReturn({});
  dm_->Reabre(dm_->cdsPesqEquip, {{"CLIE_ID", dm_->Os("OSSP_CLIE_ID")}});
}

// ---- Services and parts ---------------------------------------------------------

namespace {

std::vector<Value> CopiaLinha(const db::DataSet& ds, size_t linha) {
  std::vector<Value> valores;
  for (size_t i = 0; i < ds.FieldCount(); ++i) valores.push_back(ds.GetAt(linha, i));
  return valores;
}

}  // namespace

size_t TfCad_Os_Simp::LinhaServico() {
  if (!linhaServ_) {
    linhaServ_ = dm_->NovoServico();
    servOriginal_.clear();
  }
  return *linhaServ_;
}

size_t TfCad_Os_Simp::LinhaPeca() {
  if (!linhaPeca_) {
    linhaPeca_ = dm_->NovaPeca();
    pecaOriginal_.clear();
  }
  return *linhaPeca_;
}

void TfCad_Os_Simp::EditaServico(size_t linha) {
  linhaServ_ = linha;
  servOriginal_ = CopiaLinha(dm_->cdsOs_Servicos, linha);
}

void TfCad_Os_Simp::EditaPeca(size_t linha) {
  linhaPeca_ = linha;
  pecaOriginal_ = CopiaLinha(dm_->cdsOs_Pecas, linha);
}

void TfCad_Os_Simp::DesfazLinha(db::DataSet& ds, size_t linha, const std::vector<Value>& original, bool servico) {
  // A line of the order taken back to what it held before this edit.
  for (size_t i = 0; i < original.size() && i < ds.FieldCount(); ++i) {
    if (!(ds.GetAt(linha, i) == original[i])) ds.SetAt(linha, i, original[i]);
  }
  if (servico) {
    dm_->PostServico(linha);
  } else {
    dm_->PostPeca(linha);
  }
}

void TfCad_Os_Simp::LimpaEdicaoServico() {
  if (linhaServ_) {
    // A line started here goes; a line of the order under edit is given back.
    if (servOriginal_.empty()) {
      if (dm_->cdsOs_Servicos.State(*linhaServ_) == db::RowState::kInserted) dm_->cdsOs_Servicos.Delete(*linhaServ_);
    } else {
      DesfazLinha(dm_->cdsOs_Servicos, *linhaServ_, servOriginal_, true);
    }
  }
  linhaServ_.reset();
  servOriginal_.clear();
  for (QLineEdit* e : {edtCod_Serv_, edtDesc_Serv_, edtQtd_Serv_, edtValor_Serv_, edtTec_, DBEdit28_}) e->clear();
}

void TfCad_Os_Simp::LimpaEdicaoPeca() {
  if (linhaPeca_) {
    if (pecaOriginal_.empty()) {
      if (dm_->cdsOs_Pecas.State(*linhaPeca_) == db::RowState::kInserted) dm_->cdsOs_Pecas.Delete(*linhaPeca_);
    } else {
      DesfazLinha(dm_->cdsOs_Pecas, *linhaPeca_, pecaOriginal_, false);
    }
  }
  linhaPeca_.reset();
  pecaOriginal_.clear();
  for (QLineEdit* e : {edtCod_Pecas_, edtDesc_Peca_, edtQtd_Pecas_, edtValor_Pecas_}) e->clear();
}

bool TfCad_Os_Simp::TrocaDeItemRecusada(bool servico) {
  // A complete line of the order under edit keeps its item: to change it,
  // it is deleted and the other one added.
  const std::optional<size_t>& linha = servico ? linhaServ_ : linhaPeca_;
  if (!linha || (servico ? servOriginal_ : pecaOriginal_).empty()) return false;
  const db::DataSet& ds = servico ? dm_->cdsOs_Servicos : dm_->cdsOs_Pecas;
  const char* p = servico ? "OSSR_" : "OSPC_";
  for (const std::string& campo : {std::string("PROD_DESCRICAO"), std::string(p) + "VALOR_FINAL",
                                  std::string("PROD_UNIDADE"), std::string(p) + "QTDE", std::string(p) + "VALOR_VENDA"}) {
    if (T(ds.Get(*linha, campo)).empty()) return false;
  }
  f_.Alerta(servico ? "ATENÇÃO\r\rNão é possível mudar o serviço, por favor apague e substitua pelo desejado."
                    : "ATENÇÃO\r\rNão é possível mudar a peça, por favor apague e substitua pela desejada.",
            platform::kAlertaErro);
  if (servico) {
    LimpaEdicaoServico();
  } else {
    LimpaEdicaoPeca();
  }
  dm_->SomaOS();
  MostraOrdem();
  return true;
}

void TfCad_Os_Simp::edtCod_ServExit() {
  if (!edtCod_Serv_->isModified()) return;
  edtCod_Serv_->setModified(false);
  if (edtCod_Serv_->text().isEmpty()) {
    (void)TrocaDeItemRecusada(true);
    return;
  }
  if (TrocaDeItemRecusada(true) || !PodeBuscarItem()) return;
  UsaServico(
      dm_->BuscaPorCodigo(dm_->cdsTabPre_Serv, TdmOs_Simplificada::kColunasServico, "PROD_ID", S(edtCod_Serv_->text())));
}

bool TfCad_Os_Simp::PodeBuscarItem() {
  if (dm_->OsVazio("OSSP_CLIE_ID")) {
    f_.Alerta("Selecione um cliente !", platform::kAlertaInformacao);
    edtClie_ID_->setFocus();
    return false;
  }
  if (dm_->OsVazio("OSSP_TPRC_GENE_ID_TAB_PRC")) {
    f_.Alerta("Selecione um tabela de preço!", platform::kAlertaInformacao);
    return false;
  }
  return true;
}

void TfCad_Os_Simp::btnLocaliza_Serv_RealizarClick() {
  if (TrocaDeItemRecusada(true)) return;
  edtCod_Serv_->setFocus();
  if (!PodeBuscarItem()) return;
  const std::string escolha = f_.Busca_Registro(dm_->cdsTabPre_Serv, TdmOs_Simplificada::kColunasServico, "");
  if (escolha.empty()) {
    LimpaEdicaoServico();
    return;
  }
  UsaServico(escolha);
}

void TfCad_Os_Simp::UsaServico(const std::string& achado) {
  db::DataSet& ds = dm_->cdsOs_Servicos;
  if (achado.empty()) {
    // Not in the table: the line's item is cleared, without a message.
    const size_t linha = LinhaServico();
    for (const char* c : {"OSSR_TPRC_ID", "OSSR_TPRC_EMPR_ID", "OSSR_TPRC_PROD_ID", "OSSR_TPRC_PROD_EMPR_ID",
                          "OSSR_VALOR_FINAL", "OSSR_VALOR_VENDA", "PROD_DESCRICAO", "PROD_UNIDADE"}) {
      ds.Set(linha, c, Value());
    }
    edtDesc_Serv_->clear();
    edtValor_Serv_->clear();
    return;
  }
  const std::string chave = TFuncoes::Buscar_Coluna(achado, 1);
  if (dm_->TemPeca(chave)) {
    const std::string pergunta = "ATENÇÃO\r\rO serviço " + chave + " - " + TFuncoes::Buscar_Coluna(achado, 2) +
                                 " já foi lançado nesta O.S.\rDeseja alterá-lo?";
    if (f_.Alerta(pergunta, platform::kAlertaAviso, true) != kSim) {
      LimpaEdicaoServico();
      edtCod_Serv_->setFocus();
      return;
    }
    LimpaEdicaoServico();
    if (auto existente = ds.Locate("OSSR_TPRC_PROD_ID", {Value(TdmOs_Simplificada::Inteiro(Value(chave)))})) {
      EditaServico(*existente);
    }
  }
  const size_t linha = LinhaServico();
  ds.Edit(linha);
  dm_->PreencheServico(linha, achado);
  edtCod_Serv_->setText(Q(chave));
  edtDesc_Serv_->setText(Q(T(ds.Get(linha, "PROD_DESCRICAO"))));
  edtQtd_Serv_->setText(QString::number(TdmOs_Simplificada::Numero(ds.Get(linha, "OSSR_QTDE")), 'f', 3).replace('.', ','));
  edtValor_Serv_->setText(Numero2(TdmOs_Simplificada::Numero(ds.Get(linha, "OSSR_VALOR_VENDA"))));
}

void TfCad_Os_Simp::edtQtd_ServExit() {
  if (!linhaServ_) return;
  const double q = TFuncoes::ConverteStrToFloat(S(edtQtd_Serv_->text()));
  if (!(q > 0)) return;
  db::DataSet& ds = dm_->cdsOs_Servicos;
  ds.Set(*linhaServ_, "OSSR_QTDE", q);
  ds.Set(*linhaServ_, "OSSR_VALOR_TOTAL", Truncar(q * TdmOs_Simplificada::Numero(ds.Get(*linhaServ_, "OSSR_VALOR_VENDA")), 2));
}

void TfCad_Os_Simp::edtValor_ServExit() {
  if (!linhaServ_) return;
  db::DataSet& ds = dm_->cdsOs_Servicos;
  double preco = TFuncoes::ConverteStrToFloat(S(edtValor_Serv_->text()));
  const double final = TdmOs_Simplificada::Numero(ds.Get(*linhaServ_, "OSSR_VALOR_FINAL"));
  if (preco < final && dm_->Conf("CFOS_PERM_DESC_ITEM") == "0") {
    preco = final;
    edtValor_Serv_->setText(Numero2(preco));
  }
  ds.Set(*linhaServ_, "OSSR_VALOR_VENDA", preco);
  edtQtd_ServExit();
}

void TfCad_Os_Simp::btnIncluirServiceClick() {
  boolItemIncluido_ = false;
  edtQtd_ServExit();
  edtValor_ServExit();
  if (!linhaServ_) {
    LinhaServico();
    edtCod_Serv_->setFocus();
    return;
  }
  db::DataSet& ds = dm_->cdsOs_Servicos;
  const size_t linha = *linhaServ_;
  if (T(ds.Get(linha, "OSSR_TPRC_PROD_ID")).empty()) {
    if (edtCod_Serv_->text().isEmpty()) {
      LimpaEdicaoServico();
      boolItemIncluido_ = true;
    }
    return;
  }
  if (edtQtd_Serv_->text() == "0" || !(TdmOs_Simplificada::Numero(ds.Get(linha, "OSSR_QTDE")) > 0)) {
    f_.Alerta("Quantida não pode ser zero.", platform::kAlertaInformacao);
    return;
  }
  if (!precos_->AutorizaPrecoItem(kItemServico, linha, [this](int32_t d) { return AutorizaSupervisor(d); })) {
    edtValor_Serv_->setFocus();
    return;
  }
  const double venda = TdmOs_Simplificada::Numero(ds.Get(linha, "OSSR_VALOR_VENDA"));
  const double final = TdmOs_Simplificada::Numero(ds.Get(linha, "OSSR_VALOR_FINAL"));
  ds.Set(linha, "OSSR_VALOR_DESCONTO", venda < final ? final - venda : 0.0);
  if (dm_->PostServico(linha)) {
    linhaServ_.reset();
    LimpaEdicaoServico();
    boolItemIncluido_ = true;
    edtCod_Serv_->setFocus();
  }
  dm_->SomaOS();
  MostraOrdem();
}

void TfCad_Os_Simp::btnExcluirServicoClick() {
  LimpaEdicaoServico();
  const int linha = grdServicos_->currentRow();
  if (linha >= 0 && static_cast<size_t>(linha) < dm_->cdsOs_Servicos.RowCount()) dm_->ExcluiServico(static_cast<size_t>(linha));
  dm_->SomaOS();
  MostraOrdem();
}

void TfCad_Os_Simp::edtCod_PecasExit() {
  if (!edtCod_Pecas_->isModified()) return;
  edtCod_Pecas_->setModified(false);
  if (edtCod_Pecas_->text().isEmpty()) {
    (void)TrocaDeItemRecusada(false);
    return;
  }
  if (TrocaDeItemRecusada(false) || !PodeBuscarItem()) return;
  UsaPeca(dm_->BuscaPorCodigo(dm_->cdsTabPre_Pecas, TdmOs_Simplificada::kColunasPeca, "PRODUTO_ID",
                              S(edtCod_Pecas_->text())));
}

void TfCad_Os_Simp::btnLocaliza_PecasClick() {
  if (TrocaDeItemRecusada(false)) return;
  edtCod_Pecas_->setFocus();
  if (!PodeBuscarItem()) return;
  const std::string escolha = f_.Busca_Registro(dm_->cdsTabPre_Pecas, TdmOs_Simplificada::kColunasPeca, "");
  if (escolha.empty()) {
    LimpaEdicaoPeca();
    return;
  }
  UsaPeca(escolha);
}

void TfCad_Os_Simp::UsaPeca(const std::string& achado) {
  db::DataSet& ds = dm_->cdsOs_Pecas;
  if (achado.empty()) {
    const size_t linha = LinhaPeca();
    for (const char* c : {"OSPC_TPRC_ID", "OSPC_TPRC_EMPR_ID", "OSPC_TPRC_PROD_ID", "OSPC_TPRC_PROD_EMPR_ID",
                          "OSPC_TPRC_PROG_ID", "OSPC_TPRC_PROG_EMPR_ID", "OSPC_TPRC_PROG_PROD_ID",
                          "OSPC_TPRC_PROG_PROD_EMPR_ID", "OSPC_VALOR_FINAL", "OSPC_VALOR_VENDA", "PROD_DESCRICAO",
                          "PROD_UNIDADE", "PRODUTO_ID"}) {
      ds.Set(linha, c, Value());
    }
    edtDesc_Peca_->clear();
    edtValor_Pecas_->clear();
    return;
  }
  const bool variante = TFuncoes::Buscar_Coluna(achado, 1) != "P";
  // A variant counts as present when its product is on the order.
  std::string chave = TFuncoes::Buscar_Coluna(achado, variante ? 3 : 2);
  while (!chave.empty() && chave.back() == ' ') chave.pop_back();
  if (dm_->TemPeca(chave)) {
    const std::string pergunta = "ATENÇÃO\r\rA peça " + chave + " - " + TFuncoes::Buscar_Coluna(achado, 4) +
                                 " já foi lançada nesta O.S.\rDeseja alterá-la?";
    if (f_.Alerta(pergunta, platform::kAlertaAviso, true) != kSim) {
      LimpaEdicaoPeca();
      edtCod_Pecas_->setFocus();
      return;
    }
    LimpaEdicaoPeca();
    if (auto existente = ds.Locate("PRODUTO_ID", {Value(TdmOs_Simplificada::Inteiro(Value(chave)))})) EditaPeca(*existente);
  }
  const size_t linha = LinhaPeca();
  ds.Edit(linha);
  dm_->PreenchePeca(linha, achado);
  edtCod_Pecas_->setText(Q(T(ds.Get(linha, "PRODUTO_ID"))));
  edtDesc_Peca_->setText(Q(T(ds.Get(linha, "PROD_DESCRICAO"))));
  edtQtd_Pecas_->setText(QString::number(TdmOs_Simplificada::Numero(ds.Get(linha, "OSPC_QTDE")), 'f', 3).replace('.', ','));
  edtValor_Pecas_->setText(Numero2(TdmOs_Simplificada::Numero(ds.Get(linha, "OSPC_VALOR_VENDA"))));
}

void TfCad_Os_Simp::edtQtd_PecasExit() {
  if (!linhaPeca_) return;
  const double q = TFuncoes::ConverteStrToFloat(S(edtQtd_Pecas_->text()));
  if (!(q > 0)) return;
  db::DataSet& ds = dm_->cdsOs_Pecas;
  ds.Set(*linhaPeca_, "OSPC_QTDE", q);
  ds.Set(*linhaPeca_, "OSPC_VALOR_TOTAL", Truncar(q * TdmOs_Simplificada::Numero(ds.Get(*linhaPeca_, "OSPC_VALOR_VENDA")), 2));
}

void TfCad_Os_Simp::edtValor_PecasExit() {
  if (!linhaPeca_) return;
  db::DataSet& ds = dm_->cdsOs_Pecas;
  double preco = TFuncoes::ConverteStrToFloat(S(edtValor_Pecas_->text()));
  const double final = TdmOs_Simplificada::Numero(ds.Get(*linhaPeca_, "OSPC_VALOR_FINAL"));
  if (preco < final && dm_->Conf("CFOS_PERM_DESC_ITEM") == "0") {
    preco = final;
    edtValor_Pecas_->setText(Numero2(preco));
  }
  ds.Set(*linhaPeca_, "OSPC_VALOR_VENDA", preco);
  edtQtd_PecasExit();
}

void TfCad_Os_Simp::btnIncluirPecasClick() {
  boolItemIncluido_ = false;
  edtQtd_PecasExit();
  edtValor_PecasExit();
  if (!linhaPeca_) {
    LinhaPeca();
    pageOS_->setCurrentWidget(tabPecas_);
    edtCod_Pecas_->setFocus();
    return;
  }
  db::DataSet& ds = dm_->cdsOs_Pecas;
  const size_t linha = *linhaPeca_;
  if (edtCod_Pecas_->text().isEmpty() || T(ds.Get(linha, "OSPC_TPRC_ID")).empty()) {
    if (edtCod_Pecas_->text().isEmpty()) {
      LimpaEdicaoPeca();
      boolItemIncluido_ = true;
    }
    return;
  }
  if (edtQtd_Pecas_->text() == "0" || !(TdmOs_Simplificada::Numero(ds.Get(linha, "OSPC_QTDE")) > 0)) {
    f_.Alerta("Quantida não pode ser zero.", platform::kAlertaInformacao);
    edtQtd_Pecas_->setFocus();
    return;
  }
  if (!estoque_->TemEstoqueProdutos(linha)) {
    const bool plano = !T(ds.Get(linha, "OSPC_TPRC_PROD_ID")).empty();
    const bool composicao = plano && !f_.ProdutoControlaEstoque(T(ds.Get(linha, "OSPC_TPRC_PROD_ID")));
    f_.Alerta(composicao ? "Não há estoque suficiente dos produtos que compõem este produto!"
                         : "Não há estoque suficiente para este produto!",
              platform::kAlertaInformacao);
    edtQtd_Pecas_->setText(QString::number(TdmOs_Simplificada::Numero(ds.Get(linha, "OSPC_QTDE")), 'f', 3).replace('.', ','));
    edtCod_Pecas_->setFocus();
    return;
  }
  if (!precos_->AutorizaPrecoItem(kItemPeca, linha, [this](int32_t d) { return AutorizaSupervisor(d); })) {
    edtValor_Pecas_->setFocus();
    dm_->SomaOS();
    return;
  }
  const double venda = TdmOs_Simplificada::Numero(ds.Get(linha, "OSPC_VALOR_VENDA"));
  const double final = TdmOs_Simplificada::Numero(ds.Get(linha, "OSPC_VALOR_FINAL"));
  ds.Set(linha, "OSPC_VALOR_DESCONTO", venda < final ? final - venda : 0.0);
  if (dm_->PostPeca(linha)) {
    linhaPeca_.reset();
    LimpaEdicaoPeca();
    boolItemIncluido_ = true;
    edtCod_Pecas_->setFocus();
  }
  dm_->SomaOS();
  MostraOrdem();
}

void TfCad_Os_Simp::btnExcluirPecaClick() {
  LimpaEdicaoPeca();
  const int linha = grdTab_Preco_Produto_->currentRow();
  if (linha >= 0 && static_cast<size_t>(linha) < dm_->cdsOs_Pecas.RowCount()) dm_->ExcluiPeca(static_cast<size_t>(linha));
  dm_->SomaOS();
  MostraOrdem();
}

// ---- Saving ---------------------------------------------------------------------

bool TfCad_Os_Simp::ValidaCampos_Andamento() {
  LimpaEdicaoPeca();
  LimpaEdicaoServico();
  if (edtClie_ID_->isModified()) edtClie_IDExit();
  if (dm_->OsVazio("OSSP_CLIE_ID")) {
    f_.Alerta("Informe o cliente antes de continuar !", platform::kAlertaInformacao);
    pageCadastro()->setCurrentWidget(tabCadastro());
    edtClie_ID_->setFocus();
    return false;
  }
  const db::DataSet& pecas = dm_->cdsOs_Pecas;
  for (size_t i = 0; i < pecas.RowCount(); ++i) {
    const bool plano = !T(pecas.Get(i, "OSPC_TPRC_PROD_ID")).empty();
    if (!plano && T(pecas.Get(i, "OSPC_TPRC_PROG_ID")).empty()) {
      f_.Alerta("Informe todos os dados da peça antes de tentar inserí-lo.", platform::kAlertaInformacao);
      pageOS_->setCurrentWidget(tabPecas_);
      edtCod_Pecas_->setFocus();
      return false;
    }
    if (!plano) continue;
    if (!(TdmOs_Simplificada::Numero(pecas.Get(i, "OSPC_QTDE")) > 0)) {
      f_.Alerta("Não e possível inserir quantidade menor ou igual a 0!", platform::kAlertaInformacao);
      return false;
    }
    if (TdmOs_Simplificada::Numero(pecas.Get(i, "OSPC_VALOR_VENDA")) < 0) {
      f_.Alerta("Não e possível inserir valor unitário menor que 0!", platform::kAlertaInformacao);
      return false;
    }
  }
  const db::DataSet& servicos = dm_->cdsOs_Servicos;
  for (size_t i = 0; i < servicos.RowCount(); ++i) {
    if (T(servicos.Get(i, "OSSR_TPRC_PROD_ID")).empty()) {
      f_.Alerta("Informe todos os dados do serviço antes de tentar inserí-lo.", platform::kAlertaInformacao);
      edtCod_Serv_->setFocus();
      return false;
    }
    if (!(TdmOs_Simplificada::Numero(servicos.Get(i, "OSSR_QTDE")) > 0)) {
      f_.Alerta("Não e possível inserir quantidade menor ou igual a 0!", platform::kAlertaInformacao);
      return false;
    }
    if (TdmOs_Simplificada::Numero(servicos.Get(i, "OSSR_VALOR_VENDA")) < 0) {
      f_.Alerta("Não e possível inserir valor unitário menor que 0.", platform::kAlertaInformacao);
      return false;
    }
  }
  return true;
}

bool TfCad_Os_Simp::ValidaAgendamento() {
  const QDate data = edtData_Agend_->date();
  if (!data.isValid()) {
    f_.Alerta("Data de agendamento nao pode ser zerada!", platform::kAlertaInformacao);
    return false;
  }
  const QTime hora = edtHora_Agend_->time();
  const platform::TDateTime agenda =
      platform::EncodeDateTime(data.year(), data.month(), data.day(), hora.hour(), hora.minute(), hora.second());
  if (dm_->AlteraAgendamento() && platform::Now() > agenda) {
    f_.Alerta("Data de agendamento nao pode ser menor que atual!", platform::kAlertaInformacao);
    return false;
  }
  if (dm_->OsVazio("OSSP_OSFS_ID") || dm_->OsVazio("OSSP_STATUS")) {
    f_.Alerta("Selecione um fase!", platform::kAlertaInformacao);
    edtCod_Fase_Agend_->setFocus();
    return false;
  }
  if (dm_->OsNova()) {
    const int conflito = dm_->ValidaAgendaUt();
    if (conflito == 1 || conflito == 2) {
      f_.Alerta(conflito == 1 ? "Existe um agendamento para este cliente no mesmo dia e horário "
                              : "Existe um agendamento para este técnico no mesmo dia e horário ",
                platform::kAlertaInformacao);
      edtCod_Fase_Agend_->setFocus();
      return false;
    }
  }
  return true;
}

void TfCad_Os_Simp::btnOKClick() {
  f_.MSGAguarde("", true, false);
  try {
    GravaTextos();
    const int64_t estado = TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS"));
    bool fecha = false;
    if (estado == 0) {
      if (ValidaCampos_Andamento() && estoque_->GravaComEstoque(true)) {
        estoque_->ReservaEstoque();
        if (dm_->boolInseriuEquip) PrintRelEntradaEquip();
        dm_->boolInseriuEquip = false;
        fecha = true;
      }
    } else if (estado == 4) {
      if (ValidaCampos_Andamento()) {
        const QDate data = edtData_Agend_->date();
        const QTime hora = edtHora_Agend_->time();
        dm_->DataHoraAgendamento =
            platform::EncodeDateTime(data.year(), data.month(), data.day(), hora.hour(), hora.minute(), hora.second());
        dm_->SetOs("OSSP_DTA_AGENDAMENTO", db::Timestamp{dm_->DataHoraAgendamento});
        if (ValidaAgendamento() && estoque_->GravaComEstoque(false)) {
          estoque_->ReservaEstoque();
          fecha = true;
        }
      }
    } else if (estado == 1) {
      if (ValidaPagamento()) {
        // Paid in full at the till without the print centre: the order is closed.
        if (dm_->Conf("CFOS_USAR_CENTRAL_IMPRESSA") == "0" && dm_->TotalAPagar() == 0) dm_->SetOs("OSSP_STATUS", 2);
        if (estoque_->GravaComEstoque(false)) {
          estoque_->ReservaTudo();
          fecha = true;
        } else {
          f_.Alerta("Erro ao encerrar O.S!", platform::kAlertaInformacao);
        }
      }
    } else if (estado == 2) {
      if (!dm_->Os("OSSP_DTA_RECEBIMENTO").IsNull()) {
        SetRetorno();
        fecha = true;
      } else if (dm_->TotalPago() <= 0 && !(dm_->cdsConf_Sistema.RowCount() > 0 &&
                                            T(dm_->cdsConf_Sistema.Get(0, "CSIS_TPRC_VLR_ZERO")) == "1")) {
        f_.Alerta("Não é permetido fechar O.S com valor zerado.", platform::kAlertaInformacao);
      } else if (ValidaPagamento()) {
        const platform::TDateTime agora = TFuncoes::DataServidor(*f_.Conexao(), true);
        dm_->SetOs("OSSP_DTA_FATURAMENTO", db::Timestamp{agora});
        dm_->SetOs("OSSP_DTA_RECEBIMENTO", db::Timestamp{agora});
        dm_->SetOs("OSSP_USER_ID_FATURAMENTO", f_.Usr_ID());
        dm_->SetOs("OSSP_USER_ID_RECEBIMENTO", f_.Usr_ID());
        // The order, its payments with their cash movements and the stock
        // withdrawal are written together or not at all.
        fecha = Pagamentos().GravaEncerrada(*estoque_);
        if (fecha) PrintRelEntregaEquip();
      }
    }
    // Payments taken while the order stays open are posted to the cash once
    // the order is written; a failed posting keeps the form open so the
    // save can be repeated.
    if (fecha && pagamentos_ && pagamentos_->TemAcertosPendentesdeLancamento()) fecha = pagamentos_->LancaPendentes();
    f_.MSGAguarde("", false, false);
    MostraOrdem();
    if (!fecha) {
      if (estado == 0 || estado == 4) MarcaFaltantes();
      return;
    }
    if (!Parametrizado() && GetModo() == Modo::kInsercao && estado == 0) {
      // Opened by the browse: the next new order can be typed at once.
      dm_->NovaOS();
      if (dm_->cdsFase.RowCount() > 0) CopiaFase(dm_->cdsFase, 0);
      MostraOrdem();
      edtClie_ID_->setFocus();
      return;
    }
    accept();
  } catch (const Abort&) {
    f_.MSGAguarde("", false, false);
  } catch (const std::exception& e) {
    f_.MSGAguarde("", false, false);
    f_.Alerta(std::string("Erro ao salvar as informações da Ordem de Serviço.\r[") + e.what() + "]",
              platform::kAlertaInformacao);
  }
}

void TfCad_Os_Simp::MarcaFaltantes() {
  std::vector<QWidget*> obrigatorios{edtClie_ID_};
  // The free field the settings make required is checked when a new order is stored.
  if (dm_->Conf("CFOS_FLG_CAMPO1_CAPA") == "1" && GetModo() == Modo::kInsercao) obrigatorios.push_back(DBEdit3_);
  MarcaObrigatorios(obrigatorios);
}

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

void TfCad_Os_Simp::DefineTecnico(db::DataSet& ds, size_t linha, const char* id, const char* empresa, const char* nome,
                                  const std::string& resposta) {
  ds.Edit(linha);
  ds.Set(linha, id, resposta.empty() ? Value() : Value(TdmOs_Simplificada::Inteiro(Value(TFuncoes::Buscar_Coluna(resposta, 1)))));
  if (!resposta.empty()) {
    ds.Set(linha, empresa, TdmOs_Simplificada::Inteiro(Value(TFuncoes::Buscar_Coluna(resposta, 2))));
  } else if (&ds == &dm_->cdsOs_Simplificada) {
    ds.Set(linha, empresa, Value());
  }
  ds.Set(linha, nome, resposta.empty() ? Value() : Value(TFuncoes::Buscar_Coluna(resposta, 3)));
}

void TfCad_Os_Simp::edtTecExit() {
  if (edtTec_->text().isEmpty()) return;
  if (!linhaServ_ || T(dm_->cdsOs_Servicos.Get(*linhaServ_, "OSSR_TPRC_PROD_ID")).empty()) {
    f_.Alerta("Selecione um servico primeiro!", platform::kAlertaInformacao);
    edtCod_Serv_->setFocus();
    return;
  }
  const std::string achado = dm_->BuscaPorCodigo(dm_->cdsPesq_Tec, "OSTC_ID;OSTC_EMPR_ID;OSTC_NOME", "OSTC_ID", S(edtTec_->text()));
  DefineTecnico(dm_->cdsOs_Servicos, *linhaServ_, "OSSR_OSTC_ID", "OSSR_OSTC_EMPR_ID", "OSTC_NOME", achado);
  DBEdit28_->setText(Q(TFuncoes::Buscar_Coluna(achado, 3)));
}

void TfCad_Os_Simp::btnPesq_TecClick() {
  if (!linhaServ_ || T(dm_->cdsOs_Servicos.Get(*linhaServ_, "OSSR_TPRC_PROD_ID")).empty()) {
    f_.Alerta("Selecione um servico primeiro!", platform::kAlertaInformacao);
    edtCod_Serv_->setFocus();
    return;
  }
  const std::string escolha = f_.Busca_Registro(dm_->cdsPesq_Tec, "OSTC_ID;OSTC_EMPR_ID;OSTC_NOME", "");
  DefineTecnico(dm_->cdsOs_Servicos, *linhaServ_, "OSSR_OSTC_ID", "OSSR_OSTC_EMPR_ID", "OSTC_NOME", escolha);
  edtTec_->setText(Q(TFuncoes::Buscar_Coluna(escolha, 1)));
  DBEdit28_->setText(Q(TFuncoes::Buscar_Coluna(escolha, 3)));
}

void TfCad_Os_Simp::edtTec_LaudoExit() {
  if (edtTec_Laudo_->text().isEmpty()) return;
  DefineTecnico(dm_->cdsOs_Simplificada, 0, "OSSP_OSTC_ID", "OSSP_OSTC_EMPR_ID", "OSTC_NOME",
                dm_->BuscaPorCodigo(dm_->cdsPesq_Tec, "OSTC_ID;OSTC_EMPR_ID;OSTC_NOME", "OSTC_ID", S(edtTec_Laudo_->text())));
  MostraOrdem();
}

void TfCad_Os_Simp::btnPesq_Tec_LaudoClick() {
  edtTec_Laudo_->setFocus();
  DefineTecnico(dm_->cdsOs_Simplificada, 0, "OSSP_OSTC_ID", "OSSP_OSTC_EMPR_ID", "OSTC_NOME",
                f_.Busca_Registro(dm_->cdsPesq_Tec, "OSTC_ID;OSTC_EMPR_ID;OSTC_NOME", ""));
  MostraOrdem();
}

void TfCad_Os_Simp::edtCodTec_AgendExit() {
  if (edtCodTec_Agend_->text().isEmpty()) return;
  DefineTecnico(dm_->cdsOs_Simplificada, 0, "OSSP_OSTC_ID_AGEND", "OSSP_OSTC_EMPR_ID_AGEND", "NOME_TEC_AG",
                dm_->BuscaPorCodigo(dm_->cdsPesq_Tec, "OSTC_ID;OSTC_EMPR_ID;OSTC_NOME", "OSTC_ID", S(edtCodTec_Agend_->text())));
  MostraOrdem();
}

void TfCad_Os_Simp::SpeedButton2Click() {
  DefineTecnico(dm_->cdsOs_Simplificada, 0, "OSSP_OSTC_ID_AGEND", "OSSP_OSTC_EMPR_ID_AGEND", "NOME_TEC_AG",
                f_.Busca_Registro(dm_->cdsPesq_Tec, "OSTC_ID;OSTC_EMPR_ID;OSTC_NOME", ""));
  MostraOrdem();
}

void TfCad_Os_Simp::RecalcularOS() {
  LimpaEdicaoPeca();
  LimpaEdicaoServico();
  auto recalcula = [this](db::DataSet& ds, const char* venda, const char* final, const char* desconto, bool servico) {
    for (size_t i = 0; i < ds.RowCount(); ++i) {
      const double v = TdmOs_Simplificada::Numero(ds.Get(i, venda));
      const double f = TdmOs_Simplificada::Numero(ds.Get(i, final));
      ds.Set(ds.Edit(i), desconto, v < f ? f - v : 0.0);
      if (servico) {
        dm_->PostServico(i);
      } else {
        dm_->PostPeca(i);
      }
    }
  };
  recalcula(dm_->cdsOs_Pecas, "OSPC_VALOR_VENDA", "OSPC_VALOR_FINAL", "OSPC_VALOR_DESCONTO", false);
  recalcula(dm_->cdsOs_Servicos, "OSSR_VALOR_VENDA", "OSSR_VALOR_FINAL", "OSSR_VALOR_DESCONTO", true);
  dm_->SomaOS();
  MostraOrdem();
}

void TfCad_Os_Simp::SetRetorno() {
  if (!Parametrizado()) return;
  dm_->strRetorno = T(dm_->Os("OSSP_ID")) + ";" + T(dm_->Os("OSSP_CLIE_ID")) + ";" + T(dm_->Os("OSSP_CLEQ_ID"));
}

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
  if (dm_ != nullptr && dm_->strRetorno.empty() && dm_->OsVazio("OSSP_CLIE_ID")) dm_->strRetorno = "0";
  if (dm_ != nullptr && dm_->strRetorno.empty()) SetRetorno();
  CancelarAtualizacoes();
  TfCadastro::btnCancelarClick();
}

void TfCad_Os_Simp::done(int resultado) {
  if (dm_ != nullptr && Parametrizado()) {
    if (dm_->strRetorno.empty() && !dm_->OsVazio("OSSP_CLIE_ID")) SetRetorno();
    f_.SetWindowsReturn(dm_->strRetorno);
    edtParametros_->setText(Q(dm_->strRetorno));
  }
  if (dm_ != nullptr) dm_->AgendamentoOK = false;
  TfCadastro::done(resultado);
}

bool TfCad_Os_Simp::AutorizaSupervisor(int32_t direito) {
  // A dialog left without confirming never reuses an earlier login.
  strUsuario_.clear();
  strSenha_.clear();
  Tfpermissao_OS dialogo(f_, [this](const std::string& u, const std::string& s) {
    SetstrUsuario(u);
    SetstrSenha(s);
  });
  if (OnPermissao) {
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

void TfCad_Os_Simp::btnEncerramentoClick() {
  if (!encerramento_) {
    encerramento_ = std::make_unique<EncerramentoOS>(*dm_, *estoque_);
    encerramento_->OnGravaAndamento = [this] { return ValidaCampos_Andamento() && estoque_->GravaComEstoque(false); };
    encerramento_->OnEscolheFase = [this](TdmOs_Simplificada& dm) {
      if (OnEscolheFase) {
        OnEscolheFase(dm);
      } else {
        EscolheFaseComDialogo(dm, false, this);
      }
    };
  }
  const bool encerrar = btnEncerramento_->text() == "&Encerrar O.S.";
  if (encerrar ? encerramento_->Encerrar() : encerramento_->CancelaEncerramento()) {
    // The button takes the closing back while one is pending, and closes again after.
    btnEncerramento_->setText(encerrar ? "C&ancela Encer. O.S." : "&Encerrar O.S.");
    btnEncerramento_->setFixedWidth(encerrar ? 151 : 117);
  }
  MostraAbasEncerramento(btnEncerramento_->text() == "C&ancela Encer. O.S.");
  MostraOrdem();
}

void TfCad_Os_Simp::MostraAbasEncerramento(bool pendente) {
  // While a closing waits for OK only the payments are on show: the order
  // can no longer be changed behind the phase that was chosen.
  QTabWidget* abas = pageCadastro();
  abas->setTabVisible(abas->indexOf(tabsheet_Hist_), false);
  abas->setTabVisible(abas->indexOf(tabCadastro()), !pendente);
  abas->setCurrentWidget(pendente ? TabSheetPagamento_ : tabCadastro());
}

PagamentosOS& TfCad_Os_Simp::Pagamentos() {
  if (!pagamentos_) pagamentos_ = std::make_unique<PagamentosOS>(*dm_);
  return *pagamentos_;
}

void TfCad_Os_Simp::AtualizaPagamentos() {
  if (DBGrid7_ == nullptr || dm_ == nullptr) return;
  const db::DataSet& a = dm_->cdsAcertos;
  const int linhas = a.IsOpen() ? static_cast<int>(a.RowCount()) : 0;
  DBGrid7_->setRowCount(linhas);
  for (int i = 0; i < linhas; ++i) {
    const size_t l = static_cast<size_t>(i);
    DBGrid7_->setItem(i, 0, new QTableWidgetItem(Q(T(a.Get(l, "TIPO_PAGAMENTO")).empty() ? T(a.Get(l, "ACER_GENE_ID_TIPO_PGTO"))
                                                                                         : T(a.Get(l, "TIPO_PAGAMENTO")))));
    DBGrid7_->setItem(i, 1, new QTableWidgetItem(Numero2(TdmOs_Simplificada::Numero(a.Get(l, "ACER_VALOR_DOC")))));
    DBGrid7_->setItem(i, 2, new QTableWidgetItem(Q(T(a.Get(l, "ACER_NR_DOC")))));
  }
  edtVlr_Apagar_->setText(Numero2(dm_->TotalAPagar()));
}

bool TfCad_Os_Simp::PossoFazerLancamentos(bool novo) {
  const std::vector<std::string> sessao = f_.EstadoCaixa(f_.MacAddress(), f_.Emp_ID());
  if (sessao.size() <= 1 || sessao[0].empty()) {
    f_.Alerta("Não é possível lançar, alterar ou apagar recebimentos nesta O.S.\r\rO seu caixa está fechado.",
              platform::kAlertaErro);
    return false;
  }
  if (!novo) {
    const std::optional<size_t> linha = LinhaPagamento();
    if (!linha) return false;
    const db::DataSet& a = dm_->cdsAcertos;
    const bool livre = a.Get(*linha, "CAIXA_ACERTO").IsNull() ||
                       TdmOs_Simplificada::Inteiro(a.Get(*linha, "CAIXA_ACERTO_STATUS")) == 1;
    if (!livre) {
      f_.Alerta("Não é possível alterar ou apagar este valor recebido nesta O.S.\r\rO caixa de seu lançamento está "
                "fechado.",
                platform::kAlertaErro);
      return false;
    }
  }
  return true;
}

std::optional<size_t> TfCad_Os_Simp::LinhaPagamento() const {
  const int linha = DBGrid7_->currentRow();
  if (linha < 0 || !dm_->cdsAcertos.IsOpen() || static_cast<size_t>(linha) >= dm_->cdsAcertos.RowCount()) {
    return dm_->cdsAcertos.IsOpen() && dm_->cdsAcertos.RowCount() > 0 ? std::optional<size_t>(0) : std::nullopt;
  }
  return static_cast<size_t>(linha);
}

void TfCad_Os_Simp::MostraLancamento(TfLancamentos_OS& dialogo) {
  if (OnLancamento) {
    OnLancamento(dialogo);
  } else {
    dialogo.exec();
  }
  dm_->SomaOS();
  MostraOrdem();
}

void TfCad_Os_Simp::btnPagamentoClick(int tipo) {
  try {
    if (dm_->Conf("CFOS_USAR_CENTRAL_IMPRESSA") == "1" && dm_->BuscaFrmPagamento(tipo) == "0") {
      if (tipo == 1) f_.Alerta("Pagamento do tipo dinheiro não configurado!", platform::kAlertaInformacao);
      if (tipo == 2) f_.Alerta("Pagamento do tipo cheque não configurado!", platform::kAlertaInformacao);
      return;
    }
    if (!PossoFazerLancamentos(true)) return;
    dm_->SomaOS();
    if (std::llround(dm_->TotalAPagar() * 100.0) == 0) return;
    const size_t linha = Pagamentos().NovoPagamento(tipo, dm_->TotalAPagar());
    TfLancamentos_OS dialogo(Pagamentos(), *dm_, tipo, linha, true, this);
    MostraLancamento(dialogo);
  } catch (const std::exception& e) {
    f_.Alerta(e.what(), platform::kAlertaErro);
  }
}

void TfCad_Os_Simp::DBGrid7DblClick() {
  try {
    if (!PossoFazerLancamentos(false)) return;
    const std::optional<size_t> linha = LinhaPagamento();
    if (!linha) return;
    const int64_t forma = TdmOs_Simplificada::Inteiro(dm_->cdsAcertos.Get(*linha, "ACER_GENE_ID_TIPO_PGTO"));
    const int tipo = forma == 1 ? 1 : (forma == 2 || forma == 10) ? 2 : 3;
    TfLancamentos_OS dialogo(Pagamentos(), *dm_, tipo, *linha, false, this);
    MostraLancamento(dialogo);
  } catch (const std::exception& e) {
    f_.Alerta(e.what(), platform::kAlertaErro);
  }
}

bool TfCad_Os_Simp::ValidaPagamento() {
  dm_->SomaOS();
  if (!Pagamentos().ValidaPagamento()) return false;
  return precos_->AutorizaDesconto([this](int32_t direito) { return AutorizaSupervisor(direito); });
}

void TfCad_Os_Simp::edtDescontoExit() {
  if (bloqueada_ || edtDesconto_->isReadOnly()) return;
  const double anterior = TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_DESCONTO"));
  double desconto = TFuncoes::ConverteStrToFloat(S(edtDesconto_->text()));
  if (desconto < 0) desconto = 0;
  if (Truncar(desconto, 2) > TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_OS"))) {
    f_.Alerta("O desconto não pode ser maior que o valor da O.S.", platform::kAlertaInformacao);
    desconto = anterior;
  }
  if (desconto != anterior || dm_->Os("OSSP_VALOR_DESCONTO").IsNull()) {
    dm_->SetOs("OSSP_VALOR_DESCONTO", RoundABNT(desconto, 2));
  }
  dm_->SomaOS();
  MostraOrdem();
}

void TfCad_Os_Simp::AtualizaItensPagamento() {
  grdItensPagamento_->setRowCount(0);
  auto linhas = [this](const db::DataSet& ds, const char* tipo, const char* codigo, const char* qtde, const char* venda,
                       const char* total) {
    for (size_t i = 0; i < ds.RowCount(); ++i) {
      if (T(ds.Get(i, codigo)).empty()) continue;
      const int r = grdItensPagamento_->rowCount();
      grdItensPagamento_->insertRow(r);
      grdItensPagamento_->setItem(r, 0, new QTableWidgetItem(tipo));
      grdItensPagamento_->setItem(r, 1, new QTableWidgetItem(Q(T(ds.Get(i, codigo)))));
      grdItensPagamento_->setItem(r, 2, new QTableWidgetItem(Q(T(ds.Get(i, "PROD_DESCRICAO")))));
      grdItensPagamento_->setItem(
          r, 3, new QTableWidgetItem(QString::number(TdmOs_Simplificada::Numero(ds.Get(i, qtde)), 'f', 3).replace('.', ',')));
      grdItensPagamento_->setItem(r, 4, new QTableWidgetItem(Numero2(TdmOs_Simplificada::Numero(ds.Get(i, venda)))));
      grdItensPagamento_->setItem(r, 5, new QTableWidgetItem(Numero2(TdmOs_Simplificada::Numero(ds.Get(i, total)))));
    }
  };
  const std::string servicos = dm_->Conf("CFOS_LBL_SERVICOS");
  const std::string pecas = dm_->Conf("CFOS_LBL_PECAS");
  linhas(dm_->cdsOs_Servicos, servicos.empty() ? "Serviço" : servicos.c_str(), "OSSR_TPRC_PROD_ID", "OSSR_QTDE",
         "OSSR_VALOR_VENDA", "OSSR_VALOR_TOTAL");
  linhas(dm_->cdsOs_Pecas, pecas.empty() ? "Peças" : pecas.c_str(), "PRODUTO_ID", "OSPC_QTDE", "OSPC_VALOR_VENDA",
         "OSPC_VALOR_TOTAL");
}

// ---- Printing ---------------------------------------------------------------------

void TfCad_Os_Simp::btnImprimirClick() {
  f_.IncluiPermissoesUsuario("1565");
  TfRelatorio_Escolha escolha(mainForm_, *dm_, this);
  if (OnRelatorio) {
    escolha.CarregaConfiguracao();
    OnRelatorio(escolha);
  } else {
    escolha.exec();
  }
}

void TfCad_Os_Simp::ImprimeRecibo(int item) {
  f_.SetParametrosAbertura("1558");
  TfRelatorio_Escolha escolha(mainForm_, *dm_, this);
  escolha.CarregaConfiguracao();
  // Only the receipt itself: never another report in its place.
  const int tipo = item == 2 ? 3 : 4;
  if (static_cast<size_t>(item) >= escolha.Tipos().size() || escolha.Tipos()[static_cast<size_t>(item)].second != tipo) {
    return;
  }
  escolha.Seleciona(item);
  escolha.btnOKClick();
}

bool TfCad_Os_Simp::UsaRecibos() const {
  // The equipment receipts exist only while the company keeps equipment.
  const std::string equipamento = dm_->Conf("CFOS_EFET_MANT_EQUIP");
  return !equipamento.empty() && equipamento != "0";
}

void TfCad_Os_Simp::PrintRelEntradaEquip() {
  if (!UsaRecibos()) return;
  if (f_.Alerta("Deseja imprimir relatório de entrada de " + dm_->Conf("CFOS_LBL_EQUIPAMENTO") + "?",
                platform::kAlertaAviso, true) != kSim) {
    return;
  }
  // Without the order printer nothing is printed; the order is written all the same.
  if (dm_->Conf("CFOS_CFIM_ID").empty()) {
    f_.Alerta("Configure um impressora padrão para ordem de serviço antes de continuar!", platform::kAlertaInformacao);
    return;
  }
  ImprimeRecibo(2);
}

void TfCad_Os_Simp::PrintRelEntregaEquip() {
  if (dm_->OsVazio("OSSP_CLEQ_ID") || !UsaRecibos()) return;
  if (f_.Alerta("Deseja imprimir relatório de entrega de " + dm_->Conf("CFOS_LBL_EQUIPAMENTO") + "?",
                platform::kAlertaAviso, true) != kSim) {
    return;
  }
  if (dm_->Conf("CFOS_CFIM_ID").empty()) {
    f_.Alerta("O relatório de entrega de equipamento não pode ser impresso!\rConfigure um impressora padrão para ordem "
              "de serviço.!",
              platform::kAlertaInformacao);
    return;
  }
  ImprimeRecibo(3);
}

// ---- Address, phone and the captions of the registers ------------------------------

void TfCad_Os_Simp::btnLocalizarEnderecoClick() {
  if (dm_->OsVazio("OSSP_CLIE_ID")) {
    f_.Alerta("Selecione um cliente primeiro", platform::kAlertaInformacao);
    pageCadastro()->setCurrentWidget(tabCadastro());
    edtClie_ID_->setFocus();
    return;
  }
  dm_->Reabre(dm_->cdsPesq_End, {{"CLIE_ID", dm_->Os("OSSP_CLIE_ID")}, {"EMPR_ID", dm_->Os("OSSP_CLIE_EMPR_ID")}});
  const std::string escolha = f_.Busca_Registro(dm_->cdsPesq_End, "CLEN_ID;CLEN_CLIE_ID;CLEN_CLIE_EMPR_ID", "");
  const char* campos[] = {"OSSP_CLEN_ID", "OSSP_CLEN_CLIE_ID", "OSSP_CLEN_CLIE_EMPR_ID"};
  for (int i = 0; i < 3; ++i) {
    dm_->SetOs(campos[i], escolha.empty() ? Value()
                                          : Value(TdmOs_Simplificada::Inteiro(Value(TFuncoes::Buscar_Coluna(escolha, i + 1)))));
  }
  dm_->Reabre(dm_->cdsEndereco, {{"CLEN_ID", dm_->Os("OSSP_CLEN_ID")},
                                 {"CLEN_CLIE_ID", dm_->Os("OSSP_CLEN_CLIE_ID")},
                                 {"CLEN_CLIE_EMPR_ID", dm_->Os("OSSP_CLEN_CLIE_EMPR_ID")}});
  MostraOrdem();
  pageCadastro()->setCurrentWidget(tabCadastro());
  edtDDD_->setFocus();
}

void TfCad_Os_Simp::btnPesq_TelefoneClick() {
  if (dm_->OsVazio("OSSP_CLIE_ID")) {
    f_.Alerta("Selecione um cliente primeiro", platform::kAlertaInformacao);
    edtClie_ID_->setFocus();
    return;
  }
  dm_->Reabre(dm_->cdsPesq_Telefone, {{"CLIE_ID", dm_->Os("OSSP_CLIE_ID")}});
  const std::string escolha =
      f_.Busca_Registro(dm_->cdsPesq_Telefone, "CLIT_ID;CLIT_CLIE_ID;CLIT_DDD;CLIT_NUMERO;CLIT_CLIE_EMPR_ID", "");
  if (escolha.empty()) {
    for (const char* c : {"OSSP_CLIT_ID", "OSSP_CLIT_CLIE_ID", "CLIT_DDD", "CLIT_NUMERO"}) dm_->SetOs(c, Value());
  } else {
    using F = TFuncoes;
    dm_->SetOs("OSSP_CLIT_ID", F::Buscar_Coluna(escolha, 1));
    dm_->SetOs("OSSP_CLIT_CLIE_ID", TdmOs_Simplificada::Inteiro(Value(F::Buscar_Coluna(escolha, 2))));
    dm_->SetOs("CLIT_DDD", F::Buscar_Coluna(escolha, 3));
    dm_->SetOs("CLIT_NUMERO", F::Buscar_Coluna(escolha, 4));
    dm_->SetOs("OSSP_CLIT_CLIE_EMPR_ID", TdmOs_Simplificada::Inteiro(Value(F::Buscar_Coluna(escolha, 5))));
  }
  MostraOrdem();
  edtDDD_->setFocus();
}

bool TfCad_Os_Simp::AbreRotinaComDireito(int32_t direito, const char* rotina) {
  // Without the right a click does nothing and shows nothing.
  if (!f_.BuscaPermissaoUsuario(direito)) return false;
  f_.ExecutaRotina(rotina, "", "", true, "1000");
  return true;
}

void TfCad_Os_Simp::LinkClienteClick() {
  if (!f_.BuscaPermissaoUsuario(1550)) return;
  dm_->Reabre(dm_->cdsPesq_Clientes);
  AbreRotinaComDireito(1550, "96");
  dm_->Reabre(dm_->cdsPesq_Clientes);
}

void TfCad_Os_Simp::LinkTabPrecoClick() {
  if (!AbreRotinaComDireito(1587, "117")) return;
  // The table search and the customer rule read the list: it is never left closed.
  dm_->Reabre(dm_->cdsPesq_Tab_Preco);
}

void TfCad_Os_Simp::LinkTecnicoClick() {
  if (!f_.BuscaPermissaoUsuario(1552)) return;
  dm_->Reabre(dm_->cdsPesq_Tec);
  AbreRotinaComDireito(1552, "1515");
  dm_->Reabre(dm_->cdsPesq_Tec);
}

void TfCad_Os_Simp::LinkTecLaudoClick() {
  if (AbreRotinaComDireito(1552, "1515")) dm_->Reabre(dm_->cdsPesq_Tec);
}

void TfCad_Os_Simp::LinkProdutoClick(bool servico) {
  if (!AbreRotinaComDireito(1549, "344")) return;
  if (dm_->OsVazio("OSSP_TPRC_GENE_ID_TAB_PRC")) return;
  if (servico) {
    dm_->AbrePesq_Serv();
  } else {
    dm_->AbrePesq_Pecas();
  }
}

bool TfCad_Os_Simp::eventFilter(QObject* objeto, QEvent* evento) {
  // Alt+O never reaches the base form's handling here: the order is saved
  // only by pressing OK itself.
  if (objeto == btnOK() && evento->type() == QEvent::Shortcut &&
      static_cast<QShortcutEvent*>(evento)->key() == QKeySequence(Qt::ALT | Qt::Key_O)) {
    return true;
  }
  auto* memo = qobject_cast<QPlainTextEdit*>(objeto);
  if (memo != nullptr && evento->type() == QEvent::KeyPress) {
    auto* tecla = static_cast<QKeyEvent*>(evento);
    const bool atalho = (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    const bool quebra = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
    QString texto = quebra ? QString("\n") : tecla->text();
    if (atalho || texto.isEmpty() || (!quebra && !texto.at(0).isPrint())) return TfCadastro::eventFilter(objeto, evento);
    texto = texto.toUpper();
    if (memo == DBMemo2_) {
      const int livre = kMaxInformacoes - (static_cast<int>(memo->toPlainText().size()) -
                                           static_cast<int>(memo->textCursor().selectedText().size()));
      if (livre <= 0) return true;
      texto = texto.left(livre);
    } else if (quebra) {
      return TfCadastro::eventFilter(objeto, evento);
    }
    memo->insertPlainText(texto);
    return true;
  }
  return TfCadastro::eventFilter(objeto, evento);
}

}  // namespace packages::serviceorders::ui
