/*
 * Builds the three pages of payment settings and moves their values between the controls and the
 * editor. The PIX controls are made from the CamposPix() list and kept in pix_ by name; Carrega
 * and Grava walk the same list to find them again. The two trees show the editor's lists: a button
 * changes the editor first, then MontaArvores rebuilds both. Carrega does not fill the trees, so
 * MontaArvores has to be called for them. Carrega must come before Grava, which would otherwise
 * store the controls' initial state.
 */
#include "packages/configuracoes/ui/aba_formas_pagto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <map>

#include "packages/common/ui/colunas_grade.h"
#include "packages/common/ui/data_aware.h"
#include "packages/configuracoes/ui/controles_conf.h"
#include "packages/configuracoes/ui/figura_bandeira.h"
#include "platform/ui/data_set_model.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;
namespace db = platform::db;

namespace {

// The days grid takes digits, backspace and Enter in the days column only,
// and never deletes a row.
class FiltroDias : public QObject {
 public:
  // The grid is the parent and so owns the filter, which lives as long as the grid does.
  FiltroDias(QTableView* grade, int colunaDias) : QObject(grade), grade_(grade), coluna_(colunaDias) {}
  void SetColuna(int coluna) { coluna_ = coluna; }

 protected:
  // Returning true swallows the key. Delete is stopped first, in whatever column; arrows and Tab
  // then pass everywhere. With the days in column 4, a "5" passes there but is swallowed in column
  // 1, and a letter is swallowed in both.
  bool eventFilter(QObject*, QEvent* evento) override {
    if (evento->type() != QEvent::KeyPress) return false;
    auto* tecla = static_cast<QKeyEvent*>(evento);
    const int k = tecla->key();
    if (k == Qt::Key_Delete) return true;
    const bool navegacao = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right ||
                           k == Qt::Key_Tab || k == Qt::Key_Backtab;
    if (navegacao) return false;
    const bool permitida = (k >= Qt::Key_0 && k <= Qt::Key_9) || k == Qt::Key_Backspace || k == Qt::Key_Return ||
                           k == Qt::Key_Enter;
    return !(permitida && grade_->currentIndex().column() == coluna_);
  }

 private:
  QTableView* grade_;
  int coluna_;
};

// The days cell is typed in an editor of its own, past the grid's key
// filter: it takes digits only as well.
class EditorDias : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* dono, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* edit = new QLineEdit(dono);
    // The pattern has to match the whole text. The star also accepts empty text, so the days can
    // be cleared.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    return edit;
  }
};

// The other columns of the days grid open no editor: a click or double
// click on a form's name must not rename a form every company shares.
class SemEdicao : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // A null editor is how a delegate tells the view that the cell cannot be edited.
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

// The space bar on a payment tree presses the button that moves its
// selection to the other tree.
class FiltroEspaco : public QObject {
 public:
  FiltroEspaco(QObject* dono, QPushButton* botao) : QObject(dono), botao_(botao) {}

 protected:
  // The space is consumed after the click, so the tree does not also act on it and change its
  // selection. Other events go on as usual.
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Space) {
      botao_->click();
      return true;
    }
    return QObject::eventFilter(objeto, evento);
  }

 private:
  QPushButton* botao_;
};

// Gives the items of a control that is a combo box, or null for one that is not; MontaPix relies
// on that null to try the other kinds of control. The "rg" test is a prefix match and comes after
// the exact names. The caller keeps a pointer, so the lists have to outlive the call, hence the
// static one here.
const std::vector<std::string>* ItensDoCombo(const std::string& nome) {
  static const std::vector<std::string> certificados = {"PFX", "Chave Privada e Certificado"};
  if (nome == "cbxPSPAtual") return &PaginasPsp();
  if (nome == "cbxRecebedorUF") return &UFsPix();
  if (nome == "cbxAmbiente") return &AmbientesPix();
  if (nome == "cbxNivelLog") return &NiveisLogPix();
  if (nome == "cbBBVersaoAPI") return &VersoesApiBB();
  if (nome == "cbPIXPDVVersaoAPI") return &VersoesApiPixPDV();
  if (nome == "cbMercadoPagoTipoChave") return &TiposChavePix();
  if (nome.rfind("rg", 0) == 0) return &certificados;
  return nullptr;
}

