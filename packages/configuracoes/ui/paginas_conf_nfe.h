// The NF-e tab's plain settings, bound to the company's CONF_NFE row like
// the rest of the tab (loaded and stored with it), each on its page of the
// standard set: "&WebService" (destination state, environment, protocol,
// web-service messages, the "&Proxy" group), "E&mail" (texts and
// attachments sent with notes), "&Emitente" (tax regime, rates, ISSQN), and
// on the "&Geral" page's sub-tabs the DANFE layout ("NF-e"), the consumer
// security code and limits ("NFC-e"), the payment validator's key
// ("Sat / CFe") and the "Responsável técnico". Secrets (proxy password,
// consumer security code) are shown in password echo. UI thread only.
#pragma once

class QTabWidget;

namespace packages::configuracoes::ui {

// Fills the pages of `paginas` (PainelNfe::Paginas()).
void MontaPaginasConfNfe(QTabWidget* paginas);

}  // namespace packages::configuracoes::ui
