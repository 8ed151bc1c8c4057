/*
 * Builds the emitter, certificate, emission and authorized-document pages of the NF-e tab and
 * connects their buttons to the classes that do the work. Row 0 of cdsConfNfe is the shared state:
 * a typical handler writes its page's controls into the row, calls a worker that may change it,
 * then reloads the controls. Skipping the first step would let the reload overwrite typed text.
 * Mostra fills everything, including the widgets that are not data-aware, and carregando_ marks
 * loading so that it isn't taken for editing.
 */
#include "packages/configuracoes/ui/painel_emitente_nfe.h"
#include "packages/configuracoes/ui/painel_nfe.h"
#include "packages/configuracoes/ui/controles_conf.h"
#include "packages/configuracoes/ui/edit_documento.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "packages/common/ui/data_aware.h"
#include "platform/core/dialogs.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;
namespace db = platform::db;

namespace {

// The order is part of the stored data: a form is saved as its position plus one, so "Normal" is
// 1, "SCAN" is 3 and "Offline" is 9. Inserting or moving an entry would change the meaning of rows
// already saved.
const char* const kFormas[] = {"Normal", "FS-IA", "SCAN", "DEPC", "FS-DA", "Svc-AN", "Svc-RS", "Svc-SP", "Offline"};

}  // namespace

// The order here is the order of the rows on the page. The control names are also looked up as
// strings by the SEFAZ and copy buttons in MontaEmitente, so renaming one means changing it there
// too. Documents, CEP and phones carry no length because their own edit class handles them.
const std::vector<CampoEmitente>& CamposEmitente() {
  using T = TipoCampoEmitente;
  // Each text stops at what its CONF_NFE column holds: a longer one would
  // only fail the editor's OK with the database's truncation message.
  static const std::vector<CampoEmitente> campos = {
      {"Razão Social", "CNFE_RAZAO_SOCIAL", "edtRazaoSocial", T::kTexto, 60},
      {"Nome Fantasia", "CNFE_NOME_FANTASIA", "edtNomeFantasia", T::kTexto, 60},
      {"CPF/CNPJ", "CNFE_CNPJ", "edtCnpjEmitente", T::kCpfCnpj},
      {"Inscrição Estadual", "CNFE_IE", "edtIeEmitente", T::kDigitos, 20},
      {"&Endereço", "CNFE_ENDERECO", "edtEndereco", T::kTexto, 60},
      {"&Nrº", "CNFE_ENDERECO_NRO", "edtNumero", T::kTexto, 10},
      {"Co&mplemento", "CNFE_ENDERECO_COMPL", "edtComplemento", T::kTexto, 60},
      {"&Bairro", "CNFE_BAIRRO", "edtBairro", T::kTexto, 60},
      {"CE&P", "CNFE_CEP", "edtCep", T::kCep},
      {"&Telefone", "CNFE_TELEFONE", "edtTelefone", T::kTelefone},
      {"Fa&x", "CNFE_FAX", "edtFax", T::kTelefone},
      {"e-mai&l", "CNFE_EMAIL", "edtEmailEmitente", T::kTexto, 100}};
  return campos;
}

// The object name is passed apart from the field, so the same description can build a second edit
// for the same column under another name.
pui::DbEdit* EditEmitente(const CampoEmitente& campo, const std::string& nome, QWidget* dono) {
  pui::DbEdit* edit = nullptr;
  switch (campo.tipo) {
    case TipoCampoEmitente::kTexto:
    case TipoCampoEmitente::kDigitos:
      edit = new pui::DbEdit(campo.coluna, dono);
      if (campo.tipo == TipoCampoEmitente::kDigitos) edit->setValidator(SoDigitos(edit));
      break;
    case TipoCampoEmitente::kCpfCnpj:
      edit = new DbEditDocumento(campo.coluna, TipoDocumento::kCpfCnpj, dono);
      break;
    case TipoCampoEmitente::kCep:
      edit = new DbEditDocumento(campo.coluna, TipoDocumento::kCep, dono);
      break;
    case TipoCampoEmitente::kTelefone:
      edit = new DbEditDocumento(campo.coluna, TipoDocumento::kTelefone, dono);
      break;
  }
  // Applied only to a positive length, since a maximum of 0 would make the edit refuse all typing.
  if (campo.tamanho > 0) edit->setMaxLength(campo.tamanho);
  return Nomeado(edit, nome.c_str());
}