// The PSP page a section's keys go on; -1 for the receiver page.
int PaginaDaSecao(const std::string& secao) {
  // The position here is the index of the page built from PaginasPsp(), so both lists must keep
  // the same order. "Inter" is at 10, a number MontaPix also uses directly. A section left out of
  // this list falls to the receiver page.
  static const char* const kSecoes[] = {"Shipay", "BancoBrasil", "Itau",   "Santander",   "Sicredi",  "Sicoob",
                                        "PagSeguro", "GerenciaNet", "Bradesco", "PixPDV", "Inter",     "Ailos",
                                        "Matera", "Cielo",  "MercadoPago", "Gate2All", "Banrisul", "C6Bank",
                                        "AppLess"};
  for (int i = 0; i < static_cast<int>(std::size(kSecoes)); ++i) {
    if (secao == kSecoes[i]) return i;
  }
  return -1;
}

// What a setting is called on the screen: the stored key spelled for people.
QString Rotulo(const std::string& secao, const std::string& chave) {
  static const std::map<std::string, const char*> kRecebedor = {
      {"Nome", "Nome"},       {"CEP", "CEP"},           {"Cidade", "Cidade"},   {"UF", "UF"},
      {"PSP", "PSP Atual"},   {"Ambiente", "Ambiente"}, {"TimeOut", "Timeout"}, {"Expiracao", "Expiração"},
      {"Host", "Host"},       {"Porta", "Porta"},       {"User", "Usuário"},    {"Pass", "Senha"},
      {"Arquivo", "Arquivo"}, {"Nivel", "Nível"}};
  // Lookup is case-sensitive, hence both "ChavePIX" and "ChavePix". MontaPix adds a key-kind combo
  // only beside the first spelling.
  static const std::map<std::string, const char*> kPsp = {
      {"ChavePIX", "Chave PIX"},
      {"ChavePix", "Chave PIX"},
      {"ClientID", "Client ID"},
      {"ClientId", "Client ID"},
      {"ClientSecret", "Client Secret"},
      {"SecretKey", "Secret Key"},
      {"AccessKey", "Access Key"},
      {"DeveloperApplicationKey", "Developer Application Key"},
      {"ArqChavePrivada", "Arquivo Chave Privada"},
      {"ArqCertificado", "Arquivo Certificado"},
      {"ArqPFX", "Arquivo PFX"},
      {"SenhaPFX", "Senha PFX"},
      {"VersaoAPI", "Versão API"},
      {"TipoCertificado", "Tipo Certificado"},
      {"ConsumerKey", "Consumer Key"},
      {"ConsumerSecret", "Consumer Secret"},
      {"ArqCertificadoPFX", "Arquivo Certificado PFX"},
      {"SenhaCertificadoPFX", "Senha Certificado PFX"},
      {"CertificadoCSR", "Arquivo Certificado CSR"},
      {"TokenSandbox", "Token Sandbox"},
      {"ArqCertificadoRoot", "Arquivo Certificado Root"},
      {"AccountID", "Account ID"},
      {"MediatorFee", "Mediator Fee"},
      {"AccessToken", "Access Token"},
      {"TipoChave", "Tipo Chave"},
      {"AuthenticationApi", "Authentication API"},
      {"AuthenticationKey", "Authentication Key"}};
  // The section picks the table, then the key picks the text. A key without an entry is shown just
  // as it is stored, so a new field works before it gets a label.
  const auto& tabela = PaginaDaSecao(secao) < 0 ? kRecebedor : kPsp;
  const auto it = tabela.find(chave);
  return QString::fromUtf8(it == tabela.end() ? chave.c_str() : it->second);
}

// The groups of the receiver page, by section.
QString TituloSecao(const std::string& secao) {
  if (secao == "Autenticar") return Q("Autenticação");
  if (secao == "Cobranca") return Q("Cobrança");
  return QString::fromStdString(secao);
}

