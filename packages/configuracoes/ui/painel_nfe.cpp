/*
 * Builds the NF-e tab as two nested tab widgets and moves values between its controls, the
 * CONF_NFE row and the number generators. Controls bound to a column are loaded by Mostra() and
 * written back by Grava(), while library choices go into the row as soon as they change. Generator
 * edits go through numeracao_: MostraSubAba() fills them when a page comes forward and Confirma()
 * stores a typed number. Two flags keep showing apart from editing: carregando_ for the library
 * controls, and each edit's modified flag for the numbers.
 */
#include "packages/configuracoes/ui/painel_nfe.h"
#include "packages/configuracoes/ui/controles_conf.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "packages/common/ui/data_aware.h"
#include "packages/configuracoes/bibliotecas_nfe.h"
#include "platform/core/dialogs.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;
namespace db = platform::db;

// Gives nullptr when no page has that name, and also when its layout is not a QVBoxLayout. The
// callers in the panel use the result unchecked, so their names must match those given in the
// constructor.
QVBoxLayout* PaginaNfe(const QWidget* raiz, const char* nome) {
  auto* pagina = raiz->findChild<QWidget*>(nome);
  return pagina == nullptr ? nullptr : qobject_cast<QVBoxLayout*>(pagina->layout());
}

PainelNfe::PainelNfe(EditorConfSistema& editor, QWidget* parent)
    : QWidget(parent), editor_(editor), numeracao_(editor.Numeros()) {
  setObjectName("PainelNfe");
  auto* layout = new QVBoxLayout(this);
  paginas_ = new QTabWidget(this);
  paginas_->setObjectName("pgcNfe");
  layout->addWidget(paginas_);
  // Creating the layout with the page as parent installs it on the page, which is what PaginaNfe()
  // and Arremata() later look for.
  const auto nova = [](QTabWidget* abas, const char* titulo, const char* nome) {
    auto* pagina = new QWidget(abas);
    pagina->setObjectName(nome);
    new QVBoxLayout(pagina);
    abas->addTab(pagina, Q(titulo));
    return pagina;
  };
  QWidget* geral = nova(paginas_, "&Geral", "tabGeralNfe");
  for (const auto& [titulo, nome] : {std::pair{"&Emitente", "tabEmitente"}, std::pair{"&WebService", "tabWebService"},
                                     std::pair{"E&mail", "tabEmailNfe"}}) {
    nova(paginas_, titulo, nome);
  }
  subAbas_ = new QTabWidget(geral);
  subAbas_->setObjectName("pgcNumeracao");
  geral->layout()->addWidget(subAbas_);
  for (const auto& [titulo, nome] : {std::pair{"NF-e", "tabNfe"}, std::pair{"NFC-e", "tabNfce"},
                                     std::pair{"Sat / CFe", "tabSat"}, std::pair{"Autorização download", "tabAutorizacao"},
                                     std::pair{"Responsável técnico", "tabRespTecnico"}}) {
    nova(subAbas_, titulo, nome);
  }

  // `coluna` decides the kind of edit. `n` matters only where it is nullptr; in the rows bound to
  // a column it has no effect.
  struct Campo {
    const char* legenda;
    const char* nome;
    const char* coluna;  // bound to CONF_NFE; nullptr: a generator edit
    Numeracao n;
  };
  const auto pagina = [&](const char* nome, std::initializer_list<Campo> campos) {
    QVBoxLayout* v = PaginaNfe(subAbas_, nome);
    QWidget* aba = v->parentWidget();
    auto* grade = new QGridLayout;
    v->addLayout(grade);
    int linha = 0;
    for (const Campo& c : campos) {
      QLineEdit* edit = c.coluna != nullptr ? new pui::DbEdit(c.coluna, aba) : new QLineEdit(aba);
      edit->setObjectName(c.nome);
      // Accepts up to nine digits, so 999999999 is the largest number that can be typed; an empty
      // edit passes as well.
      edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), edit));
      auto* rotulo = new QLabel(Q(c.legenda), aba);
      rotulo->setBuddy(edit);
      grade->addWidget(rotulo, linha, 0);
      grade->addWidget(edit, linha, 1);
      ++linha;
      if (c.coluna == nullptr) {
        // One edit per Numeracao: a second generator edit with the same key would take the place
        // of the first in the map and no longer be refreshed.
        edits_[c.n] = edit;
        // The slot outlives the list that `c` refers to, so it captures a copy of the key.
        const Numeracao n = c.n;
        connect(edit, &QLineEdit::editingFinished, this, [this, n] { Confirma(n); });
      }
    }
    grade->setColumnStretch(1, 1);
  };
  pagina("tabNfe",
         {{"Série", "edtSerieNfe", "CNFE_SERIE_NOTA", Numeracao::kNfe},
          {"S.Scan", "edtSerieScan", "CNFE_SERIE_SCAN", Numeracao::kNfe},
          {"Nr.° Nota", "edtGenNfe", nullptr, Numeracao::kNfe},
          {"Lote", "edtGenNfeLote", nullptr, Numeracao::kNfeLote}});
  pagina("tabNfce",
         {{"Série", "edtSerieNfce", "CNFE_NFCE_SERIE_NOTA", Numeracao::kNfce},
          {"S.Scan", "edtSerieScanNfce", "CNFE_NFCE_SERIE_SCAN", Numeracao::kNfce},
          {"Nr.° Nota", "edtGenNfce", nullptr, Numeracao::kNfce},
          {"Lote", "edtGenNfceLote", nullptr, Numeracao::kNfceLote}});
  pagina("tabSat", {{"Nr.° Nota", "edtGenCfe", nullptr, Numeracao::kCfe}});
  MontaBibliotecas();
  // Connected last, because adding the first page to a tab widget already emits currentChanged and
  // would read the generators during construction.
  connect(subAbas_, &QTabWidget::currentChanged, this, [this] { MostraSubAba(SubAbaVisivel()); });
  connect(paginas_, &QTabWidget::currentChanged, this, [this] { MostraSubAba(SubAbaVisivel()); });
}

