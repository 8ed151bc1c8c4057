/*
 * Adds a second set of pages to the NF-e panel, used when another program issues the notes, and a
 * choice that shows one set or the other. Both sets bind to the same settings row, which carries
 * values between them: Sincroniza writes the set in use to the row and reloads the whole panel
 * from it. externo_ tells which set that is, so it must change only after the leaving set was
 * written. The note number lives outside the row, in the panel's numbering object, and has its own
 * show and confirm steps. Buttons of the emitter page are forwarded to their twins in the ordinary
 * set.
 */
#include "packages/configuracoes/ui/paginas_nfe_terceiros.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "packages/common/ui/data_aware.h"
#include "packages/configuracoes/ui/controles_conf.h"
#include "packages/configuracoes/ui/painel_emitente_nfe.h"
#include "packages/configuracoes/ui/painel_nfe.h"
#include "platform/core/dialogs.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;
namespace db = platform::db;

namespace {

QValidator* Digitos(const char* padrao, QObject* dono) {
  return new QRegularExpressionValidator(QRegularExpression(padrao), dono);
}

}  // namespace

// Qt does not support exceptions leaving a slot, so the handlers run their work through here and a
// failure becomes an alert. The steps after the throwing one are skipped.
template <typename Fn>
void PaginasNfeTerceiros::Protegido(Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    editor_.Funcoes().Alerta(e.what(), platform::kAlertaErro);
  }
}

PaginasNfeTerceiros::PaginasNfeTerceiros(EditorConfSistema& editor, PainelNfe& painel)
    : QObject(&painel),
      editor_(editor),
      painel_(painel),
      emitente_(editor.Dm()),
      arquivos_(editor.Dm(), platform::GetTempDirectory()) {
  // The panel must already have a QVBoxLayout; with another kind the cast gives null and the
  // insertions below would fail. The choice goes on top and the new set at the end.
  auto* layout = qobject_cast<QVBoxLayout*>(painel.layout());
  tipo_ = Nomeado(new pui::DbRadioGroup("CNFE_TIPO_INTEGRACAO", Q("Tipo de Integração"),
                                        {{Q("NF-e Varejon"), "0"}, {Q("NF-e Terceiros"), "1"}}, &painel),
                  "rdgTipoIntegracao");
  layout->insertWidget(0, tipo_);
  conjunto_ = Nomeado(new QTabWidget(&painel), "pgcNfeTerceiros");
  layout->addWidget(conjunto_);
  MontaGeral();
  MontaEmitente();
  // Hidden until Mostra or a click on the choice calls AplicaTipo.
  conjunto_->hide();

  // The host form rebinds every data-aware control's OnChange, so the
  // choice is followed on the buttons' own clicks (a person's, not a load's).
  for (QRadioButton* botao : tipo_->findChildren<QRadioButton*>()) {
    connect(botao, &QRadioButton::clicked, this, [this] { MudaTipo(); });
  }
}

void PaginasNfeTerceiros::MudaTipo() {
  Protegido([&] {
    db::DataSet& nfe = editor_.Dm().cdsConfNfe;
    if (!nfe.IsOpen() || nfe.RowCount() == 0) return;
    // The choice goes into the row first: Sincroniza ends by reloading the whole panel, this radio
    // group included, and would otherwise bring the old choice back.
    nfe.Set(nfe.Edit(0), "CNFE_TIPO_INTEGRACAO", tipo_->Valor());
    const bool externo = tipo_->ItemIndex() == 1;
    // What the leaving set shows is carried over before it hides.
    if (externo != externo_) Sincroniza();
    // externo_ still names the leaving set up to this call. Clicking the choice already in force
    // skips the copy but goes back to the first page.
    AplicaTipo(externo, true);
  });
}