// Button handlers do their work through this because an exception must not travel through Qt's
// signal dispatch. A failure becomes an error alert and the remaining steps are skipped, so a
// reload placed last does not run. What was already written to the row stays there.
template <typename Fn>
void PainelEmitenteNfe::Protegido(Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    editor_.Funcoes().Alerta(e.what(), platform::kAlertaErro);
  }
}

// The panel becomes a child of subAbas, so Qt deletes it together with the tab widget that holds
// its pages.
PainelEmitenteNfe::PainelEmitenteNfe(EditorConfSistema& editor, QTabWidget* subAbas)
    : QObject(subAbas),
      editor_(editor),
      subAbas_(subAbas),
      emitente_(editor.Dm()),
      arquivos_(editor.Dm(), platform::GetTempDirectory()),
      cidades_("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}) {
  const std::string pasta = editor.PastaPrograma().empty() ? TFuncoes::CaminhoExecutavel()
                                                           : editor.PastaPrograma().string();
  sefaz_ = std::make_unique<EmitenteSefaz>(editor.Dm(), pasta);
  // Cities and states live in the same table: each city points to its state through the three
  // _PROP columns, and the state's GENE_PAR1 is shown as UF. The LEFT JOIN keeps a city whose
  // state is not found, with an empty UF.
  cidades_.SetCommandText(
      "SELECT CD.GENE_ID, CD.GENE_DESCR AS CIDADE, UF.GENE_PAR1 AS UF FROM GENERICA CD\r\n"
      "LEFT JOIN GENERICA UF ON (UF.GENE_EMPR_ID = CD.GENE_GENE_EMPR_ID_PROP\r\n"
      "   AND UF.GENE_TGEN_ID = CD.GENE_GENE_TGEN_ID_PROP AND UF.GENE_ID = CD.GENE_GENE_ID_PROP)\r\n"
      "WHERE CD.GENE_EMPR_ID = 0 AND CD.GENE_TGEN_ID = 501 ORDER BY CD.GENE_DESCR");
  cidades_.SetFieldDisplays({{"GENE_ID", "Código"}, {"CIDADE", "Cidade"}, {"UF", "UF"}});
  geralPg_ = MontaGeral();
  emitentePg_ = MontaEmitente();
  autorizadosPg_ = MontaAutorizados();
}

PainelEmitenteNfe::~PainelEmitenteNfe() = default;

// The search goes through nested children by object name and gives null when there is no match.
QWidget* PainelEmitenteNfe::Pagina(const char* nome) const { return subAbas_->findChild<QWidget*>(nome); }

// Controls are overwritten with the row's values, so edits not yet in the row must be written
// first. Does nothing when the dataset is closed or empty. The emission combos, the error text,
// the authorized list and the logo are not covered here; Mostra handles those.
void PainelEmitenteNfe::Recarrega() {
  db::DataSet& nfe = editor_.Dm().cdsConfNfe;
  if (!nfe.IsOpen() || nfe.RowCount() == 0) return;
  carregando_ = true;
  for (QWidget* p : {geralPg_, emitentePg_, autorizadosPg_}) pui::CarregaControles(p, nfe, 0);
  carregando_ = false;
}

