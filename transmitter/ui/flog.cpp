/*
 * Shows one log file at a time as read-only text and deletes it on request. Botao ties each button
 * to a click handler and also keeps the file's path on the button: the handler asks dm_ for the
 * path to show, while Button1Click deletes by the kept one. The checked button of grupo_ is the
 * shared state that says which log is open, so another way of showing a log must go through a
 * button's click, as btnOmieExecClick does.
 */
#include "transmitter/ui/flog.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QScrollBar>
#include <QTextCursor>

#include "transmitter/ui/excecao_aplicacao.h"

namespace transmitter {
namespace {

// Botao writes this property and Button1Click reads it back.
constexpr const char* kPropriedadeArquivo = "arquivoLog";

}  // namespace

TFLog::TFLog(TDmZozerirorad& dm, QWidget* parent)
    : JanelaEmbutida("TFLog", QString::fromUtf8("LOG TRANSMISSÃO"), parent), dm_(dm) {
  // Must exist before the first Botao call, which adds its button to it.
  grupo_ = new QButtonGroup(this);
  grupo_->setExclusive(true);
  auto* botoes = new QHBoxLayout();
  Corpo()->addLayout(botoes);
  btnZozerirorad = Botao("btnZozerirorad", "ZOZERIRORAD", dm_.CaminhoLogZozerirorad(), &TFLog::btnZozeriroradClick);
  btnSefaz = Botao("btnSefaz", "SEFAZ", dm_.CaminhoLogNfce(), &TFLog::btnSefazClick);
  btnSaib = Botao("btnSaib", "SAIBWEB", dm_.CaminhoLogSaibWeb(), &TFLog::btnSaibClick);
  btnDashboard = Botao("btnDashboard", "DASHBOARD", dm_.CaminhoLogDashboard(), &TFLog::btnDashboardClick);
  btnNfceOmie = Botao("btnNfceOmie", "NFC-E OMIE", dm_.CaminhoLogNfceOmie(), &TFLog::btnNfceOmieClick);
  btnSincronismoOmie = Botao("btnSincronismoOmie", "SINCRON. OMIE", dm_.CaminhoLogSincronismoOmie(),
                             &TFLog::btnSincronismoOmieClick);
  for (QPushButton* b : {btnZozerirorad, btnSefaz, btnSaib, btnDashboard, btnNfceOmie, btnSincronismoOmie}) {
    botoes->addWidget(b);
  }
  lblOmie = new QLabel("Omie", this);
  lblOmie->setObjectName("lblOmie");
  cmbOmieLog = new QComboBox(this);
  cmbOmieLog->setObjectName("cmbOmieLog");
  // btnOmieExecClick compares these exact texts, so a caption changed here must be changed there
  // too.
  cmbOmieLog->addItems({"NFC-E OMIE", "PEDIDOS OMIE", "SINCRONISMO OMIE"});
  cmbOmieLog->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  btnOmieExec = new QPushButton("<->", this);
  btnOmieExec->setObjectName("btnOmieExec");
  botoes->addStretch(1);
  botoes->addWidget(lblOmie);
  botoes->addWidget(cmbOmieLog);
  botoes->addWidget(btnOmieExec);

  memLog = new QPlainTextEdit(this);
  memLog->setObjectName("memLog");
  memLog->setReadOnly(true);
  Corpo()->addWidget(memLog, 1);
  Button1 = new QPushButton("Limpar", this);
  Button1->setObjectName("Button1");
  Corpo()->addWidget(Button1, 0, Qt::AlignRight);

  QObject::connect(btnOmieExec, &QPushButton::clicked, this, [this] { Protegido(dm_, [this] { btnOmieExecClick(); }); });
  QObject::connect(Button1, &QPushButton::clicked, this, [this] { Protegido(dm_, [this] { Button1Click(); }); });
}

// The path is fixed on the button at construction. The inner lambda may capture by reference
// because Protegido runs it before returning.
QPushButton* TFLog::Botao(const char* nome, const char* texto, const std::filesystem::path& arquivo,
                          void (TFLog::*click)()) {
  auto* botao = new QPushButton(texto, this);
  botao->setObjectName(nome);
  botao->setCheckable(true);
  botao->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  botao->setProperty(kPropriedadeArquivo, QString::fromStdString(arquivo.string()));
  // In an exclusive group a click on the pressed button does not release it, so after the first
  // press one button stays checked.
  grupo_->addButton(botao);
  QObject::connect(botao, &QPushButton::clicked, this, [this, click] { Protegido(dm_, [&] { (this->*click)(); }); });
  return botao;
}

void TFLog::btnZozeriroradClick() { MostrarLog(dm_.CaminhoLogZozerirorad()); }
void TFLog::btnSefazClick() { MostrarLog(dm_.CaminhoLogNfce()); }
void TFLog::btnSaibClick() { MostrarLog(dm_.CaminhoLogSaibWeb()); }
void TFLog::btnDashboardClick() { MostrarLog(dm_.CaminhoLogDashboard()); }
void TFLog::btnNfceOmieClick() { MostrarLog(dm_.CaminhoLogNfceOmie()); }
void TFLog::btnSincronismoOmieClick() { MostrarLog(dm_.CaminhoLogSincronismoOmie()); }

void TFLog::FormShow() {
  Protegido(dm_, [this] {
    const bool omie = dm_.OmieAtivo();
    // The list type is spelled out because the three pointers have different classes and no common
    // type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{lblOmie, cmbOmieLog, btnOmieExec}) w->setVisible(omie);
    // These two stay hidden even with Omie active. They still carry the checked state and the path
    // for the selector, which presses them in code.
    btnNfceOmie->setVisible(false);
    btnSincronismoOmie->setVisible(false);
    btnSaib->setVisible(dm_.SaibWebAtivo());
    btnDashboard->setVisible(dm_.DashboardAtivo());
  });
}

void TFLog::MostrarLog(const std::filesystem::path& arquivo) {
  // Cleared before the test, so a missing file leaves an empty memo and not the log shown before.
  memLog->clear();
  if (std::filesystem::exists(arquivo)) {
    // The logs are never cut, and a whole year of one would hold the window
    // for seconds: the memo takes the newest lines, and says so.
    uintmax_t tamanho = 0;
    QString texto = QString::fromStdString(TDmZozerirorad::LerFimArquivoTexto(arquivo, kMaiorTrechoLog, tamanho));
    // tamanho is the size of the whole file, not of the part read. A file of 5,242,880 bytes
    // passes the limit of 2,097,152 and is announced as "5,0 MB"; one of exactly the limit gets no
    // heading.
    if (tamanho > kMaiorTrechoLog) {
      // The path is filled in last, so a percent sign and digit inside it cannot be taken for a
      // place marker.
      texto.prepend(QString::fromUtf8("(Início omitido: o arquivo tem %1 MB e aqui estão as suas últimas linhas. "
                                      "O arquivo completo é %2)\n")
                        .arg(QLocale(QLocale::Portuguese, QLocale::Brazil)
                                 .toString(static_cast<double>(tamanho) / (1024.0 * 1024.0), 'f', 1))
                        .arg(QString::fromStdString(arquivo.string())));
    }
    memLog->setPlainText(texto);
    // The newest lines are what the user opened the log for: show its end.
    memLog->moveCursor(QTextCursor::End);
    memLog->ensureCursorVisible();
    // The cursor's line in view can still leave the last pixels below it
    // (a window whose height changed with the banner): the bar goes to its end.
    memLog->verticalScrollBar()->setValue(memLog->verticalScrollBar()->maximum());
  }
}

// Two of the three choices lead to btnNfceOmie and so show the same log. click() works on a hidden
// button as long as it is enabled, and a text without a match does nothing.
void TFLog::btnOmieExecClick() {
  const QString escolha = cmbOmieLog->currentText();
  QPushButton* botao = nullptr;
  if (escolha == "NFC-E OMIE" || escolha == "PEDIDOS OMIE") botao = btnNfceOmie;
  if (escolha == "SINCRONISMO OMIE") botao = btnSincronismoOmie;
  if (botao == nullptr) return;
  // Pressing it through the group makes "Limpar" act on the log shown.
  botao->click();
}

void TFLog::Button1Click() {
  // At most one button is checked, so the search ends at the first. With none pressed no file is
  // touched and the memo is just cleared.
  for (QPushButton* botao :
       {btnZozerirorad, btnNfceOmie, btnSefaz, btnSincronismoOmie, btnSaib, btnDashboard}) {
    if (!botao->isChecked()) continue;
    TDmZozerirorad::ApagarArquivo(botao->property(kPropriedadeArquivo).toString().toStdString());
    break;
  }
  // The button stays pressed after this; clicking it again shows what has been written since.
  memLog->clear();
}

}  // namespace transmitter
