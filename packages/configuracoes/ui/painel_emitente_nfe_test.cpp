/*
 * Drives the NF-e settings tab through its widgets, found by object name, and checks what reaches
 * the CONF_NFE row, the database and the certificate folders. A test first prepares the row or the
 * company, then builds PainelNfe and hangs further pages on it, shows them, and clicks or types.
 * Answers to questions and pickers are queued beforehand, because a click runs its handler to the
 * end before it returns. Nfe() is checked without any save in between, while Valor() asks the
 * database after Grava() and Gravar(). Some tests also compare files, permissions and links on
 * disk.
 */
#include "packages/configuracoes/ui/painel_emitente_nfe.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <vector>
#include <optional>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/certificados_teste.h"
#include "packages/common/ui/data_aware.h"
#include "packages/configuracoes/testing/editor_aberto.h"
#include "packages/configuracoes/ui/paginas_conf_nfe.h"
#include "packages/configuracoes/ui/painel_nfe.h"
#include "platform/core/paths.h"
#include "platform/core/runtime_folder.h"
#include "platform/testing/source_tree.h"

namespace packages::configuracoes::ui {
namespace {

namespace db = platform::db;

using PainelEmitenteNfeTest = EditorAberto;

// Walks the emitter pages in one go against a fake authority: lookup, form of emission,
// contingency errors and the list of authorised numbers. The steps share one row and one panel, so
// their order matters.
TEST_F(PainelEmitenteNfeTest, SefazButtonFillsTheShownEmitterAndTheListAndFormsFollowTheRow) {
  ::nfe::teste::AutoridadeFiscalFake fake;
  db::DataSet& nfe = dm_->cdsConfNfe;
  // Edit(0) hands back the row index that the Set calls below write to; the panels work on row 0
  // too.
  const size_t row = nfe.Edit(0);
  const auto& pki = ::nfe::teste::TestPki();
  nfe.Set(row, "CNFE_CERTIFICADO_SERIE", pki.clientSerial);
  nfe.Set(row, "CNFE_CERTIFICADO_SENHA", pki.senha);
  nfe.Set(row, "CNFE_UF_WS", "SP");
  nfe.Set(row, "CNFE_VERSAO_PROTOCOLO", 1);
  nfe.Set(row, "CNFE_PATH_SCHEMA", platform::testing::SchemasDir());
  nfe.Set(row, "CNFE_FORMA_EMISSAO", 1);

  // PainelNfe comes first because the emitter panel fills the pages that Paginas() returns. Being
  // declared second, the emitter panel is also destroyed first, while those pages still exist.
  PainelNfe painel(*editor_);
  PainelEmitenteNfe emitente(*editor_, painel.Paginas());
  // The hook points the component at the fake authority once it is configured. It holds `fake` by
  // reference, so `fake` has to be declared before the panel that keeps the hook.
  emitente.Sefaz().AposConfigurar = [&fake](::nfe::TFiscalNFe& c) { fake.Configurar(c); };
  painel.show();
  painel.Mostra();
  emitente.Mostra();

  // The store holds the certificate the fake authority accepts.
  ::nfe::TFiscalNFe sonda;
  // A second component, configured from the same row by the same class, tells which store folder
  // applies, so the test does not spell the path out itself.
  EmitenteSefaz configura(*dm_, sonda, editor_->PastaPrograma().string());
  configura.AtualizaConfigFiscal();
  std::filesystem::create_directories(sonda.SSL().PastaStore());
  // Overwriting lets the test run again over a store that already has an empresa.pfx, where a
  // plain copy would throw.
  std::filesystem::copy_file(pki.clientP12, std::filesystem::path(sonda.SSL().PastaStore()) / "empresa.pfx",
                             std::filesystem::copy_options::overwrite_existing);

  EXPECT_FALSE(painel.findChild<QWidget*>("cmbFormaEmissaoNfe")->parentWidget()->findChildren<QGroupBox*>().empty());
  auto* cnpj = painel.findChild<QLineEdit*>("edtCnpjEmitente");
  // Only the CNPJ and the state are typed, and nothing is saved before the click. The company name
  // expected below was never entered here, so it has to come from the lookup.
  cnpj->setText("12345678000195");
  painel.findChild<QLineEdit*>("edtUf")->setText("SP");
  painel.findChild<QPushButton*>("btnBuscarDadosSefaz")->click();
  EXPECT_EQ(painel.findChild<QLineEdit*>("edtRazaoSocial")->text().toStdString(), "EMPRESA TESTE LTDA")
      << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(painel.findChild<QLineEdit*>("edtCertificadoSenha")->echoMode(), QLineEdit::Password);

  // A contingency form stamps its start; "Normal" clears it again.
  auto* forma = painel.findChild<QComboBox*>("cmbFormaEmissaoNfe");
  EXPECT_EQ(forma->currentText().toStdString(), "Normal");
  // The row holds the combo's index plus one: the 1 stored at the start is shown as "Normal" at
  // index 0, and index 5 is stored as "6".
  forma->setCurrentIndex(5);
  // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user, so
  // the test emits it by hand. The same goes for the way back to index 0.
  forma->activated(5);
  EXPECT_EQ(Nfe("CNFE_FORMA_EMISSAO"), "6");
  EXPECT_NE(Nfe("CNFE_DATA_INICIO_CONTINGENCIA"), "<null>");
  forma->setCurrentIndex(0);
  forma->activated(0);
  EXPECT_EQ(Nfe("CNFE_DATA_INICIO_CONTINGENCIA"), "<null>");

  // The contingency errors, one per line, go into the row as typed.
  painel.findChild<QPushButton*>("btnErrosContingencia")->click();
  auto* erros = painel.findChild<QPlainTextEdit*>("memErrosContingencia");
  erros->setPlainText("Rejeição 999\nTimeout");
  // No Grava() runs before this check, so the memo has to write to the row as its text changes,
  // line break included.
  EXPECT_EQ(Nfe("CNFE_NFCE_ERROS_ATIVA_CONT"), "Rejeição 999\nTimeout");

  // "+" with an invalid number shows why and clears the edit; a valid one is listed.
  auto* numero = painel.findChild<QLineEdit*>("edtCnpjAutorizado");
  // Three digits cannot be a CNPJ, which has fourteen.
  numero->setText("123");
  painel.findChild<QPushButton*>("btnAdicionaAutorizado")->click();
  EXPECT_EQ(Mensagens().back(), "CNPJ inválido");
  EXPECT_TRUE(numero->text().isEmpty());
  // Fourteen digits whose check digits hold: the weighted sums are 102 and 120, so 11 - 102 mod 11
  // = 8 and 11 - 120 mod 11 = 1, the closing 81.
  numero->setText("11222333000181");
  painel.findChild<QPushButton*>("btnAdicionaAutorizado")->click();
  auto* lista = painel.findChild<QListWidget*>("lstCnpjAutorizados");
  // Fatal on purpose: the removal below needs a row to select.
  ASSERT_EQ(lista->count(), 1);
  lista->setCurrentRow(0);
  painel.findChild<QPushButton*>("btnRemoveAutorizado")->click();
  EXPECT_EQ(lista->count(), 0);
}

TEST_F(PainelEmitenteNfeTest, SettingsPagesShowTheNewRowsDefaultsKeepSecretsHiddenAndStoreWithOk) {
  PainelNfe painel(*editor_);
  // The pages must be in place before Mostra(), which loads the row into the controls it finds
  // under the panel at that moment.
  MontaPaginasConfNfe(painel.Paginas());
  painel.show();
  painel.Mostra();
  auto* ambiente = painel.findChild<packages::ui::DbRadioGroup*>("rdgAmbiente");
  ASSERT_NE(ambiente, nullptr);
  EXPECT_EQ(ambiente->ItemIndex(), 1) << "a new row is homologation";
  for (const char* nome : {"edtProxySenha", "edtCsc", "edtHashCsrt"}) {
    // Password echo changes only what is painted; text() still returns the real value, so the mode
    // itself is what gets checked.
    EXPECT_EQ(painel.findChild<QLineEdit*>(nome)->echoMode(), QLineEdit::Password) << nome;
  }
  // Button 0 is stored as "1", so the column does not hold the button's index.
  ambiente->SetItemIndex(0);
  painel.findChild<QLineEdit*>("edtCsc")->setText("CSC-SEGREDO-1");
  painel.findChild<QLineEdit*>("edtRespTecContato")->setText("Fulano");
  // Grava() moves the controls into the row and Gravar() then stores it. The other way round, the
  // database would miss what was typed.
  painel.Grava();
  editor_->Gravar();
  EXPECT_EQ(Valor("SELECT CNFE_AMBIENTE FROM CONF_NFE"), "1");
  EXPECT_EQ(Valor("SELECT CNFE_NFCE_TOKEN FROM CONF_NFE"), "CSC-SEGREDO-1");
  EXPECT_EQ(Valor("SELECT CNFE_RESP_TEC_CONTATO FROM CONF_NFE"), "Fulano");
}

using LojaNovaNfeTest = EditorAberto;

// A new shop's first OK on the NF-e tab leaves settings it can send with:
// layout 4.00 (the only one with service addresses) and the company's own
// state; a stored row keeps what it holds, even empty.
TEST_F(LojaNovaNfeTest, FirstOkLeavesLayout400AndTheCompanysStateAndAStoredRowKeepsItsOwn) {
  // Lower case and a trailing blank are deliberate: "MG" expected below proves that the state is
  // trimmed and put in capitals on its way to the settings.
  Executa("UPDATE EMPRESA SET EMPR_UF = 'mg ' WHERE EMPR_ID = 1");
  // The editor is opened again so that it works from the changed company.
  Reabre();
  // Each call builds its own panel on whatever editor_ is at that moment, so no panel is left over
  // when Reabre() runs between cases. `mexe` acts after the row is shown and before it is saved.
  const auto okNaAba = [this](const std::function<void(PainelNfe&)>& mexe) {
    PainelNfe painel(*editor_);
    MontaPaginasConfNfe(painel.Paginas());
    painel.show();
    painel.Mostra();
    mexe(painel);
    painel.Grava();
    editor_->Gravar();
  };
  okNaAba([](PainelNfe& painel) {
    // Here the button's index and the stored value agree, 1 and "1", unlike the environment group
    // in the test above.
    EXPECT_EQ(painel.findChild<packages::ui::DbRadioGroup*>("rdgProtocolo")->ItemIndex(), 1) << "Versão 4.0";
    EXPECT_EQ(painel.findChild<QLineEdit*>("edtUfWs")->text().toStdString(), "MG");
  });
  EXPECT_EQ(Valor("SELECT CNFE_VERSAO_PROTOCOLO FROM CONF_NFE"), "1");
  EXPECT_EQ(Valor("SELECT TRIM(CNFE_UF_WS) FROM CONF_NFE"), "MG");

  // `gravado` is the SET clause put into the stored row; the other two are the texts expected
  // after OK, with "<null>" standing for NULL.
  struct Caso {
    const char* gravado;
    const char* protocolo;
    const char* uf;
  };
  // The first case holds values that differ from the defaults, 0 and RJ against 1 and MG. The
  // second holds NULLs, which must not be taken for a new row and filled in.
  for (const Caso& c : {Caso{"CNFE_VERSAO_PROTOCOLO = 0, CNFE_UF_WS = 'RJ'", "0", "RJ"},
                        Caso{"CNFE_VERSAO_PROTOCOLO = NULL, CNFE_UF_WS = NULL", "<null>", "<null>"}}) {
    SCOPED_TRACE(c.gravado);
    Executa(std::string("UPDATE CONF_NFE SET ") + c.gravado);
    Reabre();
    // Nothing is touched before OK, so a changed column could only be the tab's own doing.
    okNaAba([](PainelNfe&) {});
    // COALESCE makes NULL visible as text and distinct from an empty value; the cast is there
    // because the column is compared as text.
    EXPECT_EQ(Valor("SELECT COALESCE(CAST(CNFE_VERSAO_PROTOCOLO AS VARCHAR(5)), '<null>') FROM CONF_NFE"), c.protocolo);
    EXPECT_EQ(Valor("SELECT COALESCE(TRIM(CNFE_UF_WS), '<null>') FROM CONF_NFE"), c.uf);
  }
}

// "Importar certificado (.pfx)": a wrong password is told as such and
// nothing is copied; the right one puts the file into the store folder,
// owner-only, and the picker lists it at once.
TEST_F(PainelEmitenteNfeTest, ImportPutsThePfxIntoTheStoreOwnerOnlyAndThePickerListsIt) {
  Executa("UPDATE EMPRESA SET EMPR_UF = 'SP', EMPR_CNPJ = '12.345.678/0001-95' WHERE EMPR_ID = 1");
  db::DataSet& nfe = dm_->cdsConfNfe;
  const auto& pki = ::nfe::teste::TestPki();
  nfe.Set(nfe.Edit(0), "CNFE_CERTIFICADO_SERIE", "");
  // The wrong password is in the row before the panels load it, so the first import attempt uses
  // it.
  nfe.Set(nfe.Edit(0), "CNFE_CERTIFICADO_SENHA", "errada");
  nfe.Set(nfe.Edit(0), "CNFE_UF_WS", "SP");
  PainelNfe painel(*editor_);
  PainelEmitenteNfe emitente(*editor_, painel.Paginas());
  painel.show();
  painel.Mostra();
  emitente.Mostra();
  ::nfe::TFiscalNFe sonda;
  EmitenteSefaz configura(*dm_, sonda, editor_->PastaPrograma().string());
  configura.AtualizaConfigFiscal();
  const std::filesystem::path store = sonda.SSL().PastaStore();
  // The imported file is named after the certificate's serial number, not after the file that was
  // chosen.
  const std::filesystem::path importado = store / (pki.clientSerial + ".pfx");

  auto* importar = painel.findChild<QPushButton*>("btnImportarCertificado");
  ASSERT_NE(importar, nullptr);
  EXPECT_EQ(importar->text().toStdString(), "Importar certificado (.pfx)");
  // This answers the question for the file. No picker choice is queued yet, since the failed
  // attempt must not get that far.
  host_.Perguntas().QueueAnswer(pki.clientP12);
  importar->click();
  // rfind with position 0 is a "starts with" test: it gives 0 only when the message begins with
  // this text.
  EXPECT_EQ(Mensagens().back().rfind("Senha do certificado incorreta", 0), 0u) << Mensagens().back();
  EXPECT_NE(Mensagens().back().find("Configurações › 8.NF-e"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(importado));

  // The password is corrected in the edit alone, without Grava(), so the import has to follow what
  // the screen shows.
  painel.findChild<QLineEdit*>("edtCertificadoSenha")->setText(QString::fromStdString(pki.senha));
  host_.Perguntas().QueueAnswer(pki.clientP12);
  host_.Funcoes().FilaEscolhaRegistro(0);
  importar->click();
  ASSERT_TRUE(std::filesystem::exists(importado)) << Mensagens().back();
  const auto perms = std::filesystem::status(importado).permissions();
  // The mask keeps the nine rwx bits, and what is left must be exactly 0600: 0400 for owner read
  // plus 0200 for owner write.
  EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(Nfe("CNFE_CERTIFICADO_SERIE"), pki.clientSerial);
  EXPECT_EQ(painel.findChild<QLineEdit*>("edtCertificadoSerie")->text().toStdString(), pki.clientSerial);
}

// A shop user who did not install the programs (the program folder another
// account's, read-only) imports the certificate from the NF-e tab: it goes
// into that user's own store under their home, owner-only, never into the
// program folder, and the picker lists it with the installation's
// certificates after it. The machine's store is refused to them with what to do.
class CertificadoOutroUsuarioTest : public EditorAberto {
 protected:
  // Lays out a program folder with certificates in both stores, gives it to another account, moves
  // the user's state folder under raiz_ and only then opens the editor again, so that the editor
  // works with all of this in place. Changing a file's owner needs root, hence the skip for
  // others.
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "giving the program folder to another account needs root";
    raiz_ = ::nfe::teste::PastaTemporaria("outro-usuario");
    pastaPrograma_ = raiz_ / "bin";
    std::filesystem::create_directories(pastaPrograma_ / "Certificados" / "CurrentUser" / "My");
    std::filesystem::create_directories(pastaPrograma_ / "Certificados" / "LocalMachine" / "My");
    const auto& pki = ::nfe::teste::TestPki();
    // What an earlier version left in the installation's store, and what the
    // administrator put in the machine's.
    std::filesystem::copy_file(pki.sanP12, pastaPrograma_ / "Certificados" / "CurrentUser" / "My" / "antigo.pfx");
    std::filesystem::copy_file(::nfe::teste::CertificadoVencidoP12(),
                               pastaPrograma_ / "Certificados" / "LocalMachine" / "My" / "maquina.pfx");
    // The iterator visits what lies below the folder but not the folder itself, which gets its
    // owner and mode separately after the loop.
    for (const auto& entrada : std::filesystem::recursive_directory_iterator(pastaPrograma_)) {
      ASSERT_EQ(::chown(entrada.path().c_str(), kOutraConta, kOutraConta), 0);
      ::chmod(entrada.path().c_str(), entrada.is_directory() ? 0755 : 0644);
    }
    ASSERT_EQ(::chown(pastaPrograma_.c_str(), kOutraConta, kOutraConta), 0);
    // 0555 lets everyone list and enter the folder and nobody write to it by mode. It comes after
    // the copies, which need to write there.
    ASSERT_EQ(::chmod(pastaPrograma_.c_str(), 0555), 0);
    // The value is copied into a string because the pointer from getenv() need not survive the
    // setenv() that follows.
    const char* antes = std::getenv("XDG_STATE_HOME");
    if (antes != nullptr) estadoAntes_ = antes;
    ::setenv("XDG_STATE_HOME", (raiz_ / "casa" / "estado").c_str(), 1);
    Executa("UPDATE EMPRESA SET EMPR_UF = 'SP', EMPR_CNPJ = '12.345.678/0001-95' WHERE EMPR_ID = 1");
    Reabre();
    db::DataSet& nfe = dm_->cdsConfNfe;
    // The right password is there from the start, so these tests can import at the first click.
    nfe.Set(nfe.Edit(0), "CNFE_CERTIFICADO_SENHA", pki.senha);
    nfe.Set(nfe.Edit(0), "CNFE_RAZAO_SOCIAL", "EMPRESA TESTE LTDA");
  }
  void TearDown() override {
    if (estadoAntes_) {
      ::setenv("XDG_STATE_HOME", estadoAntes_->c_str(), 1);
    } else {
      ::unsetenv("XDG_STATE_HOME");
    }
  }
  // The user's own store for this installation.
  std::filesystem::path StoreDoUsuario() const {
    // Derived from the program folder on each call, so it has a meaning only after SetUp() has set
    // pastaPrograma_.
    return platform::PastaExecucaoDoUsuario(pastaPrograma_) / "Certificados" / "CurrentUser" / "My";
  }
  // Every file under the program folder.
  std::vector<std::string> ArquivosDoPrograma() const {
    std::vector<std::string> arquivos;
    for (const auto& e : std::filesystem::recursive_directory_iterator(pastaPrograma_)) {
      if (!e.is_directory()) arquivos.push_back(e.path().lexically_relative(pastaPrograma_).string());
    }
    // Directory iteration has no fixed order; sorting lets two lists be compared directly. They
    // hold relative names, so a file added, removed or renamed shows up as a difference, but
    // changed contents do not.
    std::sort(arquivos.begin(), arquivos.end());
    return arquivos;
  }

  // Used as both owner and group. It has to differ from 0, the account the test runs under.
  static constexpr uid_t kOutraConta = 65534;
  std::filesystem::path raiz_;
  std::optional<std::string> estadoAntes_;
};

TEST_F(CertificadoOutroUsuarioTest, ImportGoesIntoTheUsersOwnStoreAndThePickerListsItBeforeTheInstallations) {
  const auto& pki = ::nfe::teste::TestPki();
  // Taken before the panels exist, so a file that building, showing or importing leaves in the
  // program folder is noticed.
  const std::vector<std::string> doPrograma = ArquivosDoPrograma();
  PainelNfe painel(*editor_);
  PainelEmitenteNfe emitente(*editor_, painel.Paginas());
  painel.show();
  painel.Mostra();
  emitente.Mostra();
  host_.Perguntas().QueueAnswer(pki.clientP12);
  host_.Funcoes().FilaEscolhaRegistro(0);
  painel.findChild<QPushButton*>("btnImportarCertificado")->click();

  const std::filesystem::path importado = StoreDoUsuario() / (pki.clientSerial + ".pfx");
  ASSERT_TRUE(std::filesystem::exists(importado)) << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(std::filesystem::status(importado).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(ArquivosDoPrograma(), doPrograma) << "the program folder is not this user's to write";
  // The first the picker offered is the user's own, chosen and shown.
  EXPECT_EQ(Nfe("CNFE_CERTIFICADO_SERIE"), pki.clientSerial);
  EXPECT_EQ(painel.findChild<QLineEdit*>("edtCertificadoSerie")->text().toStdString(), pki.clientSerial);

  // The signer finds all three, the user's own first: those in the
  // installation's stores keep working.
  ::nfe::TFiscalNFe sonda;
  EmitenteSefaz configura(*dm_, sonda, pastaPrograma_.string());
  configura.AtualizaConfigFiscal();
  auto& crypt = sonda.SSL().SSLCryptClass();
  crypt.LerCertificadosStore();
  // The three are the file just imported, antigo.pfx and maquina.pfx. The order is checked for the
  // first two only.
  ASSERT_EQ(crypt.ListaCertificados().Count(), 3u);
  EXPECT_EQ(crypt.ListaCertificados()[0].NumeroSerie(), pki.clientSerial);
  EXPECT_EQ(crypt.ListaCertificados()[1].NumeroSerie(), pki.sanSerial);
  // Selects the certificate of antigo.pfx, in the configuration and in the SSL object alike, to
  // prove that one from the installation's store can still be loaded and not merely listed.
  sonda.Configuracoes().Certificados().SetNumeroSerie(pki.sanSerial);
  sonda.SSL().SetNumeroSerie(pki.sanSerial);
  EXPECT_NO_THROW(sonda.SSL().GarantirCertificadoCarregado());
}

TEST_F(CertificadoOutroUsuarioTest, ImportIntoTheMachinesStoreIsRefusedSayingWhatToDo) {
  const auto& pki = ::nfe::teste::TestPki();
  const std::vector<std::string> doPrograma = ArquivosDoPrograma();
  PainelNfe painel(*editor_);
  PainelEmitenteNfe emitente(*editor_, painel.Paginas());
  // Switches the component to the machine's store after it has been configured, so the import aims
  // there although the rest of the setup is that of the test above.
  emitente.Sefaz().AposConfigurar = [](::nfe::TFiscalNFe& c) {
    c.SSL().SetStoreLocation(::nfe::TSSLStoreLocation::slLocalMachine);
  };
  painel.show();
  painel.Mostra();
  emitente.Mostra();
  // Only the file is answered; no picker choice is queued because the refusal comes before a
  // certificate could be chosen.
  host_.Perguntas().QueueAnswer(pki.clientP12);
  painel.findChild<QPushButton*>("btnImportarCertificado")->click();
  ASSERT_FALSE(Mensagens().empty());
  EXPECT_NE(Mensagens().back().find("não foi importado"), std::string::npos) << Mensagens().back();
  EXPECT_NE(Mensagens().back().find("Peça ao administrador"), std::string::npos) << Mensagens().back();
  EXPECT_EQ(ArquivosDoPrograma(), doPrograma);
  EXPECT_EQ(Nfe("CNFE_CERTIFICADO_SERIE"), "<null>");
}

// The logo left for the printouts goes in this process's own temporary
// folder. The shared one is anyone's to write in: a link another OS user put
// there under the logo's fixed names would have the form, as it shows the
// logo, write it over a file of this user's (or root's).
TEST_F(PainelEmitenteNfeTest, ShowingTheLogoWritesNothingThroughLinksInTheSharedTemporaryFolder) {
  // mkdtemp() writes the random part over the X's in place, so it needs a writable buffer, and
  // `modelo` holds the real folder name afterwards.
  std::string modelo = (std::filesystem::temp_directory_path() / "logo-compartilhada-XXXXXX").string();
  ASSERT_NE(::mkdtemp(modelo.data()), nullptr);
  const std::filesystem::path compartilhada = modelo;
  // The target lies beside the shared folder, not in it, so it survives remove_all() and is
  // removed on its own at the end.
  const std::filesystem::path vitima = compartilhada.string() + ".vitima";
  std::ofstream(vitima) << "arquivo do usuário";
  // Both the final name and the ".novo" one are links to the target, so a write through either
  // would change its contents.
  for (const char* nome : {"LogoNFe.bmp.novo", "LogoNFe.bmp"}) std::filesystem::create_symlink(vitima, compartilhada / nome);
  // This process's own folder is made once, outside the one under test.
  (void)platform::GetTempDirectory();
  const char* antes = std::getenv("TMPDIR");
  const std::string tmpdirAntes = antes != nullptr ? antes : "";
  ::setenv("TMPDIR", compartilhada.c_str(), 1);

  // A small real BMP is encoded in memory and put into the row, so that the form has a logo it can
  // decode and show.
  QImage imagem(12, 8, QImage::Format_RGB32);
  imagem.fill(Qt::blue);
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(imagem.save(&buffer, "BMP"));
  db::DataSet& nfe = dm_->cdsConfNfe;
  nfe.Set(nfe.Edit(0), "CNFE_LOGO_MARCA", db::Binary{bmp.toStdString()});
  {
    // The inner scope destroys both panels while TMPDIR still points at the shared folder, so
    // writes made on closing are covered too.
    PainelNfe painel(*editor_);
    PainelEmitenteNfe emitente(*editor_, painel.Paginas());
    painel.show();
    painel.Mostra();
    emitente.Mostra();
  }
  if (antes != nullptr) {
    ::setenv("TMPDIR", tmpdirAntes.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  std::stringstream lido;
  lido << std::ifstream(vitima).rdbuf();
  // Unchanged contents alone would not be enough: a rename over a link replaces the link and
  // leaves its target as it was. The loop below therefore checks that both links are still there.
  EXPECT_EQ(lido.str(), "arquivo do usuário");
  for (const char* nome : {"LogoNFe.bmp.novo", "LogoNFe.bmp"}) {
    EXPECT_TRUE(std::filesystem::is_symlink(compartilhada / nome)) << nome << " was replaced";
  }
  std::filesystem::remove_all(compartilhada);
  std::filesystem::remove(vitima);
}

}  // namespace
}  // namespace packages::configuracoes::ui