QWidget* PainelEmitenteNfe::MontaEmitente() {
  QVBoxLayout* pagina = PaginaNfe(subAbas_, "tabEmitente");
  QWidget* aba = pagina->parentWidget();
  auto* grade = new QGridLayout;
  pagina->addLayout(grade);
  int linha = 0;
  for (const CampoEmitente& c : CamposEmitente()) {
    auto* edit = EditEmitente(c, c.nome, aba);
    grade->addWidget(new QLabel(Q(c.rotulo), aba), linha, 0);
    grade->addWidget(edit, linha++, 1, 1, 3);
  }
  auto* codigo = Nomeado(new pui::DbEdit("CNFE_GENE_ID_CIDADE", aba), "edtCodCidade");
  codigo->setValidator(SoDigitos(codigo));
  auto* buscaCidade = Nomeado(new QPushButton(Q("..."), aba), "btnPesqCidade");
  auto* cidade = Nomeado(new pui::DbEdit("CIDADE", aba), "edtCidade");
  auto* uf = Nomeado(new pui::DbEdit("UF", aba), "edtUf");
  // City and UF follow from the city code, so they are shown from the row and can't be typed.
  cidade->setReadOnly(true);
  uf->setReadOnly(true);
  grade->addWidget(new QLabel(Q("Cód. Cid&ade"), aba), linha, 0);
  grade->addWidget(codigo, linha, 1);
  grade->addWidget(buscaCidade, linha, 2);
  grade->addWidget(cidade, linha, 3);
  grade->addWidget(uf, linha++, 4);
  auto* botoes = new QHBoxLayout;
  auto* sefaz = Nomeado(new QPushButton(Q("Buscar dados SEFAZ"), aba), "btnBuscarDadosSefaz");
  auto* deEmpresa = Nomeado(new QPushButton(Q("Copiar de empresa"), aba), "btnCopiarDeEmpresa");
  auto* paraEmpresa = Nomeado(new QPushButton(Q("Copiar para empresa"), aba), "btnCopiarParaEmpresa");
  for (QPushButton* b : {sefaz, deEmpresa, paraEmpresa}) botoes->addWidget(b);
  grade->addLayout(botoes, linha++, 0, 1, 5);
  // The empty row after the buttons takes the spare height, which keeps the fields together at the
  // top.
  grade->setRowStretch(linha, 1);

  // The handlers below capture this lambda by copy because it is a local that ends with the
  // method. It reads emitentePg_ only when called, which matters because the constructor assigns
  // that member after this method returns.
  const auto grava = [this] {
    db::DataSet& nfe = editor_.Dm().cdsConfNfe;
    if (nfe.IsOpen() && nfe.RowCount() > 0) pui::GravaControles(emitentePg_, nfe, nfe.Edit(0));
  };
  // The query takes UF and CNPJ from the text on screen, while the other fields are stored first
  // so that the reload afterwards keeps them.
  connect(sefaz, &QPushButton::clicked, this, [this, grava] {
    Protegido([&] {
      grava();
      const auto texto = [this](const char* nome) { return subAbas_->findChild<QLineEdit*>(nome)->text().toStdString(); };
      sefaz_->BuscarDadosSefaz(texto("edtUf"), texto("edtCnpjEmitente"));
      Recarrega();
    });
  });
  connect(deEmpresa, &QPushButton::clicked, this, [this, grava] {
    Protegido([&] {
      grava();
      emitente_.CopiarDeEmpresa();
      Recarrega();
    });
  });
  // Works from the displayed text and changes no control, so it neither stores the page nor
  // reloads it. DadosEmitente is filled by position, and its order differs from CamposEmitente:
  // the trade name comes before the company name here. Swapping two entries would still compile.
  connect(paraEmpresa, &QPushButton::clicked, this, [this] {
    Protegido([&] {
      const auto texto = [this](const char* nome) { return subAbas_->findChild<QLineEdit*>(nome)->text().toStdString(); };
      DadosEmitente d{texto("edtNomeFantasia"), texto("edtRazaoSocial"), texto("edtCnpjEmitente"),
                      texto("edtIeEmitente"),   texto("edtEndereco"),    texto("edtBairro"),
                      texto("edtCidade"),       texto("edtUf"),          texto("edtCep"),
                      texto("edtTelefone"),     texto("edtFax"),         texto("edtEmailEmitente"),
                      texto("edtCodCidade")};
      editor_.Funcoes().Alerta(emitente_.CopiarParaEmpresa(d), platform::kAlertaErro);
    });
  });
  connect(buscaCidade, &QPushButton::clicked, this, [this, grava] {
    Protegido([&] {
      grava();
      // GENE_ID is requested first, which is why column 1 of the returned line is the city's id.
      // An empty id is passed on as nullopt, just as an emptied code field is below.
      const std::string linha = editor_.Funcoes().Busca_Registro(cidades_, "GENE_ID;CIDADE;UF;", "");
      const std::string id = TFuncoes::Buscar_Coluna(linha, 1, ";");
      emitente_.EscolheCidade(id.empty() ? std::nullopt : std::optional<int64_t>(std::stoll(id)));
      Recarrega();
    });
  });
  connect(codigo, &QLineEdit::editingFinished, this, [this, codigo, grava] {
    // editingFinished also fires when focus leaves an untouched field, and can fire again if an
    // alert takes the focus. isModified is true only after typing, and it is cleared before the
    // work starts so that one edit is handled once. A number too large for int64 makes stoll
    // throw, which Protegido reports.
    if (!codigo->isModified()) return;
    codigo->setModified(false);
    Protegido([&] {
      grava();
      const std::string texto = codigo->text().toStdString();
      emitente_.EscolheCidade(texto.empty() ? std::nullopt : std::optional<int64_t>(std::stoll(texto)));
      Recarrega();
    });
  });
  return aba;
}

