// ServicosFrontdesk: the outside services the cash packages reach through
// the stand-in host. From the installation's configuration it builds the
// Omie client (its address from "varejon.ini"; initialised when Omie is
// active for the company, else left for the settings package to initialise)
// and the SaibWeb client (configured by the packages from CONF_SAIBWEB
// before each use), and publishes them on the host's main form in the slots
// "OmieInterface" and "SaibWebInterface". Must outlive the main form's
// packages. UI thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "packages/common/caixa_servicos.h"
#include "packages/common/funcoes.h"
#include "packages/configuracoes/omie_configuracao_cliente.h"
#include "shared/omie_client/omie_interface.h"
#include "shared/saibweb/saib_web_interface.h"

class QWidget;

namespace packages::frontdesk {

class ServicosFrontdesk {
 public:
  // `log` hears why the Omie client could not be prepared (then the packages
  // find it uninitialised, and say so); may be empty.
  ServicosFrontdesk(TFuncoes& funcoes, const std::filesystem::path& pastaInstalacao,
                    std::function<void(const std::string&)> log = {});
  ServicosFrontdesk(const ServicosFrontdesk&) = delete;
  ServicosFrontdesk& operator=(const ServicosFrontdesk&) = delete;

  // Fills the slots of `mainForm` (creating "SaibWebInterface" when missing).
  void Publica(QWidget* mainForm);

  // The Omie client is initialised (Omie was active at the start).
  bool OmieDisponivel() const { return caixinha_ != nullptr && omie_.Inicializado(); }
  ServicosCaixa Servicos() { return {caixinha_.get(), &saibWebCaixa_}; }

 private:
  shared::omie::TOmieInterface omie_;
  // One object serves the tills (CaixinhaOmie, the slot's type) and the
  // settings package, which finds its side through the same slot.
  class OmieDoHost : public CaixinhaOmieCliente<shared::omie::TOmieInterface>,
                     public configuracoes::OmieConfiguracaoCliente {
   public:
    explicit OmieDoHost(shared::omie::TOmieInterface& omie)
        : CaixinhaOmieCliente<shared::omie::TOmieInterface>(omie), configuracoes::OmieConfiguracaoCliente(omie) {}
  };
  std::unique_ptr<OmieDoHost> caixinha_;
  shared::saibweb::TSaibWebInterface saibWeb_;
  SaibWebCaixaCliente<shared::saibweb::TSaibWebInterface> saibWebCaixa_{saibWeb_};
};

}  // namespace packages::frontdesk