// Gives -1 while another main page covers the sub-tabs. MostraSubAba() then finds no widget at -1
// and leaves the series shown as it is.
int PainelNfe::SubAbaVisivel() const {
  return paginas_->currentWidget() == subAbas_->parentWidget() ? subAbas_->currentIndex() : -1;
}

// Pushes each page's content to the top. It belongs after everything has been added to the pages,
// since later widgets would land below the stretch.
void PainelNfe::Arremata() {
  for (QTabWidget* abas : {paginas_, subAbas_}) {
    for (int i = 0; i < abas->count(); ++i) {
      if (auto* v = qobject_cast<QVBoxLayout*>(abas->widget(i)->layout())) v->addStretch();
    }
  }
}

void PainelNfe::MontaBibliotecas() {
  QVBoxLayout* pagina = PaginaNfe(paginas_, "tabWebService");
  auto* aba = Nomeado(new QGroupBox(Q("Bibliotecas"), pagina->parentWidget()), "grpBibliotecas");
  pagina->addWidget(aba);
  auto* grade = new QGridLayout(aba);
  const std::pair<const char*, const std::vector<std::string>*> combos[] = {
      {"SSLLib", &NomesSslLib()},         {"CryptLib", &NomesCryptLib()}, {"HttpLib", &NomesHttpLib()},
      {"XMLSignLib", &NomesXmlSignLib()}, {"SSLType", &NomesSslType()}};
  int linha = 0;
  for (const auto& [nome, itens] : combos) {
    auto* combo = new QComboBox(aba);
    combo->setObjectName(nome);
    for (const std::string& item : *itens) combo->addItem(QString::fromStdString(item));
    grade->addWidget(new QLabel(Q(nome), aba), linha, 0);
    grade->addWidget(combo, linha, 1);
    ++linha;
    combos_[nome] = combo;
    const std::string coluna = ColunaDoCombo(nome);
    // Fires for changes made by code too; carregando_ keeps MostraBibliotecas() from writing back
    // what it is just showing. A negative index means that no entry is selected.
    connect(combo, &QComboBox::currentIndexChanged, this, [this, coluna](int indice) {
      if (carregando_ || indice < 0) return;
      db::DataSet& nfe = editor_.Dm().cdsConfNfe;
      if (nfe.IsOpen() && nfe.RowCount() > 0) nfe.Set(nfe.Edit(0), coluna, indice);
    });
  }
  tipoSsl_ = new QGroupBox(Q("Tipo biblioteca SSL"), aba);
  tipoSsl_->setObjectName("rdgTipoSSL");
  auto* radios = new QHBoxLayout(tipoSsl_);
  for (const auto& [texto, padrao] : {std::pair{"Wincrypt", PadraoSsl::kWinCrypt}, std::pair{"Capicom", PadraoSsl::kCapicom}}) {
    auto* botao = new QRadioButton(Q(texto), tipoSsl_);
    botao->setObjectName(QString("rdg") + texto);
    radios->addWidget(botao);
    // A plain copy, because C++17 does not let a lambda capture a structured binding.
    const PadraoSsl p = padrao;
    connect(botao, &QRadioButton::toggled, this, [this, p](bool marcado) {
      // Switching emits toggled for both buttons, one going off and one coming on; only the one
      // coming on writes.
      if (!marcado || carregando_) return;
      db::DataSet& nfe = editor_.Dm().cdsConfNfe;
      if (!nfe.IsOpen() || nfe.RowCount() == 0) return;
      SetPadraoNfe(nfe, p);
      // The choice is written to the row, not to the combos, so they are read again from there.
      MostraBibliotecas();
    });
  }
  grade->addWidget(tipoSsl_, linha++, 0, 1, 2);
  auto* regedit = new pui::DbCheckBox("CNFE_REGEDIT", Q("Atualizar Reg."), aba);
  regedit->setObjectName("chkRegedit");
  regedit->setToolTip(Q("Força atualização parametros nas opções da internet"));
  grade->addWidget(regedit, linha++, 0, 1, 2);
}

