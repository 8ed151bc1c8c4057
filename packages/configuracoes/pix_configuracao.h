// TPixConfiguracao: the installation's PIX settings, kept for all companies in
// the company-0 GENERICA_BLOB row of type 43 as two Base64 INI texts: the full
// settings as edited (GEBL_BLOB1) and a reduced text for the point of sale
// (GEBL_BLOB2: the receiver and, for Banco Inter, its credentials with the
// contents of its key and certificate files). Loading restores Inter's files
// into "pix-config" under the run-time folder. Also the table of every PIX
// setting with the editor control that edits it, and the conversions between
// the controls' values and the full text. Lives for one load or one save,
// borrowing the helper; UI thread.
#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "packages/common/funcoes.h"
#include "platform/core/ini_file.h"

namespace packages::configuracoes {

class EPixConfiguracao : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Readers of the type-43 row take at most this many characters of each blob
// (line breaks included); a longer text is refused at save.
inline constexpr size_t kMaxBlobPix = 32000;

class TPixConfiguracao {
 public:
  // Throws EPixConfiguracao ("Para acessar os dados de acesso à Dashboard é
  // necessário estar conectado ao banco de dados.") without a helper or an
  // open connection. `pastaPrograma`: where file names without a folder are
  // looked for, and whose run-time folder holds "pix-config" (default: the
  // installation folder).
  explicit TPixConfiguracao(TFuncoes* funcoes, std::filesystem::path pastaPrograma = {});

  platform::IniFile& ParametrosPix() { return parametrosPix_; }
  void SetParametrosPix(platform::IniFile ini) { parametrosPix_ = std::move(ini); }
  const platform::IniFile& ParametrosPSP() const { return parametrosPsp_; }
  // Kept for the point of sale's callers; the settings never read it.
  const std::string& PSP() const { return psp_; }
  void SetPSP(std::string psp) { psp_ = std::move(psp); }

  // AtualizarParametrosPix, then AtualizarParametrosPSP.
  void CarregarConfiguracao();
  // Reads the row and parses both texts. Throws EPixConfiguracao ("Não foi
  // possível buscar as configurações de acesso, verifique a tabela
  // generica_blob.") for a missing row or a text that is not Base64.
  void AtualizarParametrosPix();
  // With PSP "Inter", restores its key and certificate from the reduced
  // text; file-system errors as std::filesystem::filesystem_error.
  void AtualizarParametrosPSP();
  // Rebuilds the reduced text from ParametrosPix and stores both with UPDATE OR
  // INSERT (the row is created when missing). Throws EPixConfiguracao ("Não
  // foi possível salvar as configurações de pix." CR CR cause); the row then
  // keeps its previous content.
  void GravarConfiguracao();

  // The PSP's name for its number; "" outside 0..18.
  static std::string InttoPSPString(int psp);
  // Base64 (one line) of a file's bytes. Throws EPixConfiguracao("Arquivo não
  // encontrado: " + file) when it does not exist.
  static std::string Encodeb64Stream(const std::filesystem::path& arquivo);
  // Writes the decoded bytes of `base64` to a new file of mode 0600 (replacing
  // one). Throws EPixConfiguracao for text that is not Base64.
  static void Decodeb64Stream(std::string_view base64, const std::filesystem::path& arquivo);

  // The Inter steps of the save and of the load.
  void PrepararGravarPspInter();
  void PrepararAtualizarPspInter();

  // A file key's value as a path: a bare name lies in the program folder.
  std::filesystem::path Caminho(const std::string& arquivo) const;
  const std::filesystem::path& PastaPrograma() const { return pasta_; }

 private:
  void GravarConfiguracaoPSP();
  void GravarConfiguracaoPix();

  TFuncoes* funcoes_;
  std::filesystem::path pasta_;
  platform::IniFile parametrosPix_;
  platform::IniFile parametrosPsp_;
  std::string psp_;
};

// ---- The editor's PIX controls ----------------------------------------------------

enum class TipoCampoPix {
  kTexto,    // free text
  kSenha,    // free text shown with password echo
  kArquivo,  // a file name ("Arq..." keys)
  kIndice,   // an integer: combo or radio-group index, spin value
  kLogico,   // check box: "1"/"0"
  kDecimal,  // a number written with "." as decimal separator
};

// What a load leaves in the control when the stored text lacks the key.
enum class AusentePix { kVazio, kMantem, kValor };

struct CampoPix {
  const char* secao;
  const char* chave;
  std::string controle;  // objectName of the editor control
  TipoCampoPix tipo;
  AusentePix ausente;
  const char* valor;     // the default for kValor, else the control's initial text
};
// Every key of the full text in the order written.
const std::vector<CampoPix>& CamposPix();

// The controls' values as text, by control name.
using ValoresPix = std::map<std::string, std::string>;
// The controls as the editor creates them (initial file names, 3600 ...).
ValoresPix ValoresIniciaisPix();
// Each control takes its key's value from the full text, with the defaults of
// missing keys; the proxy password is decoded; Bradesco loads only the pair of
// its certificate kind.
void CarregaValoresPix(const platform::IniFile& completo, ValoresPix& valores);
// The full text from the controls: sections and keys in table order, an empty
// line after each section, CR LF; the proxy password Base64 on one line;
// Sicredi's CertificadoCSR only when it names an existing file.
std::string MontaTextoPix(const ValoresPix& valores, const TPixConfiguracao& pix);

// Captions of the PSP pages (and of cbxPSPAtual) in PSP-number order.
const std::vector<std::string>& PaginasPsp();
// The 27 state codes, and the names of the PIX component's enumerations
// whose indexes the text stores.
const std::vector<std::string>& UFsPix();
const std::vector<std::string>& AmbientesPix();
const std::vector<std::string>& TiposChavePix();
const std::vector<std::string>& VersoesApiBB();
const std::vector<std::string>& VersoesApiPixPDV();
const std::vector<std::string>& NiveisLogPix();

}  // namespace packages::configuracoes
