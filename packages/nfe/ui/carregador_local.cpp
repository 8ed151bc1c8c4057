/*
 * Opens a form that lives in another package and undoes every step afterwards. The package is
 * loaded, its class is found in the registry and built, and the form runs modally inside exec, so
 * the call returns only after it closes. Exceptions become an alert, and control then reaches the
 * shared cleanup.
 */
#include "packages/nfe/ui/carregador_local.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "packages/common/ui/form_opener.h"
#include "packages/common/ui/host_objects.h"
#include "platform/core/ascii_text.h"

namespace packages::nfe {

void LoadDynaPackageLocal(CarregadorLocal& host, const std::filesystem::path& pacote, std::string_view classe,
                          std::string_view parametro, bool modal, int rotina) {
  TFuncoes& f = host.funcoes;
  // The open-form list holds upper-case names; this same key is checked, added and removed.
  const std::string nome = platform::ToUpper(classe);
  if (f.FormAberto(nome)) {
    f.Alerta("Não foi possível executar processo\rO cadastro solicitado já esta aberto", 1);
    return;
  }
  // Becomes true only after a successful load, so a failed load skips the unloading and leaves the
  // opening parameter as it was.
  bool carregado = false;
  std::unique_ptr<QWidget> form;
  try {
    f.MSGAguarde("Aguarde...", true);
    const PackageLoad carga = host.loader.Load(pacote);
    // A package that does not load, or lacks the class, is said as an
    // opening error: the clerk's menu choice never ends in silence.
    if (!carga.ok) throw std::runtime_error(carga.erro);
    {
      carregado = true;
      if (rotina > 0) {
        f.SetParametrosAbertura(std::to_string(rotina));
        f.PermissoesUsuario(-1);
      }
      const FormFactory* fabrica = host.registry.Find(classe);
      if (fabrica == nullptr) throw std::runtime_error("O pacote não registra a classe " + std::string(classe) + ".");
      {
        form = (*fabrica)(nullptr);
        if (auto* redimensionar = form->findChild<QCheckBox*>("chkRedimensionar")) redimensionar->setChecked(false);
        f.Janelas().push_back(nome);
        if (auto* edit = form->findChild<QLineEdit*>("edtParametros")) {
          edit->setText(QString::fromStdString(std::string(parametro)));
          ui::SetTag(edit, ui::kTagParametros);
        }
        auto* dialogo = dynamic_cast<QDialog*>(form.get());
        if (modal && dialogo != nullptr) {
          QWidget fundo(nullptr, Qt::FramelessWindowHint);
          fundo.setStyleSheet("background-color: black;");
          // 160 of 255 is about 63% opacity, so the main form stays visible beneath.
          fundo.setWindowOpacity(160.0 / 255.0);
          if (host.mainForm != nullptr && host.mainForm->findChild<QWidget*>("panelPrincipal") != nullptr) {
            const QRect r = host.mainForm->geometry();
            fundo.setGeometry(r.left() + 4, r.top(), r.width(), r.height());
            fundo.show();
          } else {
            fundo.showMaximized();
          }
          f.MSGAguarde("", false);
          if (host.onShown) {
            QWidget* mostrado = dialogo;
            // Queued before exec, which blocks; the zero timer fires once the dialog's event loop
            // runs.
            QTimer::singleShot(0, dialogo, [&host, mostrado] { host.onShown(mostrado); });
          }
          dialogo->exec();
          fundo.close();
        }
      }
    }
  } catch (const std::exception& e) {
    f.Alerta("Erro no processo de abertura do formulário.\r[" + std::string(e.what()) + "]", 1);
  }
  if (carregado) {
    // The form goes before the package is unloaded, because its code, destructor included, lives
    // in that library.
    form.reset();
    host.loader.Unload(pacote);
    auto& janelas = f.Janelas();
    // Finds nothing when the failure came before the name was added.
    for (auto it = janelas.begin(); it != janelas.end(); ++it) {
      if (*it == nome) {
        janelas.erase(it);
        break;
      }
    }
    f.SetParametrosAbertura(ui::kRotinaAbertaPorPacote);
    f.PermissoesUsuario(-1);
  }
  // Also reached after a failure, when the wait message may still be showing.
  f.MSGAguarde("", false);
}

}  // namespace packages::nfe