// Any name not listed falls through to the SSL type column, so a new combo needs its own line here
// or it would share that column.
std::string PainelNfe::ColunaDoCombo(const std::string& nome) {
  if (nome == "SSLLib") return "CNFE_SSL_LIB";
  if (nome == "CryptLib") return "CNFE_CRYPT_LIB";
  if (nome == "HttpLib") return "CNFE_HTTP_LIB";
  if (nome == "XMLSignLib") return "CNFE_XML_SIGN_LIB";
  return "CNFE_SSL_TYPE";
}

void PainelNfe::MostraBibliotecas() {
  db::DataSet& nfe = editor_.Dm().cdsConfNfe;
  if (!nfe.IsOpen() || nfe.RowCount() == 0) return;
  carregando_ = true;
  for (const auto& [nome, combo] : combos_) {
    const db::Value& v = nfe.Get(0, ColunaDoCombo(nome));
    const int indice = v.IsNull() ? 0 : std::stoi(db::FormatValue(v));
    // NULL shows the first entry, and so does a number outside the list: with three entries, a
    // stored 7 gives index 0. The row keeps its 7, since nothing is written while loading.
    combo->setCurrentIndex(indice >= 0 && indice < combo->count() ? indice : 0);
    // Only the product's own support changes the back ends; the SSL type is open to all.
    if (nome != "SSLType") combo->setEnabled(editor_.Funcoes().Usr_LOGIN() == "DORAZID");
  }
  const db::Value& ssl = nfe.Get(0, "CNFE_SSL_LIB");
  const std::optional<PadraoSsl> padrao = PadraoDaBiblioteca(ssl.IsNull() ? 0 : std::stoll(db::FormatValue(ssl)));
  for (QRadioButton* b : tipoSsl_->findChildren<QRadioButton*>()) {
    // Qt does not let the checked button of an exclusive group be unchecked directly, so
    // exclusivity is lifted for a moment. Without that, a library that fits neither choice could
    // not leave both off.
    b->setAutoExclusive(false);
    // With kCapicom, rdgCapicom compares true with true and is checked, while rdgWincrypt compares
    // true with false and is not. Without a matching standard, both stay off.
    b->setChecked(padrao && ((*padrao == PadraoSsl::kCapicom) == (b->objectName() == "rdgCapicom")));
    b->setAutoExclusive(true);
  }
  carregando_ = false;
}

void PainelNfe::Mostra() {
  db::DataSet& nfe = editor_.Dm().cdsConfNfe;
  if (nfe.IsOpen() && nfe.RowCount() > 0) pui::CarregaControles(this, nfe, 0);
  MostraBibliotecas();
  // The generators are read only when the tab comes forward: opening the
  // editor for another tab reads none.
}

void PainelNfe::AbaMostrada() { MostraSubAba(SubAbaVisivel()); }

// Typed generator numbers go first; when one is declined the method returns false before any
// control reaches the row. It changes the data set only, so storing it is left to the caller.
bool PainelNfe::Grava() {
  for (const auto& [n, edit] : edits_) {
    if (edit->isModified() && !Confirma(n)) return false;
  }
  db::DataSet& nfe = editor_.Dm().cdsConfNfe;
  if (nfe.IsOpen() && nfe.RowCount() > 0) {
    nfe.Edit(0);
    pui::GravaControles(this, nfe, 0);
  }
  return true;
}

void PainelNfe::MostraSubAba(int indice) {
  // The slots of both tab widgets end here. An exception must not travel through Qt's event
  // handling, so it is shown as an alert instead.
  try {
    const QString nome = subAbas_->widget(indice) ? subAbas_->widget(indice)->objectName() : QString();
    // Only these two pages choose between the NF-e and NFC-e numbering; the others keep the last
    // choice, and the numbers are refreshed either way.
    if (nome == "tabNfe" || nome == "tabNfce") numeracao_.MostraAba(nome == "tabNfce");
    MostraValores();
  } catch (const std::exception& e) {
    editor_.Funcoes().Alerta(e.what(), platform::kAlertaErro);
  }
}

void PainelNfe::MostraValores() {
  for (const auto& [n, edit] : edits_) {
    edit->setText(QString::number(numeracao_.Mostrado(n)));
    // A number put there by code must not count as typed, since Confirma() and Grava() act on
    // modified edits only.
    edit->setModified(false);
  }
}

bool PainelNfe::Confirma(Numeracao n) {
  QLineEdit* edit = edits_.at(n);
  if (!edit->isModified()) return true;
  // Cleared before anything else, because an alert takes the focus away and can make
  // editingFinished fire again; the second call then returns at once.
  edit->setModified(false);
  bool ok = false;
  // An empty edit does not convert, so `ok` stays false, nothing is stored and the edit goes back
  // to the current number.
  const qlonglong valor = edit->text().toLongLong(&ok);
  bool gravado = true;
  try {
    if (ok) gravado = numeracao_.Confirma(n, valor);
    // Shows what the numbering now holds, which after a declined number need not be what was
    // typed.
    edit->setText(QString::number(numeracao_.Mostrado(n)));
  } catch (const std::exception& e) {
    editor_.Funcoes().Alerta(e.what(), platform::kAlertaErro);
  }
  return gravado;
}

}  // namespace packages::configuracoes::ui