QWidget* PaginasNfeTerceiros::MontaGeral() {
  auto* aba = Nomeado(new QWidget(conjunto_), "tabGeralTerceiros");
  conjunto_->addTab(aba, Q("&Geral"));
  auto* v = new QVBoxLayout(aba);

  auto* numeracao = new QFormLayout;
  // A plain edit with no column, because the number comes from the numbering object; loading or
  // storing the row leaves it alone.
  numero_ = Nomeado(new QLineEdit(aba), "edtGenNfeTerceiros");
  numero_->setValidator(Digitos("[0-9]{0,9}", numero_));
  numeracao->addRow(Q("Nr.° Nota"), numero_);
  auto* serie = Nomeado(new pui::DbEdit("CNFE_SERIE_NOTA", aba), "edtSerieNfeTerceiros");
  serie->setValidator(Digitos("[0-9]{0,3}", serie));
  numeracao->addRow(Q("Série"), serie);
  numeracao->addRow(Q(" &ICMS / Base Icms "),
                    Nomeado(new pui::DbCalcEdit("CNFE_ALIQ_ICMS", 2, ",0.00%", aba), "edtAliqIcmsTerceiros"));
  v->addLayout(numeracao);
  connect(numero_, &QLineEdit::editingFinished, this, [this] { ConfirmaNumero(); });

  auto* radios = new QHBoxLayout;
  radios->addWidget(Nomeado(new pui::DbRadioGroup("CNFE_AMBIENTE", Q("&Ambiente de Destino"),
                                                  {{Q("Produção"), "1"}, {Q("Homologação"), "2"}}, aba),
                            "rdgAmbienteTerceiros"));
  radios->addWidget(Nomeado(new pui::DbRadioGroup("CNFE_REGIME_TRIBUTARIO", Q("&Regime Tributário"),
                                                  {{Q("Regime Normal  "), "0"}, {Q("Simples Nacional"), "1"}},
                                                  aba),
                            "rdgRegimeTerceiros"));
  v->addLayout(radios);
  v->addWidget(Nomeado(new pui::DbCheckBox("CNFE_ENVIA_EMAIL_DESTINATARIO", Q("Envia E-mail para Destinatario"),
                                           aba),
                       "chkEnviaEmailTerceiros"));

  // The send folder is the other program's; its return folder is derived.
  const auto pastas = [&](const char* titulo, const char* envio, const char* retorno, bool producao,
                          const char* sufixo) {
    // The suffix keeps object names apart: Homo gives grpPastasHomo, edtEnvioHomo, btnPastaHomo
    // and edtRetornoHomo.
    auto* grupo = Nomeado(new QGroupBox(Q(titulo), aba), (std::string("grpPastas") + sufixo).c_str());
    auto* grade = new QGridLayout(grupo);
    auto* edtEnvio = Nomeado(new pui::DbEdit(envio, grupo), (std::string("edtEnvio") + sufixo).c_str());
    auto* botao = Nomeado(new QPushButton("...", grupo), (std::string("btnPasta") + sufixo).c_str());
    auto* edtRetorno = Nomeado(new pui::DbEdit(retorno, grupo), (std::string("edtRetorno") + sufixo).c_str());
    edtRetorno->setReadOnly(true);
    grade->addWidget(new QLabel(Q("Envio"), grupo), 0, 0);
    grade->addWidget(edtEnvio, 0, 1);
    grade->addWidget(botao, 0, 2);
    grade->addWidget(new QLabel(Q("Retorno"), grupo), 1, 0);
    grade->addWidget(edtRetorno, 1, 1);
    v->addWidget(grupo);
    // Captures by value because it is copied into the click and edit handlers, which run long
    // after this function's locals are gone.
    const auto escolhe = [this, producao](const std::string& pasta) {
      db::DataSet& nfe = editor_.Dm().cdsConfNfe;
      if (!nfe.IsOpen() || nfe.RowCount() == 0) return;
      // Stores what was typed in the other controls before the folder changes; the reload below
      // would otherwise discard it. That reload covers the panel, so both sets show the new
      // folders.
      pui::GravaControles(conjunto_, nfe, nfe.Edit(0));
      arquivos_.EscolhePastaEnvio(producao, pasta);
      pui::CarregaControles(&painel_, nfe, 0);
    };
    connect(edtEnvio, &QLineEdit::editingFinished, this, [this, edtEnvio, escolhe] {
      // editingFinished also comes when nothing was typed, and the folder must not be set again
      // then.
      if (!edtEnvio->isModified()) return;
      // Cleared before the work, so that a second editingFinished, for instance when an alert
      // takes the focus, finds nothing to do.
      edtEnvio->setModified(false);
      Protegido([&] { escolhe(edtEnvio->text().trimmed().toStdString()); });
    });
    connect(botao, &QPushButton::clicked, this, [this, edtEnvio, escolhe, producao] {
      Protegido([&] {
        platform::Prompts* p = editor_.Funcoes().Perguntas();
        // Without a prompts object there is no way to ask, and the folders stay as they are.
        if (p == nullptr) return;
        const auto escolha = p->EscolhePasta(producao ? "Diretórios de Produção" : "Diretórios de Homologação",
                                             edtEnvio->text().toStdString());
        // A cancelled picker keeps the folders; emptying the edit clears them.
        if (escolha) escolhe(*escolha);
      });
    });
  };
  pastas("&Diretórios de Homologação ", "CNFE_DIR_ENVIO_HOMO", "CNFE_DIR_RETORNO_HOMO", false, "Homo");
  pastas("&Diretórios de Produção ", "CNFE_DIR_ENVIO_PRODUCAO", "CNFE_DIR_RETORNO_PRODUCAO", true, "Producao");
  v->addWidget(Nomeado(new QLabel(Q("Obs: Para os diretórios de retorno colocar somente ate a pasta integration."),
                                  aba),
                       "lblObsRetorno"));
  v->addStretch();
  return aba;
}