// The inverse of Mostra below; the two must agree on each format. A kIndice combo is stored as its
// position counted from 0, other combos as their text. With nothing chosen the first kind gives
// "-1", which Mostra turns back into no choice. A null or unknown widget gives empty text.
std::string ValorDe(QWidget* w, const CampoPix& c) {
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    return c.tipo == TipoCampoPix::kIndice ? std::to_string(combo->currentIndex()) : combo->currentText().toStdString();
  }
  if (auto* spin = qobject_cast<QSpinBox*>(w)) return std::to_string(spin->value());
  if (auto* caixa = qobject_cast<QCheckBox*>(w)) return caixa->isChecked() ? "1" : "0";
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().toStdString();
  return {};
}

void Mostra(QWidget* w, const CampoPix& c, const std::string& valor) {
  int numero = 0;
  // Empty, non-numeric or too large text counts as 0 instead of stopping the load. For a kIndice
  // combo that means the first item, not an empty choice. Leading digits are enough for stoi:
  // "12x" reads as 12.
  try {
    numero = valor.empty() ? 0 : std::stoi(valor);
  } catch (const std::exception&) {
    numero = 0;
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (c.tipo == TipoCampoPix::kIndice) {
      // A number outside the list chooses no item.
      combo->setCurrentIndex(numero >= 0 && numero < combo->count() ? numero : -1);
    } else {
      // findText gives -1 for a text that is not in the list, which leaves the combo with no item
      // chosen.
      combo->setCurrentIndex(combo->findText(QString::fromStdString(valor)));
    }
  } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
    spin->setValue(numero);
  } else if (auto* caixa = qobject_cast<QCheckBox*>(w)) {
    // Exactly "1" checks the box; other texts, "true" among them, leave it unchecked.
    caixa->setChecked(valor == "1");
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(QString::fromStdString(valor));
  }
}

}  // namespace

