#include "packages/nfe/ui/exportacoes_nfe.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "packages/common/ui/host_objects.h"
#include "packages/common/ui/rotina_exportada.h"
#include "packages/nfe/ui/tf_nfe.h"
#include "platform/core/ascii_text.h"
#include "platform/core/dialogs.h"
#include "platform/core/plain_name.h"

namespace {

namespace ui = packages::ui;
using packages::nfe::ui::TfNfe;
using packages::TFuncoes;

constexpr char kFormAberto[] =
    "O módulo de NF-e está aberto: feche-o antes de chamar esta rotina.";

char* Copia(const std::string& texto) {
  char* copia = static_cast<char*>(std::malloc(texto.size() + 1));
  if (copia != nullptr) std::memcpy(copia, texto.c_str(), texto.size() + 1);
  return copia;
}

void Junta(std::string& texto, std::string_view parte) {
  if (!texto.empty() && !parte.empty()) texto += "\r\n";
  texto += parte;
}

// Runs `passo` on an unseen main form holding note (`nota`, `empresa`),
// with every alert collected into the text the routine returns.
template <typename Passo>
void Executa(int32_t nota, int32_t empresa, char** saida, Passo&& passo) {
  std::string texto;
  try {
    QWidget* principal = ui::FormPrincipalDoHost();
    if (principal == nullptr) {
      texto = ui::kSemHost;
    } else if (TfNfe::Abertos() > 0) {
      // One data module per package: the open form's would be disturbed.
      texto = kFormAberto;
    } else {
      TFuncoes& funcoes = ui::FuncBasico(principal);
      // Nobody sees this form: an alert would wait for a click that never comes.
      struct Desvio {
        TFuncoes& f;
        std::function<int(std::string_view, int, bool)> anterior;
        ~Desvio() { f.OnAlerta = std::move(anterior); }
      } desvio{funcoes, funcoes.OnAlerta};
      funcoes.OnAlerta = [&texto](std::string_view mensagem, int, bool) {
        Junta(texto, mensagem);
        return platform::kMrOk;
      };
      TfNfe form(funcoes);
      packages::nfe::ui::ConfiguraPeloHost(form, principal);
      form.Dm().AbreNota(nota, empresa);
      passo(form, texto);
    }
  } catch (const std::exception& e) {
    Junta(texto, e.what());
  } catch (...) {
    Junta(texto, "Erro desconhecido.");
  }
  if (saida != nullptr) *saida = Copia(texto);
}

bool NotaCarregada(TfNfe& form) { return form.Dm().cdsNotaFiscal.RowCount() > 0; }

// The module reads its fiscal settings (issuer, certificate, DANFE) for the
// company the host is open in: a note of another company is neither built
// nor printed with them.
bool DaEmpresaAberta(TfNfe& form, int32_t empresa, std::string& texto) {
  const int32_t aberta = form.FuncBasico()->Emp_ID();
  if (empresa == aberta) return true;
  Junta(texto, "A nota é da empresa " + std::to_string(empresa) + ", e o Varejon está aberto na empresa " +
                   std::to_string(aberta) + ": abra o Varejon na empresa da nota e tente de novo.");
  return false;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SalvarXMLBD(int32_t nota, int32_t empresa,
                                                                   const char* arquivoXml, char** saida) {
  // The data module stores the file named without surrounding blanks: the
  // caller's file is looked for, copied and deleted under that same name, so
  // a padded name never loses a file that is then not stored.
  const std::string nome =
      arquivoXml == nullptr ? std::string() : std::string(platform::TrimSpace(std::string_view(arquivoXml)));
  Executa(nota, empresa, saida, [&](TfNfe& form, std::string& texto) {
    // Only a bare name of the temporary folder: the caller's text never
    // reaches another folder.
    if (!platform::IsPlainFileName(nome) || nome.find("..") != std::string::npos ||
        nome.find('/') != std::string::npos || nome.find('\\') != std::string::npos) {
      Junta(texto, "Nome de arquivo inválido: " + nome);
      return;
    }
    if (!NotaCarregada(form)) {
      Junta(texto, "Nota não encontrada");
      return;
    }
    packages::nfe::TdmNfe& dm = form.Dm();
    const std::filesystem::path origem = std::filesystem::path(TFuncoes::GetTempDirectory()) / nome;
    if (std::filesystem::exists(origem)) {
      // The module packs from its own private folder.
      std::filesystem::copy_file(origem, std::filesystem::path(dm.GetTempDir()) / nome,
                                 std::filesystem::copy_options::overwrite_existing);
      packages::nfe::TdmNfe::LimpaArquivo(origem);
    }
    dm.SetNotaAtual(0);
    dm.StatusNota("Editar");
    dm.LoadXML(nome, false);
    dm.StatusNota("Gravar");
  });
}

extern "C" __attribute__((visibility("default"))) void ImprimirNota(int32_t nota, int32_t empresa, char** saida) {
  Executa(nota, empresa, saida, [empresa](TfNfe& form, std::string& texto) {
    if (!NotaCarregada(form) || !DaEmpresaAberta(form, empresa, texto)) return;
    // A printing failure goes to the note's log, not to the returned text.
    form.Dm().SetNotaAtual(0);
    form.Dm().StatusNota("Editar");
    form.Emissao().ImprimirDanfeNFe();
    form.Dm().StatusNota("Gravar");
  });
}

extern "C" __attribute__((visibility("default"))) void RecriarNFCE(int32_t nota, int32_t empresa, char** saida) {
  Executa(nota, empresa, saida, [empresa](TfNfe& form, std::string& texto) {
    if (!NotaCarregada(form) || !DaEmpresaAberta(form, empresa, texto)) return;
    form.Dm().SetNotaAtual(0);
    std::string mensagem;
    (void)form.Emissao().RecriaNFCe(form.Dm().FiscalNFe(), mensagem);
    // The preparation's text leads; alerts it raised follow.
    if (!mensagem.empty()) texto = texto.empty() ? mensagem : mensagem + "\r\n" + texto;
  });
}

extern "C" __attribute__((visibility("default"))) void LiberarTexto(char* texto) { std::free(texto); }