QWidget* PaginasNfeTerceiros::MontaEmitente() {
  auto* aba = Nomeado(new QWidget(conjunto_), "tabEmitenteTerceiros");
  conjunto_->addTab(aba, Q("&Emitente"));
  auto* grade = new QGridLayout(aba);
  int linha = 0;
  for (const CampoEmitente& c : CamposEmitente()) {
    // The suffix gives each edit a name different from its twin's in the ordinary set, so a search
    // by object name in the panel can tell them apart.
    auto* edit = EditEmitente(c, std::string(c.nome) + "Terceiros", aba);
    grade->addWidget(new QLabel(Q(c.rotulo), aba), linha, 0);
    // Spans columns 1 to 3, which the city row below uses for code, button and name.
    grade->addWidget(edit, linha++, 1, 1, 3);
  }
  auto* codigo = Nomeado(new pui::DbEdit("CNFE_GENE_ID_CIDADE", aba), "edtCodCidadeTerceiros");
  codigo->setValidator(Digitos("[0-9]*", codigo));
  auto* busca = BotaoBusca("btnPesqCidadeTerceiros", aba);
  auto* cidade = Nomeado(new pui::DbEdit("CIDADE", aba), "edtCidadeTerceiros");
  auto* uf = Nomeado(new pui::DbEdit("UF", aba), "edtUfTerceiros");
  cidade->setReadOnly(true);
  uf->setReadOnly(true);
  grade->addWidget(new QLabel(Q("Cód. Cid&ade"), aba), linha, 0);
  grade->addWidget(codigo, linha, 1);
  grade->addWidget(busca, linha, 2);
  grade->addWidget(cidade, linha, 3);
  grade->addWidget(uf, linha++, 4);
  auto* botoes = new QHBoxLayout;
  // Each second entry is the name of the button to click in the ordinary set. With the suffix it
  // also names the new one: btnCopiarDeEmpresa becomes btnCopiarDeEmpresaTerceiros.
  const std::pair<const char*, const char*> acoes[] = {{"Buscar dados SEFAZ", "btnBuscarDadosSefaz"},
                                                       {"Copiar de empresa", "btnCopiarDeEmpresa"},
                                                       {"Copiar para empresa", "btnCopiarParaEmpresa"}};
  for (const auto& [legenda, nome] : acoes) {
    auto* botao = Nomeado(new QPushButton(Q(legenda), aba), (std::string(nome) + "Terceiros").c_str());
    botoes->addWidget(botao);
    // A plain copy, since before C++20 a lambda cannot capture a structured binding. It points to
    // a string literal, so it stays valid after acoes is gone.
    const char* alvo = nome;
    connect(botao, &QPushButton::clicked, this, [this, alvo] { Encaminha(alvo); });
  }
  grade->addLayout(botoes, linha++, 0, 1, 5);
  // linha is now one past the buttons; that empty row takes the spare height and keeps the fields
  // at the top.
  grade->setRowStretch(linha, 1);

  connect(busca, &QPushButton::clicked, this, [this] { Encaminha("btnPesqCidade"); });
  connect(codigo, &QLineEdit::editingFinished, this, [this, codigo] {
    if (!codigo->isModified()) return;
    codigo->setModified(false);
    Protegido([&] {
      db::DataSet& nfe = editor_.Dm().cdsConfNfe;
      if (!nfe.IsOpen() || nfe.RowCount() == 0) return;
      // Same order as for the folders: store the typed values, change the city, then reload, so
      // that no pending edit is lost.
      pui::GravaControles(conjunto_, nfe, nfe.Edit(0));
      const std::string texto = codigo->text().toStdString();
      // An empty code passes nullopt, meaning no city. A number too large for 64 bits makes stoll
      // throw, which Protegido shows as an alert.
      emitente_.EscolheCidade(texto.empty() ? std::nullopt : std::optional<int64_t>(std::stoll(texto)));
      pui::CarregaControles(&painel_, nfe, 0);
    });
  });
  return aba;
}