AbaFormasPagto::AbaFormasPagto(EditorConfSistema& editor, TelaConf& tela, QWidget* parent)
    : QWidget(parent), editor_(editor), tela_(tela) {
  auto* layout = new QVBoxLayout(this);
  auto* page = Nomeado(new QTabWidget(this), "pageFormasPagto");
  layout->addWidget(page);
  auto* formas = Nomeado(new QWidget(page), "tabFormasPgto");
  auto* recebedor = Nomeado(new QWidget(page), "tabPixRecebedor");
  auto* psps = Nomeado(new QWidget(page), "tabPixPsps");
  page->addTab(formas, Q("Formas Pgto"));
  page->addTab(recebedor, Q("PIX - Recebedor"));
  page->addTab(psps, Q("PIX - PSP's"));

  auto* lf = new QVBoxLayout(formas);
  auto* pdv = new QGroupBox(Q("&PDV"), formas);
  auto* lp = new QGridLayout(pdv);
  treeDisp_ = Nomeado(new QTreeWidget(pdv), "treeDisp");
  treeAtrib_ = Nomeado(new QTreeWidget(pdv), "treeAtrib");
  treeDisp_->setHeaderLabel(Q("Pagamentos Disponíveis"));
  treeAtrib_->setHeaderLabel(Q("Pagametos Atribuídos"));
  for (auto* arvore : {treeDisp_, treeAtrib_}) arvore->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* adiciona = Nomeado(new QPushButton(">>", pdv), "btnAdiciona");
  auto* retira = Nomeado(new QPushButton("<<", pdv), "btnRetirar");
  auto* meio = new QVBoxLayout;
  meio->addWidget(adiciona);
  meio->addWidget(retira);
  lp->addWidget(treeDisp_, 0, 0);
  lp->addLayout(meio, 0, 1);
  lp->addWidget(treeAtrib_, 0, 2);
  lf->addWidget(pdv);
  // The form's id travels in the item's UserRole data, put there by MontaArvores, so the
  // description serves for display alone.
  const auto selecionadas = [](QTreeWidget* arvore) {
    std::vector<int64_t> ids;
    for (QTreeWidgetItem* item : arvore->selectedItems()) ids.push_back(item->data(0, Qt::UserRole).toLongLong());
    return ids;
  };
  connect(adiciona, &QPushButton::clicked, this, [this, selecionadas] {
    Protegido(editor_, [&] {
      // The ids are read before MontaArvores, which clears the trees and their selection with
      // them.
      const auto ids = selecionadas(treeDisp_);
      if (ids.empty()) return;
      editor_.AdicionaFormas(ids);
      MontaArvores();
    });
  });
  connect(retira, &QPushButton::clicked, this, [this, selecionadas] {
    Protegido(editor_, [&] {
      // The screen is written to the editor before CSIS_EMPR_ID is looked at, so the test below
      // comes after that step.
      tela_.GravaTela();
      const auto ids = selecionadas(treeAtrib_);
      // Without a company RetiraFormas is called even with nothing selected, so that the editor
      // can refuse and set the focus used below. With a company and no selection the call is
      // skipped and the trees are merely rebuilt.
      if (editor_.Campo("CSIS_EMPR_ID").IsNull() || !ids.empty()) editor_.RetiraFormas(ids);
      if (editor_.Campo("CSIS_EMPR_ID").IsNull()) {
        // Refused without a company: the editor points at the company code.
        tela_.IrPara(editor_.UltimoFoco());
        return;
      }
      MontaArvores();
    });
  });
  // A double click presses the same button as the mouse or the space bar would, so the checks in
  // the button's handler hold for all three ways.
  connect(treeDisp_, &QTreeWidget::itemDoubleClicked, adiciona, &QPushButton::click);
  connect(treeAtrib_, &QTreeWidget::itemDoubleClicked, retira, &QPushButton::click);
  treeDisp_->installEventFilter(new FiltroEspaco(treeDisp_, adiciona));
  treeAtrib_->installEventFilter(new FiltroEspaco(treeAtrib_, retira));

  grpBandeiras_ = new QGroupBox(Q("&Bandeiras"), formas);
  auto* lb = new QGridLayout(grpBandeiras_);
  // These captions follow the order of Bandeiras(), and there must be one for each of its columns,
  // as the loop runs to that list's size.
  const char* nomes[] = {"Visa", "Master", "American", "Diners", "Hipercard", "Aura", "Sodexo", "VR"};
  for (size_t i = 0; i < EditorConfSistema::Bandeiras().size(); ++i) {
    const std::string& coluna = EditorConfSistema::Bandeiras()[i];
    auto* caixa = new pui::DbCheckBox(coluna, Q(nomes[i]), grpBandeiras_);
    caixa->setObjectName(("chk" + coluna).c_str());
    auto* figura = NovaFiguraBandeira(Q(nomes[i]), static_cast<int>(i), caixa, grpBandeiras_);
    figura->setObjectName(("img" + coluna).c_str());
    // Four brands to a row, each taking two grid columns, figure then check box. Index 5, "Aura",
    // goes to row 5 / 4 = 1, with its figure in column 2 * (5 % 4) = 2 and its box in column 3.
    const int linha = static_cast<int>(i / 4);
    const int coluna2 = 2 * static_cast<int>(i % 4);
    lb->addWidget(figura, linha, coluna2);
    lb->addWidget(caixa, linha, coluna2 + 1);
  }
  lf->addWidget(grpBandeiras_);

  auto* dias = new QGroupBox(Q("Dias recebimento X forma de pagamento"), formas);
  auto* ld = new QVBoxLayout(dias);
  db::DataSet& dsDias = editor_.Dm().cdsFormasPgtoDias;
  auto* modelo = new platform::ui::DataSetModel(dsDias, this);
  modelo->SetTitulo("GENE_DESCR", Q("Forma de Pagamento"));
  modelo->SetTitulo("GENE_NUMBER1", Q("Dia(s) lançamento receita"));
  // The days are company 0's rows, shared by every company, and the grid is
  // editable from any company's settings (as the payment-forms tab has it),
  // not only from company 0's.
  auto* grade = Nomeado(new QTableView(dias), "gridFormasPgtoDias");
  grade->setModel(modelo);
  const int colunaDias = 4;  // GENE_NUMBER1 in the days query (the set is not open yet)
  grade->installEventFilter(new FiltroDias(grade, colunaDias));
  // The delegate set for the days column takes precedence over the general one, so that column
  // alone opens an editor. The view does not own its delegates; the parent passed here does.
  grade->setItemDelegate(new SemEdicao(grade));
  grade->setItemDelegateForColumn(colunaDias, new EditorDias(grade));
  ld->addWidget(grade);
  lf->addWidget(dias);
  grades_.push_back({grade, modelo, &dsDias, {"GENE_DESCR", "GENE_NUMBER1"}});

  MontaPix(recebedor, psps);
}

