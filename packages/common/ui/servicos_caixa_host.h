// The outside services of the cash packages as the host offers them: the
// CaixinhaOmie* in the main form's "OmieInterface" slot and the
// SaibWebCaixa* in its "SaibWebInterface" slot; a slot that is missing,
// empty or holds anything else gives null. UI thread only.
#pragma once

#include "packages/common/caixa_servicos.h"

class QWidget;

namespace packages::ui {

ServicosCaixa ServicosDoHost(QWidget* mainForm);

}  // namespace packages::ui