QWidget* PainelEmitenteNfe::MontaGeral() {
  // Certificate, schemas and logo above the sub-tabs; each sub-tab's
  // emission form below its numbering.
  QVBoxLayout* v = PaginaNfe(subAbas_, "tabGeralNfe");
  QWidget* aba = v->parentWidget();
  // Counts the insert position so that certificate, schemas and logo go, in that order, ahead of
  // what the page layout already holds.
  int topo = 0;

  auto* certificado = Nomeado(new QGroupBox(Q("&Certificado"), aba), "grpCertificado");
  auto* fc = new QFormLayout(certificado);
  auto* serie = new QHBoxLayout;
  auto* edtSerie = Nomeado(new pui::DbEdit("CNFE_CERTIFICADO_SERIE", certificado), "edtCertificadoSerie");
  edtSerie->setMaxLength(100);
  auto* btnCertificado = Nomeado(new QPushButton(Q("..."), certificado), "btnCertificado");
  auto* btnImportar = Nomeado(new QPushButton(Q("Importar certificado (.pfx)"), certificado), "btnImportarCertificado");
  serie->addWidget(edtSerie, 1);
  serie->addWidget(btnCertificado);
  serie->addWidget(btnImportar);
  fc->addRow(Q("Número de Série"), serie);
  auto* vencimento = Nomeado(new pui::DbEdit("CNFE_DATA_VENC_CERTIFICADO", certificado), "edtCertificadoVencimento");
  vencimento->setReadOnly(true);
  fc->addRow(Q("Dta.Vencimento"), vencimento);
  auto* senha = Nomeado(new pui::DbEdit("CNFE_CERTIFICADO_SENHA", certificado), "edtCertificadoSenha");
  senha->setEchoMode(QLineEdit::Password);
  senha->setMaxLength(100);
  fc->addRow(Q("Senha"), senha);
  v->insertWidget(topo++, certificado);

  auto* schemas = new QHBoxLayout;
  auto* edtSchema = Nomeado(new pui::DbEdit("CNFE_PATH_SCHEMA", aba), "edtPathSchema");
  // The path changes through the folder picker, not by typing.
  edtSchema->setReadOnly(true);
  auto* btnSchema = Nomeado(new QPushButton(Q("..."), aba), "btnPathSchema");
  schemas->addWidget(new QLabel(Q("Local Schemas"), aba));
  schemas->addWidget(edtSchema, 1);
  schemas->addWidget(btnSchema);
  v->insertLayout(topo++, schemas);

  auto* grupoLogo = Nomeado(new QGroupBox(Q("Logo [65X65]"), aba), "grpLogo");
  auto* hl = new QHBoxLayout(grupoLogo);
  logo_ = Nomeado(new QLabel(grupoLogo), "imgLogo");
  // Matches the 65 by 65 box that MostraLogo scales the picture into.
  logo_->setFixedSize(65, 65);
  auto* btnLogo = Nomeado(new QPushButton(Q("Carregar logomarca"), grupoLogo), "btnCarregarLogo");
  auto* btnRetirar = Nomeado(new QPushButton(Q("Retirar logomarca"), grupoLogo), "btnRetirarLogo");
  hl->addWidget(logo_);
  hl->addWidget(btnLogo);
  hl->addWidget(btnRetirar);
  v->insertWidget(topo++, grupoLogo);

  // Builds the same group for NF-e and NFC-e with different columns and names. The combo and the
  // contingency box are returned through references to the members, because handlers and Mostra
  // need them later. The combo is a plain QComboBox not bound to a column, so its value is written
  // by the activated handler and read by Mostra.
  const auto formas = [&](QVBoxLayout* sub, const char* titulo, const char* nomeCombo, const char* motivo,
                          const char* nomeMotivo, const char* inicio, QComboBox*& combo, QWidget*& contingencia) {
    auto* grupo = new QGroupBox(Q(titulo), sub->parentWidget());
    auto* f = new QFormLayout(grupo);
    combo = Nomeado(new QComboBox(grupo), nomeCombo);
    for (const char* forma : kFormas) combo->addItem(Q(forma));
    f->addRow(Q("&Formas de Emissão"), combo);
    contingencia = new QGroupBox(Q("Contin&gência"), grupo);
    auto* fc2 = new QFormLayout(contingencia);
    auto* edtMotivo = Nomeado(new pui::DbEdit(motivo, contingencia), nomeMotivo);
    edtMotivo->setMaxLength(255);
    fc2->addRow(Q("Motivo"), edtMotivo);
    auto* data = new pui::DbEdit(inicio, contingencia);
    // The start date is not typed by the user; it is displayed from the row.
    data->setReadOnly(true);
    fc2->addRow(Q("Data Início"), data);
    f->addRow(contingencia);
    sub->addWidget(grupo);
  };
  QVBoxLayout* nfe = PaginaNfe(subAbas_, "tabNfe");
  QVBoxLayout* nfce = PaginaNfe(subAbas_, "tabNfce");
  formas(nfe, "NF-e", "cmbFormaEmissaoNfe", "CNFE_MOTIVO_CONTINGENCIA", "edtMotivoContingenciaNfe",
         "CNFE_DATA_INICIO_CONTINGENCIA", formaNfe_,
         contingenciaNfe_);
  // Changing it applies the NF-e form's contingency rule again.
  auto* mudarData = Nomeado(new pui::DbRadioGroup("CNFE_MUDAR_DATA_SAIDA_NFE", Q("&Mudar Data Saída Nota"),
                                                  {{Q("Não"), "0"}, {Q("Sim"), "1"}}, nfe->parentWidget()),
                            "rdgMudarDataSaida");
  nfe->addWidget(mudarData);
  // On the buttons' clicks: the host form rebinds every data-aware
  // control's OnChange when it shows.
  const auto mudaData = [this, mudarData] {
    if (carregando_) return;
    Protegido([&] {
      db::DataSet& nfe = editor_.Dm().cdsConfNfe;
      if (!nfe.IsOpen() || nfe.RowCount() == 0) return;
      nfe.Set(nfe.Edit(0), "CNFE_MUDAR_DATA_SAIDA_NFE", mudarData->Valor());
      const std::string forma = platform::db::FormatValue(nfe.Get(0, "CNFE_FORMA_EMISSAO"));
      contingenciaNfe_->setEnabled(emitente_.MudaFormaEmissao(false, forma));
      Recarrega();
    });
  };
  for (QRadioButton* botao : mudarData->findChildren<QRadioButton*>()) {
    connect(botao, &QRadioButton::clicked, this, mudaData);
  }
  formas(nfce, "NFC-e", "cmbFormaEmissaoNfce", "CNFE_NFCE_MOTIVO_CONTI", "edtMotivoContingenciaNfce",
         "CNFE_NFCE_DATA_INICIO_CONTI", formaNfce_,
         contingenciaNfce_);
  // The transmission errors that switch NFC-e printing to contingency, one per line.
  auto* erros = Nomeado(new QPushButton(Q("Erros ativação contingência Offline"), nfce->parentWidget()),
                        "btnErrosContingencia");
  auto* painelErros = Nomeado(new QGroupBox(Q("Digite os erros de transmissão para ativar impressão em contingência"),
                                            nfce->parentWidget()),
                              "pnlErrosContingencia");
  auto* ve = new QVBoxLayout(painelErros);
  ve->addWidget(new QLabel(Q("Um erro por linha"), painelErros));
  errosContingencia_ = Nomeado(new QPlainTextEdit(painelErros), "memErrosContingencia");
  ve->addWidget(errosContingencia_);
  auto* okErros = Nomeado(new QPushButton(Q("&OK"), painelErros), "btnOkErrosContingencia");
  ve->addWidget(okErros);
  painelErros->hide();
  nfce->addWidget(erros);
  nfce->addWidget(painelErros);
  connect(erros, &QPushButton::clicked, painelErros, &QWidget::show);
  connect(okErros, &QPushButton::clicked, painelErros, &QWidget::hide);
  // This memo is not data-aware, so each change is copied to the row here, with empty text stored
  // as NULL. The carregando_ check keeps Mostra's own setPlainText from putting the row into edit.
  connect(errosContingencia_, &QPlainTextEdit::textChanged, this, [this] {
    if (carregando_) return;
    db::DataSet& nfe = editor_.Dm().cdsConfNfe;
    if (!nfe.IsOpen() || nfe.RowCount() == 0) return;
    const std::string texto = errosContingencia_->toPlainText().toStdString();
    nfe.Set(nfe.Edit(0), "CNFE_NFCE_ERROS_ATIVA_CONT", texto.empty() ? db::Value() : db::Value(texto));
  });

  // Same role as in MontaEmitente, for the general page. geralPg_ is still unset while this method
  // runs and is read only at click time.
  const auto grava = [this] {
    db::DataSet& nfe = editor_.Dm().cdsConfNfe;
    if (nfe.IsOpen() && nfe.RowCount() > 0) pui::GravaControles(geralPg_, nfe, nfe.Edit(0));
  };
  connect(btnCertificado, &QPushButton::clicked, this, [this, grava] {
    Protegido([&] {
      grava();
      sefaz_->EscolheCertificado();
      Recarrega();
    });
  });
  // A certificate file goes into the folder the picker lists, then the
  // picker opens with it there.
  connect(btnImportar, &QPushButton::clicked, this, [this, grava] {
    Protegido([&] {
      // Stored first because the certificate password is read back from the row below, and it may
      // have just been typed.
      grava();
      platform::Prompts* p = editor_.Funcoes().Perguntas();
      if (p == nullptr) return;
      const auto arquivo = p->EscolheArquivo("Importar certificado (.pfx)", "", "Certificado A1 (*.pfx *.p12)", false);
      if (!arquivo) return;
      const db::DataSet& nfe = editor_.Dm().cdsConfNfe;
      const std::string senha = nfe.RowCount() > 0 ? platform::db::FormatValue(nfe.Get(0, "CNFE_CERTIFICADO_SENHA")) : "";
      (void)sefaz_->ImportaCertificado(*arquivo, senha);
      sefaz_->EscolheCertificado();
      Recarrega();
    });
  });
  connect(btnSchema, &QPushButton::clicked, this, [this] {
    Protegido([&] {
      platform::Prompts* p = editor_.Funcoes().Perguntas();
      if (p == nullptr) return;
      const db::DataSet& nfe = editor_.Dm().cdsConfNfe;
      // The picker starts at the folder now in the row, or with an empty path when there is no
      // row.
      const auto escolha = p->EscolhePasta("Local Schemas", nfe.RowCount() > 0 ? platform::db::FormatValue(nfe.Get(0, "CNFE_PATH_SCHEMA")) : "");
      if (escolha) arquivos_.EscolhePastaSchema(*escolha);
      Recarrega();
    });
  });
  connect(btnLogo, &QPushButton::clicked, this, [this] {
    Protegido([&] {
      platform::Prompts* p = editor_.Funcoes().Perguntas();
      const auto arquivo = p != nullptr ? p->EscolheArquivo("Logo", "", "Imagens (*.bmp *.png *.jpg)", false)
                                        : std::nullopt;
      if (!arquivo) return;
      // An empty message means success. The logo is redrawn from the row in both cases, so the
      // screen shows what is really held there.
      const std::string erro = arquivos_.CarregaLogo(*arquivo);
      if (!erro.empty()) editor_.Funcoes().Alerta(erro, platform::kAlertaInformacao);
      MostraLogo();
    });
  });
  connect(btnRetirar, &QPushButton::clicked, this, [this] {
    Protegido([&] {
      const std::string erro = arquivos_.RetiraLogo();
      if (!erro.empty()) editor_.Funcoes().Alerta(erro, platform::kAlertaInformacao);
      MostraLogo();
    });
  });
  // The activated signal comes from a user's choice and not from setCurrentIndex, so Mostra can
  // position the combo without running this. Picking "SCAN", index 2, writes 3 to the column and
  // passes "3" to the rule. The page is stored beforehand so that a typed reason survives the
  // reload, and the rule's result enables or disables the matching contingency box.
  const auto muda = [this, grava](bool nfce, QComboBox* combo) {
    connect(combo, &QComboBox::activated, this, [this, grava, nfce](int indice) {
      if (carregando_ || indice < 0) return;
      Protegido([&] {
        grava();
        const char* coluna = nfce ? "CNFE_NFCE_FORMA_EMISSAO" : "CNFE_FORMA_EMISSAO";
        db::DataSet& nfe = editor_.Dm().cdsConfNfe;
        nfe.Set(nfe.Edit(0), coluna, indice + 1);
        const bool contingencia = emitente_.MudaFormaEmissao(nfce, std::to_string(indice + 1));
        (nfce ? contingenciaNfce_ : contingenciaNfe_)->setEnabled(contingencia);
        Recarrega();
      });
    });
  };
  muda(false, formaNfe_);
  muda(true, formaNfce_);
  return aba;
}