// Works in two passes: first an empty form for each provider page, then a control for each entry
// of CamposPix(), placed by its section. The blocks after that look controls up in pix_ by literal
// name, so those names must exist in CamposPix(); operator[] would otherwise add a null pointer.
void AbaFormasPagto::MontaPix(QWidget* recebedor, QWidget* psps) {
  auto* lr = new QVBoxLayout(recebedor);
  std::map<std::string, QFormLayout*> grupos;
  auto* lp = new QVBoxLayout(psps);
  auto* paginas = Nomeado(new QTabWidget(psps), "pagePSP");
  lp->addWidget(paginas);
  std::vector<QFormLayout*> formularios;
  for (const std::string& titulo : PaginasPsp()) {
    auto* pagina = new QScrollArea(paginas);
    auto* conteudo = new QWidget(pagina);
    formularios.push_back(new QFormLayout(conteudo));
    pagina->setWidget(conteudo);
    pagina->setWidgetResizable(true);
    paginas->addTab(pagina, QString::fromStdString(titulo));
  }
  for (const CampoPix& c : CamposPix()) {
    const int indice = PaginaDaSecao(c.secao);
    QWidget* dono = indice < 0 ? recebedor : formularios[static_cast<size_t>(indice)]->parentWidget();
    QWidget* w = nullptr;
    // The kind of control is settled in this order: a name known to ItensDoCombo, the prefix "se"
    // for a number, then the field's type. Changing a control's name can therefore change what
    // kind it is.
    if (const auto* itens = ItensDoCombo(c.controle)) {
      auto* combo = new QComboBox(dono);
      for (const auto& item : *itens) combo->addItem(QString::fromStdString(item));
      w = combo;
    } else if (c.controle.rfind("se", 0) == 0) {
      auto* spin = new QSpinBox(dono);
      // A spin box stops at 99 by default and setValue clamps to the range, so a stored 5000 would
      // be shown, and later saved, as 99. With this range a negative value becomes 0.
      spin->setRange(0, 99999999);
      w = spin;
    } else if (c.tipo == TipoCampoPix::kLogico) {
      w = new QCheckBox(Q("Controlar Autenticação Manual"), dono);
    } else {
      auto* edit = new QLineEdit(dono);
      // Secrets are never shown as typed.
      if (c.tipo == TipoCampoPix::kSenha) edit->setEchoMode(QLineEdit::Password);
      w = edit;
    }
    w->setObjectName(QString::fromStdString(c.controle));
    pix_[c.controle] = w;
    QFormLayout* formulario = nullptr;
    if (indice < 0) {
      // A reference to the map's entry, so the form created below is kept for the section's next
      // fields. Groups appear in the order in which their sections first occur in CamposPix().
      QFormLayout*& grupo = grupos[c.secao];
      if (grupo == nullptr) {
        auto* caixa = Nomeado(new QGroupBox(TituloSecao(c.secao), recebedor), ("grpPix" + std::string(c.secao)).c_str());
        grupo = new QFormLayout(caixa);
        lr->addWidget(caixa);
      }
      formulario = grupo;
    } else {
      formulario = formularios[static_cast<size_t>(indice)];
    }
    // A check box carries its own caption, so its row gets no label.
    if (c.tipo == TipoCampoPix::kLogico) {
      formulario->addRow(w);
    } else {
      formulario->addRow(Rotulo(c.secao, c.chave), w);
    }
  }
  lr->addStretch();
  // Beside each PIX key, the kind of key it is. Only Mercado Pago's kind is
  // kept with the settings (it is one of its fields); the others help the
  // user type the key and are not stored.
  for (const CampoPix& c : CamposPix()) {
    if (std::string_view(c.chave) != "ChavePIX" || std::string_view(c.secao) == "MercadoPago") continue;
    // A section with a "ChavePIX" key must have a provider page: the -1 of the receiver page, cast
    // to size_t, would index far past the end.
    QFormLayout* formulario = formularios[static_cast<size_t>(PaginaDaSecao(c.secao))];
    auto* combo = new QComboBox(formulario->parentWidget());
    for (const auto& item : TiposChavePix()) combo->addItem(QString::fromStdString(item));
    // Drops the two-letter prefix and the eight letters of "ChavePIX". A control named
    // edItauChavePIX has 14 letters, so 14 - 2 - 8 = 4 are kept, "Itau", and the combo is named
    // cbItauTipoChave.
    const std::string nome = "cb" + c.controle.substr(2, c.controle.size() - 2 - 8) + "TipoChave";
    combo->setObjectName(QString::fromStdString(nome));
    int linha = -1;
    QFormLayout::ItemRole papel{};
    // The row is looked up rather than counted, since each insertion moves the rows below it. The
    // combo is not put in pix_, which is what keeps Grava from storing it.
    formulario->getWidgetPosition(pix_[c.controle], &linha, &papel);
    formulario->insertRow(linha + 1, Rotulo(c.secao, "TipoChave"), combo);
  }
  // Sicredi's key-generation group shows the private key the settings name.
  {
    QFormLayout* formulario = formularios[static_cast<size_t>(PaginaDaSecao("Sicredi"))];
    auto* grupo = Nomeado(new QGroupBox(Q("Gerar Chave Privada"), formulario->parentWidget()), "grpSicrediGerarChave");
    auto* lg = new QFormLayout(grupo);
    sicrediGerarChave_ = Nomeado(new QLineEdit(grupo), "edSicrediGerarChavePrivada");
    // Display only: the field is outside pix_, and its text comes from Carrega. An edit of the
    // key's path on the page shows here after the next Carrega.
    sicrediGerarChave_->setReadOnly(true);
    lg->addRow(Rotulo("Sicredi", "ArqChavePrivada"), sicrediGerarChave_);
    formulario->addRow(grupo);
  }
  // Banco do Brasil and Bradesco: the files of the chosen kind of certificate
  // only, a PFX or a key with its certificate.
  for (const auto& [psp, tipo] : {std::pair{"BancoBrasil", "rgBBTipoCertificado"},
                                  std::pair{"Bradesco", "rgBradescoTipoCertificado"}}) {
    const std::string prefixo = std::string(tipo) == "rgBBTipoCertificado" ? "edBB" : "edBradesco";
    QFormLayout* formulario = formularios[static_cast<size_t>(PaginaDaSecao(psp))];
    auto* combo = qobject_cast<QComboBox*>(pix_[tipo]);
    // Index 0 is "PFX" in ItensDoCombo's list. Any other index, also the -1 of no choice, shows
    // the key and certificate rows. Hidden fields keep their text, and Grava still stores them.
    const auto mostra = [this, formulario, prefixo](int indice) {
      for (const char* chave : {"ArqPFX", "SenhaPFX"}) formulario->setRowVisible(pix_[prefixo + chave], indice == 0);
      for (const char* chave : {"ArqChavePrivada", "ArqCertificado"}) {
        formulario->setRowVisible(pix_[prefixo + chave], indice != 0);
      }
    };
    connect(combo, &QComboBox::currentIndexChanged, this, mostra);
    // Connecting does not report the current index, so the rows are set once by hand. A newly
    // filled combo stands at item 0, so the page starts with the PFX rows.
    mostra(combo->currentIndex());
  }
  // Inter's key and certificate: a file in the program folder is kept by its name alone.
  for (const auto& [botao, campo] : {std::pair{"btInterAcharChavePrivada", "edInterChavePrivada"},
                                     std::pair{"btInterAcharCertificado", "edInterCertificado"}}) {
    auto* edit = qobject_cast<QLineEdit*>(pix_[campo]);
    auto* b = Nomeado(new QPushButton("...", edit->parentWidget()), botao);
    // Page 10 is "Inter" in PaginaDaSecao; a change in that order has to be repeated here. Both
    // buttons go to the end of the page, under no label.
    formularios[10]->addRow(QString(), b);
    connect(b, &QPushButton::clicked, this, [this, edit] {
      Protegido(editor_, [&] {
        platform::Prompts* perguntas = editor_.Funcoes().Perguntas();
        if (perguntas == nullptr) return;
        const auto escolhido = perguntas->EscolheArquivo("Abrir", edit->text().toStdString(), "", false);
        // A cancelled choice leaves the field as it was.
        if (!escolhido) return;
        const std::filesystem::path caminho(*escolhido);
        // The program folder may come with or without its trailing "/".
        const auto pasta = [](const std::filesystem::path& p) {
          // "/opt/app/" has no file name after its last slash, so parent_path() makes it
          // "/opt/app", equal to the form without the slash. The comparison is by text: links are
          // not resolved, nor are relative paths made absolute.
          std::filesystem::path normal = p.lexically_normal();
          return normal.has_filename() ? normal : normal.parent_path();
        };
        const bool naPasta = pasta(caminho.parent_path()) == pasta(editor_.PastaPrograma());
        // With the program in /opt/app, /opt/app/chave.key is kept as "chave.key", while
        // /tmp/chave.key keeps its whole path.
        edit->setText(QString::fromStdString(naPasta ? caminho.filename().string() : caminho.string()));
      });
    });
  }
}

