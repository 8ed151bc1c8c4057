#include "packages/serviceorders/ui/tfos_simplificada.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "packages/common/ui/host_objects.h"
#include "packages/serviceorders/filtro_os.h"
#include "packages/serviceorders/ui/tfemissao_notafiscal.h"
#include "packages/serviceorders/ui/tfencerramento.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::serviceorders::ui {

namespace db = platform::db;

namespace {

QDateEdit* Data(QWidget* pai, const char* nome) {
  auto* d = new QDateEdit(pai);
  d->setObjectName(nome);
  d->setSpecialValueText(" ");
  d->setMinimumDate(QDate(1899, 12, 30));
  d->setDate(d->minimumDate());  // empty
  d->setCalendarPopup(true);
  return d;
}

platform::TDateTime ValorData(const QDateEdit* d) {
  if (d->date() == d->minimumDate()) return 0;
  const QDate x = d->date();
  return platform::EncodeDateTime(x.year(), x.month(), x.day());
}

}  // namespace

TfOs_Simplificada::TfOs_Simplificada(QWidget* mainForm)
    : TfBasico(nullptr), f_(packages::ui::FuncBasico(mainForm)) {
  setObjectName("fOs_Simplificada");
  setWindowTitle("Ordem(ns) de Serviço");
  SetFuncBasico(&f_);
  dm_ = std::make_unique<TdmOs_Simplificada>(f_);
  estoque_ = std::make_unique<EstoqueOS>(*dm_);
  pagamentos_ = std::make_unique<PagamentosOS>(*dm_);
  nota_ = std::make_unique<NotaFiscalOS>(f_);
  cancelamento_ = std::make_unique<CancelamentoOS>(*dm_, *estoque_, *pagamentos_, *nota_);
  cancelamento_->OnEscolheFase = [this](TdmOs_Simplificada& dm) {
    if (OnEscolheFase) {
      OnEscolheFase(dm);
    } else {
      EscolheFaseComDialogo(dm, true, this);
    }
  };
  nota_->OnEmissao = [this, mainForm](const DadosNotaOS& dados, bool& forcar) {
    return MostraEmissao(mainForm, dados, forcar, &f_);
  };
  nota_->OnFiltraOS = [this](int64_t id) {
    FiltrarOS_SQL(*dm_, std::to_string(id), "", "", "", 0, 0, 0, 0);
    SetCdsBasico(&dm_->cdsOs_Simplificada);
  };

  auto* filtro = new QWidget(this);
  filtro->setObjectName("panelFiltro");
  auto* linhas = new QVBoxLayout(filtro);
  auto* l1 = new QHBoxLayout;
  edtParametros_ = new QLineEdit(filtro);
  edtParametros_->setObjectName("edtParametros");
  edtParametros_->setVisible(false);
  packages::ui::SetTag(edtParametros_, packages::ui::kTagParametros);
  edtNrOS_ = new QLineEdit(filtro);
  edtNrOS_->setObjectName("edtNrOS");
  edtCod_Clie_ = new QLineEdit(filtro);
  edtCod_Clie_->setObjectName("edtCod_Clie");
  l1->addWidget(new QLabel("Nr. O.S", filtro));
  l1->addWidget(edtNrOS_);
  l1->addWidget(new QLabel("Cód. Clie.", filtro));
  l1->addWidget(edtCod_Clie_);
  linhas->addLayout(l1);
  auto* l2 = new QHBoxLayout;
  edtDt_Entr_Inicio_ = Data(filtro, "edtDt_Entr_Inicio");
  edtDt_Entr_Fim_ = Data(filtro, "edtDt_Entr_Fim");
  edtDt_Entreg_Inicio_ = Data(filtro, "edtDt_Entreg_Inicio");
  edtDt_Entreg_Fim_ = Data(filtro, "edtDt_Entreg_Fim");
  l2->addWidget(new QLabel("Dt. Entrada / Cadastro", filtro));
  l2->addWidget(edtDt_Entr_Inicio_);
  l2->addWidget(edtDt_Entr_Fim_);
  l2->addWidget(new QLabel("Dt. Saida / Finalização", filtro));
  l2->addWidget(edtDt_Entreg_Inicio_);
  l2->addWidget(edtDt_Entreg_Fim_);
  linhas->addLayout(l2);
  auto* l3 = new QHBoxLayout;
  chkFase_ = new QListWidget(filtro);
  chkFase_->setObjectName("chkFase");
  l3->addWidget(new QLabel("Exibir apenas", filtro));
  l3->addWidget(chkFase_);
  btnFiltrar_ = new QPushButton("&Filtrar", filtro);
  btnFiltrar_->setObjectName("btnFiltrar");
  btnLimpar_ = new QPushButton("&Limpar", filtro);
  btnLimpar_->setObjectName("btnLimpar");
  btnNotaFiscal_ = new QPushButton("Gerar Nota Fiscal Eletrônica...", filtro);
  btnNotaFiscal_->setObjectName("GerarNotaFiscal1");
  l3->addWidget(btnFiltrar_);
  l3->addWidget(btnLimpar_);
  l3->addWidget(btnNotaFiscal_);
  linhas->addLayout(l3);
  if (auto* raiz = qobject_cast<QVBoxLayout*>(layout())) raiz->insertWidget(1, filtro);
  btnExcluir()->setText("&Cancelar O.S.");
  QObject::connect(btnFiltrar_, &QPushButton::clicked, this, [this] { btnFiltrarClick(); });
  QObject::connect(btnLimpar_, &QPushButton::clicked, this, [this] { btnLimparClick(); });
  QObject::connect(btnNotaFiscal_, &QPushButton::clicked, this, [this] { GerarNotaFiscal1Click(); });
  TimerFechaForm_ = new QTimer(this);
  TimerFechaForm_->setObjectName("TimerFechaForm");
  TimerFechaForm_->setSingleShot(true);
  TimerFechaForm_->setInterval(50);
  QObject::connect(TimerFechaForm_, &QTimer::timeout, this, [this] { reject(); });

  dm_->PreparaOS();
  temAndamento_ = PreencheFases();
  if (temAndamento_) {
    btnFiltrarClick();
  }
}