// The number box is only an entry field with no column behind it; the list is rebuilt from
// arquivos_ after each change rather than edited in place.
QWidget* PainelEmitenteNfe::MontaAutorizados() {
  QVBoxLayout* v = PaginaNfe(subAbas_, "tabAutorizacao");
  QWidget* aba = v->parentWidget();
  auto* linha = new QHBoxLayout;
  auto* numero = Nomeado(new QLineEdit(aba), "edtCnpjAutorizado");
  numero->setValidator(SoDigitos(numero));
  auto* mais = Nomeado(new QPushButton(Q("+"), aba), "btnAdicionaAutorizado");
  auto* menos = Nomeado(new QPushButton(Q("-"), aba), "btnRemoveAutorizado");
  linha->addWidget(numero, 1);
  linha->addWidget(mais);
  linha->addWidget(menos);
  v->addLayout(linha);
  lista_ = Nomeado(new QListWidget(aba), "lstCnpjAutorizados");
  v->addWidget(lista_);
  connect(mais, &QPushButton::clicked, this, [this, numero] {
    Protegido([&] {
      // Whether or not the number is accepted, the box is cleared and focused for the next one.
      // Mostra then refreshes the whole panel, not just the list.
      const auto erro = arquivos_.AdicionaAutorizado(numero->text().toStdString());
      if (erro) editor_.Funcoes().Alerta(*erro, platform::kAlertaErro);
      numero->clear();
      numero->setFocus();
      Mostra();
    });
  });
  connect(menos, &QPushButton::clicked, this, [this] {
    Protegido([&] {
      const int linhaAtual = lista_->currentRow();
      // The list row serves as the position to remove, which works because Mostra adds the items
      // in the order CarregaAutorizados returns them. Sorting the widget would break that. With
      // nothing selected, Qt's -1 is passed as nullopt.
      arquivos_.RemoveAutorizado(linhaAtual < 0 ? std::nullopt : std::optional<size_t>(linhaAtual));
      Mostra();
    });
  });
  return aba;
}

