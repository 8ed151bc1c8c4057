// The NF-e tab's plain settings pages, bound to the company's CONF_NFE row
// like the rest of the tab (loaded and stored with it): "&WebService"
// (destination state, environment, protocol, web-service messages, proxy),
// "E&mail" (texts and attachments sent with notes), "Tributação" (tax
// regime, rates, ISSQN, DANFE layout), "NFC-e / SAT" (consumer security
// code, limits, the errors that switch printing to contingency, the
// payment validator's key) and "Responsável técnico". Secrets (proxy
// password, consumer security code) are shown in password echo. UI thread
// only.
#pragma once

class QTabWidget;

namespace packages::configuracoes::ui {

// Adds the pages to `subAbas` (the NF-e tab's sub-tabs).
void MontaPaginasConfNfe(QTabWidget* subAbas);

}  // namespace packages::configuracoes::ui
