/*
 * Prepares the offscreen screen and examines a window page by page, gathering findings as text.
 * The screen is fixed first, through an environment variable that Qt reads when the application
 * object is built. After that, each examination lets pending events run, passes the window to the
 * examiners, merges their findings into the caller's list and saves a picture. An empty list at
 * the end means nothing was found.
 */
#include "checks/forms/janela_da_loja.h"

#include "checks/forms/exame_lugar.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QWidget>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace checks::forms {
namespace {

// Handling one event can post others, such as a layout and then a repaint, so several rounds run;
// the fixed count ends even if a window keeps posting.
void Assenta() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

void Foto(QWidget* janela, const std::filesystem::path& pasta, const std::string& nome) {
  Assenta();
  janela->grab().save(QString::fromStdString((pasta / (nome + ".png")).string()));
}

}  // namespace

void PreparaTelaDaLoja(const std::filesystem::path& pasta) {
  std::filesystem::create_directories(pasta);
  const std::filesystem::path config = pasta / "tela_1366x768.json";
  // The checks running side by side share the folder: each writes its own
  // copy and moves it into place whole, so none reads a file half written.
  const std::filesystem::path copia = pasta / ("tela_1366x768.json." + std::to_string(getpid()));
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // copy before the rename.
  std::ofstream(copia) << R"({"screens":[{"name":"loja","x":0,"y":0,"width":1366,"height":768,)"
                          R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
  std::filesystem::rename(copia, config);
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
}

RegrasExame RegrasDoSistema() {
  RegrasExame regras;
  // The NF-e list shows these fields titled by their own names.
  for (const char* campo :
       {"NTFI_CHAVE_ACESSO_NFE", "NTFI_CHAVE_ACESSO_NFE_CANC", "NTFI_DEVOLUCAO_CHAVE_ACESSO_NFE", "NTFI_OMIE_CUPOM_ID",
        "NTFI_OMIE_CUPOM_ID_CANC", "NTFI_OMIE_CUPOM_LOTE_ID", "NTFI_NUM_PROTOCOLO_NFE_CANC", "NTFI_NUM_RECIBO_NFE_CANC",
        "NTFI_DTA_HORA_NFE_CANC", "NTFI_JUSTIFICATIVA_CANC"}) {
    regras.titulosDeCampo.insert(campo);
  }
  // So do these of the slips list, read once the clerk asks for it.
  for (const char* campo : {"BOLT_NOSSO_NUMERO", "BOLT_MENSAGEM", "CLIE_CNPJ", "BOLT_JUROSDIA", "BOLT_MULTA", "BOLT_URL",
                            "BOLT_REGISTRADO", "BOLT_IID"}) {
    regras.titulosDeCampo.insert(campo);
  }
  return regras;
}

void ExaminaComAbas(QWidget* janela, const std::filesystem::path& pasta, const std::string& nome,
                       std::vector<std::string>& achados) {
  Assenta();
  const RegrasExame regras = RegrasDoSistema();
  // Parts outside the tabs are examined again with every page, so a finding already listed is
  // dropped; the order of first appearance stays.
  auto junta = [&](const std::vector<std::string>& novos) {
    for (const std::string& a : novos) {
      if (std::find(achados.begin(), achados.end(), a) == achados.end()) achados.push_back(a);
    }
  };
  junta(ExaminaJanela(janela, regras));
  junta(ExaminaSobreposicoes(janela));
  junta(ExaminaLugarETitulo(janela));
  Foto(janela, pasta, nome);
  for (QTabWidget* abas : janela->findChildren<QTabWidget*>()) {
    if (!abas->isVisibleTo(janela)) continue;
    const int atual = abas->currentIndex();
    for (int i = 0; i < abas->count(); ++i) {
      // The current page was examined above, before the loop.
      if (i == atual || !abas->isTabEnabled(i) || !abas->isTabVisible(i)) continue;
      abas->setCurrentIndex(i);
      Assenta();
      junta(ExaminaJanela(janela, regras));
      junta(ExaminaSobreposicoes(janela));
      // The index counts from zero: with three usable pages and page 0 open, the suffixes are 1
      // and 2, and page 0 is in the plain picture.
      Foto(janela, pasta, nome + "-" + abas->objectName().toStdString() + "-" + std::to_string(i));
    }
    // Puts the first page back, so the next tab widget is examined against the window as it
    // opened.
    abas->setCurrentIndex(atual);
  }
}

std::string Relatorio(const std::vector<std::string>& achados) {
  std::ostringstream s;
  for (const std::string& a : achados) s << "  " << a << "\n";
  return s.str();
}

}  // namespace checks::forms