// Starts from an empty pixmap, so a missing, removed or undecodable logo clears the previous
// picture.
void PainelEmitenteNfe::MostraLogo() {
  const db::DataSet& nfe = editor_.Dm().cdsConfNfe;
  QPixmap imagem;
  if (nfe.IsOpen() && nfe.RowCount() > 0 && !nfe.Get(0, "CNFE_LOGO_MARCA").IsNull()) {
    const db::Value& v = nfe.Get(0, "CNFE_LOGO_MARCA");
    // A binary value gives its raw bytes; another kind is taken through its text form, and those
    // bytes are decoded instead.
    const std::string bytes = v.GetKind() == db::Value::Kind::kBinary ? v.AsBinary().bytes : platform::db::FormatValue(v);
    imagem.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()));
    arquivos_.GravaLogoTemporario();
  }
  // The proportions are kept, so a 130 by 65 picture is drawn as 65 by 32 instead of being
  // stretched.
  logo_->setPixmap(imagem.isNull() ? QPixmap() : imagem.scaled(65, 65, Qt::KeepAspectRatio));
}

// Does nothing without a row, leaving the controls and the list as they were.
void PainelEmitenteNfe::Mostra() {
  db::DataSet& nfe = editor_.Dm().cdsConfNfe;
  if (!nfe.IsOpen() || nfe.RowCount() == 0) return;
  Recarrega();
  // Set again because Recarrega clears the flag when it finishes, and the error text filled below
  // would otherwise be written back to the row.
  carregando_ = true;
  // Reverses the plus-one storage: "3" selects index 2, "SCAN". An empty value, or one outside the
  // list such as "12", leaves the combo with no selection. The contingency box is disabled only
  // for exactly "1", so an empty form keeps it enabled.
  const auto forma = [&](const char* coluna, QComboBox* combo, QWidget* contingencia) {
    const std::string valor = platform::db::FormatValue(nfe.Get(0, coluna));
    const int indice = valor.empty() ? -1 : std::atoi(valor.c_str()) - 1;
    combo->setCurrentIndex(indice >= 0 && indice < combo->count() ? indice : -1);
    contingencia->setEnabled(valor != "1");
  };
  forma("CNFE_FORMA_EMISSAO", formaNfe_, contingenciaNfe_);
  forma("CNFE_NFCE_FORMA_EMISSAO", formaNfce_, contingenciaNfce_);
  errosContingencia_->setPlainText(QString::fromStdString(platform::db::FormatValue(nfe.Get(0, "CNFE_NFCE_ERROS_ATIVA_CONT"))));
  lista_->clear();
  for (const std::string& n : arquivos_.CarregaAutorizados()) lista_->addItem(QString::fromStdString(n));
  carregando_ = false;
  MostraLogo();
}

}  // namespace packages::configuracoes::ui