// Clears and refills both trees, so selections are lost and pointers to old items are no longer
// valid afterwards.
void AbaFormasPagto::MontaArvores() {
  const auto preenche = [](QTreeWidget* arvore, const std::vector<EditorConfSistema::FormaPagto>& formas) {
    arvore->clear();
    for (const auto& f : formas) {
      auto* item = new QTreeWidgetItem(arvore, {QString::fromStdString(f.descricao)});
      item->setData(0, Qt::UserRole, static_cast<qlonglong>(f.id));
    }
  };
  preenche(treeDisp_, editor_.MontaDisp());
  preenche(treeAtrib_, editor_.MontaAtrib());
}

void AbaFormasPagto::Carrega() {
  const db::DataSet& bandeiras = editor_.Ff().cdsConfBandeiras;
  // The brands live in the first row of their set. When it is closed or empty the check boxes keep
  // what they showed before.
  if (bandeiras.IsOpen() && bandeiras.RowCount() > 0) pui::CarregaControles(grpBandeiras_, bandeiras, 0);
  RecarregaGrades(grades_);
  for (const CampoPix& c : CamposPix()) {
    const auto it = pix_.find(c.controle);
    // Here Mostra is the function above that fills one control according to its field's type.
    // Changing a certificate combo also switches the visible rows through its signal.
    if (it != pix_.end()) Mostra(it->second, c, editor_.Pix()[c.controle]);
  }
  sicrediGerarChave_->setText(QString::fromStdString(editor_.Pix()["edSicrediArqChavePrivada"]));
}

void AbaFormasPagto::Grava() {
  db::DataSet& bandeiras = editor_.Ff().cdsConfBandeiras;
  // The same condition as in Carrega: without an open set and a row there is nothing to edit, and
  // the brand boxes are not stored. The days grid is not copied here, as its model was built
  // directly on its data set.
  if (bandeiras.IsOpen() && bandeiras.RowCount() > 0) pui::GravaControles(grpBandeiras_, bandeiras, bandeiras.Edit(0));
  for (const CampoPix& c : CamposPix()) {
    const auto it = pix_.find(c.controle);
    if (it != pix_.end()) editor_.Pix()[c.controle] = ValorDe(it->second, c);
  }
}

}  // namespace packages::configuracoes::ui