void PaginasNfeTerceiros::Encaminha(const char* botao) {
  Protegido([&] {
    db::DataSet& nfe = editor_.Dm().cdsConfNfe;
    if (!nfe.IsOpen() || nfe.RowCount() == 0) return;
    // The twin button belongs to the ordinary set, so that set must first show what was typed
    // here.
    Sincroniza();
    // click() works on a hidden button but does nothing on a disabled one; an unknown name is
    // ignored.
    if (auto* b = painel_.Paginas()->findChild<QPushButton*>(botao)) b->click();
    pui::CarregaControles(conjunto_, nfe, 0);
  });
}

void PaginasNfeTerceiros::Sincroniza() {
  db::DataSet& nfe = editor_.Dm().cdsConfNfe;
  if (!nfe.IsOpen() || nfe.RowCount() == 0) return;
  // Writes the set in use and not the other, whose controls may hold older values for the same
  // columns. The reload then brings both up to date.
  pui::GravaControles(externo_ ? static_cast<QWidget*>(conjunto_) : painel_.Paginas(), nfe, nfe.Edit(0));
  pui::CarregaControles(&painel_, nfe, 0);
}

void PaginasNfeTerceiros::AplicaTipo(bool externo, bool abaVisivel) {
  externo_ = externo;
  {
    // Opening a set shows its first page; the generators are read only
    // when the tab is in front (below), not by the page change itself.
    const QSignalBlocker paginas(painel_.Paginas());
    const QSignalBlocker subAbas(painel_.SubAbas());
    // The blockers end with this block, so later page changes made by the user emit their signals
    // again.
    painel_.Paginas()->setCurrentIndex(0);
    painel_.SubAbas()->setCurrentIndex(0);
    conjunto_->setCurrentIndex(0);
  }
  painel_.Paginas()->setVisible(!externo);
  conjunto_->setVisible(externo);
  // On a plain load the tab may not be in front, so the number is read only when the caller says
  // it is.
  if (abaVisivel) AbaMostrada();
}

void PaginasNfeTerceiros::Mostra() {
  const db::DataSet& nfe = editor_.Dm().cdsConfNfe;
  if (!nfe.IsOpen() || nfe.RowCount() == 0) return;
  // The value 1 selects the third-party set; anything else selects the ordinary one. Passing false
  // leaves the number unread until AbaMostrada is called.
  AplicaTipo(platform::db::FormatValue(nfe.Get(0, "CNFE_TIPO_INTEGRACAO")) == "1", false);
}

void PaginasNfeTerceiros::AbaMostrada() {
  if (externo_) {
    MostraNumero();
  } else {
    painel_.AbaMostrada();
  }
}

void PaginasNfeTerceiros::MostraNumero() {
  Protegido([&] {
    NumeracaoNfe& numeracao = painel_.Numeracao_();
    // The old counter of the row moves into the generator at OK, as on the NF-e sub-tab.
    numeracao.MostraAba(false);
    // Both sets have an edit for this number, so both get the same text and neither keeps a stale
    // one.
    const QString atual = QString::number(numeracao.Mostrado(Numeracao::kNfe));
    for (QLineEdit* edit : {numero_, painel_.EditGenerator(Numeracao::kNfe)}) {
      edit->setText(atual);
      edit->setModified(false);
    }
  });
}

void PaginasNfeTerceiros::ConfirmaNumero() {
  if (!numero_->isModified()) return;
  // Leaving the box and then saving would confirm twice; with the flag cleared, the second call
  // returns at once.
  numero_->setModified(false);
  bool ok = false;
  // 000123 is read as 123. An empty box leaves ok false, so nothing is confirmed and the current
  // number is put back.
  const qlonglong valor = numero_->text().toLongLong(&ok);
  Protegido([&] {
    NumeracaoNfe& numeracao = painel_.Numeracao_();
    if (ok) numeracao.Confirma(Numeracao::kNfe, valor);
    // Read back instead of repeating valor, so the edits show what the numbering object holds. If
    // Confirma throws, this is skipped and the typed text stays.
    const QString atual = QString::number(numeracao.Mostrado(Numeracao::kNfe));
    for (QLineEdit* edit : {numero_, painel_.EditGenerator(Numeracao::kNfe)}) {
      edit->setText(atual);
      edit->setModified(false);
    }
  });
}

void PaginasNfeTerceiros::Grava() {
  // Catches a number typed while the box still has the focus, before editingFinished came.
  // Sincroniza then runs outside Protegido, so its exceptions reach the caller.
  ConfirmaNumero();
  Sincroniza();
}

}  // namespace packages::configuracoes::ui
