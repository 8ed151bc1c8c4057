/*
 * Turns a request for a routine into a modal form and its reply. AbrirRotina settles which package
 * and class are meant, AbrirMenu brackets the opening between loading and unloading the package,
 * and MostraModal, where the successful paths end, creates the form, runs it and reads its reply.
 * The window list and command mailbox in funcoes_ are shared with the forms, so the order of their
 * updates matters.
 */
#include "packages/common/ui/form_opener.h"

#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <memory>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/host_objects.h"
#include "platform/core/ascii_text.h"

namespace packages::ui {

FormOpener::FormOpener(QWidget* mainForm, TFuncoes& funcoes, FormRegistry& registry, PackageLoader& loader,
                       std::filesystem::path installDir)
    : mainForm_(mainForm), funcoes_(funcoes), registry_(registry), loader_(loader), installDir_(std::move(installDir)) {}

// The message is returned in erro even when avisaFalhas_ suppresses the alert, so a quiet caller
// can still report it.
Abertura FormOpener::Falha(std::string mensagem) {
  if (avisaFalhas_) funcoes_.Alerta(mensagem, platform::kAlertaErro);
  return Abertura{false, {}, std::move(mensagem)};
}

bool FormOpener::PacoteInstalado(std::string_view nomeBpl) const {
  const std::optional<std::filesystem::path> caminho = CaminhoPacote(nomeBpl, installDir_);
  // With an error code, a path that cannot be examined counts as not installed instead of
  // throwing.
  std::error_code ec;
  return caminho && std::filesystem::is_regular_file(*caminho, ec);
}

Abertura FormOpener::AbrirMenu(const MenuEntry& entry, std::optional<std::string> parametro) {
  std::optional<std::filesystem::path> caminho = CaminhoPacote(entry.nomeBpl, installDir_);
  if (!caminho) return Falha("Nome de pacote inválido no menu: \"" + entry.nomeBpl + "\".");
  PackageLoad load = loader_.Load(*caminho);
  if (!load.ok) return Falha("Não foi possível carregar o pacote " + entry.nomeBpl + ".\r[" + load.erro + "]");
  funcoes_.SetBplAtiva(caminho->string());
  funcoes_.SetParametrosAbertura(std::to_string(entry.id));
  Abertura abertura;
  if (registry_.Find(entry.classeForm) == nullptr) {
    abertura = Falha("A classe " + entry.classeForm + " não foi registrada pelo pacote " + entry.nomeBpl + ".");
  } else {
    // Only nullopt falls back to the menu's parameter; an empty string passed by the caller is
    // used as it is.
    abertura = MostraModal(entry.classeForm, parametro.value_or(entry.parametro));
  }
  // The form is gone by now: nothing of the package is left to outlive it.
  loader_.Unload(*caminho);
  return abertura;
}

// Tries the most specific request first: a named package, then a class already registered, and
// last the routine number looked up in the menu.
Abertura FormOpener::AbrirRotina(const RotinaPedido& pedido) {
  if (!pedido.pacote.empty()) {
    MenuEntry entry;
    entry.nomeBpl = pedido.pacote;
    entry.classeForm = pedido.classe;
    entry.parametro = pedido.parametro;
    return AbrirMenu(entry);
  }
  if (!pedido.classe.empty() && registry_.Find(pedido.classe) != nullptr) {
    return AbrirClasse(pedido.classe, pedido.parametro);
  }
  int32_t numero = 0;
  try {
    size_t usado = 0;
    numero = std::stoi(pedido.rotina, &usado);
    // stoi stops at the first character it cannot use: "12a" yields 12 with usado 2 against a size
    // of 3, so it is rejected through the same catch as empty or out-of-range text.
    if (usado != pedido.rotina.size()) throw std::invalid_argument(pedido.rotina);
  } catch (const std::exception&) {
    return Falha("Rotina inválida: \"" + pedido.rotina + "\".");
  }
  std::optional<MenuEntry> entry;
  try {
    entry = LerMenu(funcoes_, numero);
  } catch (const std::exception& e) {
    return Falha("Erro ao ler a rotina " + pedido.rotina + ".\r[" + e.what() + "]");
  }
  if (!entry) return Falha("Rotina " + pedido.rotina + " não encontrada no menu.");
  // The (number, class) form names the class to create from the routine's package.
  if (!pedido.classe.empty()) entry->classeForm = pedido.classe;
  return AbrirMenu(*entry, pedido.parametro);
}

Abertura FormOpener::AbrirRotinaSemAviso(const RotinaPedido& pedido) {
  // The previous value is restored, not simply true, so a quiet call nested in another leaves the
  // outer one quiet; the catch does the same when an exception passes through.
  const bool antes = avisaFalhas_;
  avisaFalhas_ = false;
  Abertura abertura;
  try {
    abertura = AbrirRotina(pedido);
  } catch (...) {
    avisaFalhas_ = antes;
    throw;
  }
  avisaFalhas_ = antes;
  return abertura;
}

Abertura FormOpener::AbrirClasse(std::string_view classe, std::string_view parametro) {
  if (registry_.Find(classe) == nullptr) return Falha("A classe " + std::string(classe) + " não está registrada.");
  return MostraModal(classe, parametro);
}

// The class must already be registered, since the factory pointer is used unchecked; both callers
// look it up first.
Abertura FormOpener::MostraModal(std::string_view classe, std::string_view parametro) {
  const FormFactory* factory = registry_.Find(classe);
  funcoes_.SetWindowsReturn({});
  std::unique_ptr<QWidget> form;
  try {
    form = (*factory)(mainForm_);
  } catch (const std::exception& e) {
    return Falha("Erro ao abrir " + std::string(classe) + ".\r[" + e.what() + "]");
  }
  auto* dialog = dynamic_cast<QDialog*>(form.get());
  if (dialog == nullptr) return Falha("O formulário " + std::string(classe) + " não pode ser aberto como janela.");

  QLineEdit* edit = EditComTag(dialog);
  if (edit != nullptr) edit->setText(QString::fromStdString(std::string(parametro)));
  const std::string nome = platform::ToUpper(classe);
  funcoes_.Janelas().push_back(nome);
  PreparaJanela(dialog);
  if (OnShown) {
    QWidget* shown = dialog;
    // The zero timer fires only once an event loop runs, normally the one exec starts below; with
    // the dialog as context, it is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, dialog, [this, shown] { OnShown(shown); });
  }
  dialog->exec();

  Abertura abertura{true, {}, {}};
  // Read through a fresh lookup: the form may have replaced its edit.
  if (QLineEdit* depois = EditComTag(dialog)) abertura.retorno = depois->text().toStdString();
  auto& janelas = funcoes_.Janelas();
  // Removes a single entry, because the same class may be open more than once and each opening
  // added its own name.
  for (auto it = janelas.begin(); it != janelas.end(); ++it) {
    if (*it == nome) {
      janelas.erase(it);
      break;
    }
  }
  funcoes_.SetWindowsParams({});
  // A form a package opened over its own: the opener's rights are those of
  // the routine the host keeps for package-opened forms.
  if (!funcoes_.Janelas().empty()) funcoes_.SetParametrosAbertura(kRotinaAbertaPorPacote);
  form.reset();
  return abertura;
}

}  // namespace packages::ui