TfOs_Simplificada::~TfOs_Simplificada() = default;

bool TfOs_Simplificada::PreencheFases() {
  chkFase_->clear();
  bool andamento = false;
  f_.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t,
                    "SELECT OSS_FASE.OSFS_ID, OSS_FASE.OSFS_DESCRICAO, OSS_FASE.OSFS_GENE_ID_TP_FASE FROM OSS_FASE"
                    " WHERE OSFS_ATIVO = 1 AND OSFS_EMPR_ID = :EMPR ORDER BY OSS_FASE.OSFS_ORDEM");
    s.Set("EMPR", f_.Emp_ID());
    s.Execute();
    while (s.Fetch()) {
      const int64_t tipo = s.GetInt64(2).value_or(-1);
      auto* item = new QListWidgetItem(QString::fromStdString(s.GetText(1).value_or("")), chkFase_);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setData(Qt::UserRole, static_cast<qlonglong>(tipo));
      item->setData(Qt::UserRole + 1, static_cast<qlonglong>(s.GetInt64(0).value_or(0)));
      item->setCheckState(tipo == 0 ? Qt::Checked : Qt::Unchecked);
      andamento = andamento || tipo == 0;
    }
  });
  return andamento;
}

std::string TfOs_Simplificada::Fases() const {
  std::string fases;
  for (int i = 0; i < chkFase_->count(); ++i) {
    const QListWidgetItem* item = chkFase_->item(i);
    if (item->checkState() != Qt::Checked) continue;
    fases += (fases.empty() ? "(" : ",") + std::to_string(item->data(Qt::UserRole).toLongLong());
  }
  return fases.empty() ? fases : fases + ")";
}

void TfOs_Simplificada::btnFiltrarClick() {
  f_.MSGAguarde("", true);
  try {
    std::string id;
    if (modoComando_) {
      id = TFuncoes::Buscar_Coluna(f_.WindowsParams().empty() ? edtParametros_->text().toStdString() : f_.WindowsParams(), 2);
    }
    FiltrarOS_SQL(*dm_, id, edtNrOS_->text().toStdString(), edtCod_Clie_->text().toStdString(), Fases(),
                  ValorData(edtDt_Entr_Inicio_), ValorData(edtDt_Entr_Fim_), ValorData(edtDt_Entreg_Inicio_),
                  ValorData(edtDt_Entreg_Fim_));
    SetCdsBasico(&dm_->cdsOs_Simplificada);
  } catch (const std::exception& e) {
    f_.MSGAguarde("", false);
    f_.Alerta(e.what(), platform::kAlertaErro);
    return;
  }
  f_.MSGAguarde("", false);
}

