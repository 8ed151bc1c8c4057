// The NF-e tab's emitter, certificate, contingency, folder, logo and
// authorised-download settings, on the pages of the standard set: "&Emitente"
// (the registration data with "Buscar dados SEFAZ", "Copiar de empresa",
// "Copiar para empresa" and the city), "&Geral" (certificate, schema folder,
// DANFE logo), its sub-tabs "NF-e" and "NFC-e" (each form of emission with
// its contingency) and "Autorização download". Bound to the company's
// CONF_NFE row like the rest of the tab; the certificate password is shown
// in password echo. Owns the NF-e component the tab configures for its
// calls. UI thread only.
#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "packages/configuracoes/arquivos_nfe.h"
#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/emitente_nfe.h"
#include "packages/configuracoes/emitente_sefaz.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

namespace packages::ui {
class DbEdit;
}

namespace packages::configuracoes::ui {

// One edit of the emitter block: caption, CONF_NFE column, object name and
// what it holds (free text, digits, or a number shown under its mask). Both
// page sets show the same block.
enum class TipoCampoEmitente { kTexto, kDigitos, kCpfCnpj, kCep, kTelefone };
struct CampoEmitente {
  const char* rotulo;
  const char* coluna;
  const char* nome;
  TipoCampoEmitente tipo;
  int tamanho = 0;  // characters the column holds (0: the edit's mask limits it)
};
const std::vector<CampoEmitente>& CamposEmitente();
// The edit of `campo` named `nome` on `dono`.
packages::ui::DbEdit* EditEmitente(const CampoEmitente& campo, const std::string& nome, QWidget* dono);

class PainelEmitenteNfe : public QObject {
 public:
  // Fills the pages of `subAbas` (PainelNfe::Paginas()).
  PainelEmitenteNfe(EditorConfSistema& editor, QTabWidget* subAbas);
  ~PainelEmitenteNfe() override;

  EmitenteSefaz& Sefaz() { return *sefaz_; }
  QWidget* Pagina(const char* nome) const;

  // After the editor shows: the combos, the list and the logo.
  void Mostra();

 private:
  QWidget* MontaEmitente();
  QWidget* MontaGeral();
  QWidget* MontaAutorizados();
  void Recarrega();
  void MostraLogo();
  template <typename Fn>
  void Protegido(Fn&& fn);

  EditorConfSistema& editor_;
  QTabWidget* subAbas_;
  std::unique_ptr<EmitenteSefaz> sefaz_;
  EmitenteNfe emitente_;
  ArquivosNfe arquivos_;
  platform::db::DataSet cidades_;
  QWidget* emitentePg_ = nullptr;
  QWidget* geralPg_ = nullptr;
  QWidget* autorizadosPg_ = nullptr;
  QComboBox* formaNfe_ = nullptr;
  QComboBox* formaNfce_ = nullptr;
  QWidget* contingenciaNfe_ = nullptr;
  QWidget* contingenciaNfce_ = nullptr;
  QListWidget* lista_ = nullptr;
  QPlainTextEdit* errosContingencia_ = nullptr;
  QLabel* logo_ = nullptr;
  bool carregando_ = false;
};

}  // namespace packages::configuracoes::ui