void TfOs_Simplificada::btnLimparClick() {
  if (limpou_) return;
  edtNrOS_->clear();
  edtCod_Clie_->clear();
  for (QDateEdit* d : {edtDt_Entr_Inicio_, edtDt_Entr_Fim_, edtDt_Entreg_Inicio_, edtDt_Entreg_Fim_}) {
    d->setDate(d->minimumDate());
  }
  for (int i = 0; i < chkFase_->count(); ++i) chkFase_->item(i)->setCheckState(Qt::Unchecked);
  limpou_ = true;
  btnFiltrarClick();
}

std::optional<size_t> TfOs_Simplificada::Atual() const {
  if (!dm_->cdsOs_Simplificada.IsOpen() || dm_->cdsOs_Simplificada.RowCount() == 0) return std::nullopt;
  std::optional<size_t> linha = LinhaAtual();
  return linha ? linha : std::optional<size_t>(0);
}

void TfOs_Simplificada::ProcessarCancelamento() {
  std::optional<size_t> linha = Atual();
  if (!linha) return;
  const int64_t id = TdmOs_Simplificada::Inteiro(dm_->cdsOs_Simplificada.Get(*linha, "OSSP_ID"));
  cancelamento_->ProcessarCancelamento(id);
  FiltrarOS_SQL(*dm_, std::to_string(id), "", "", "", 0, 0, 0, 0);
  SetCdsBasico(&dm_->cdsOs_Simplificada);
}

void TfOs_Simplificada::btnExcluirClick() { ProcessarCancelamento(); }

void TfOs_Simplificada::GerarNotaFiscal1Click() {
  std::optional<size_t> linha = Atual();
  if (!linha) return;
  const db::DataSet& l = dm_->cdsOs_Simplificada;
  const int64_t estado = TdmOs_Simplificada::Inteiro(l.Get(*linha, "OSSP_STATUS"));
  auto aviso = [this](const char* texto) { f_.Alerta(texto, platform::kAlertaAviso); };
  if (TdmOs_Simplificada::Numero(l.Get(*linha, "OSSP_VALOR_PECAS")) == 0) {
    return aviso("Esta Ordem de Serviço não possui peças para emissão de nota fiscal!");
  }
  if (estado == 1) return aviso("Não é possível emitir a Nota Fiscal desta Ordem de Serviço, encerre-a antes!");
  if (estado == 3) return aviso("Não é possível emitir a Nota Fiscal de uma Ordem de Serviço cancelada!");
  if (TdmOs_Simplificada::Inteiro(l.Get(*linha, "TEM_NF")) > 0 &&
      TdmOs_Simplificada::Inteiro(l.Get(*linha, "SITUACAO_NF")) > 3) {
    return aviso("Já foi processada uma nota para esta O.S..");
  }
  if (estado != 2) return;
  const int64_t id = TdmOs_Simplificada::Inteiro(l.Get(*linha, "OSSP_ID"));
  try {
    nota_->GerarOuVisualizarNotaFiscal(id, static_cast<int32_t>(TdmOs_Simplificada::Inteiro(l.Get(*linha, "OSSP_EMPR_ID"))));
  } catch (const std::exception& e) {
    f_.Alerta(e.what(), platform::kAlertaErro);
  }
  FiltrarOS_SQL(*dm_, std::to_string(id), "", "", "", 0, 0, 0, 0);
  SetCdsBasico(&dm_->cdsOs_Simplificada);
}

void TfOs_Simplificada::FormShow() {
  if (!temAndamento_) {
    f_.Alerta("ATENÇÃO\r\n\r\nÉ necessário pelo menos uma Fase do tipo ANDAMENTO cadastrada para usar a Ordem de "
              "Serviço.",
              platform::kAlertaErro);
    TimerFechaForm_->start();
    return;
  }
  if (!f_.WindowsParams().empty()) edtParametros_->setText(QString::fromStdString(f_.WindowsParams()));
  if (!edtParametros_->text().isEmpty()) {
    // A caller's command: cancel the one order and close.
    modoComando_ = true;
    limpou_ = false;
    setEnabled(false);
    cancelamento_->ExecutaComando(edtParametros_->text().toStdString());
    setEnabled(true);
    TimerFechaForm_->start();
    return;
  }
  TfBasico::FormShow();
}

}  // namespace packages::serviceorders::ui
