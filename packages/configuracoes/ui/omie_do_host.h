// The host's Omie component, found in the main form's "OmieInterface" slot:
// the slot holds an OmieConfiguracao*, or the tills' CaixinhaOmie* of an
// object that is one as well. Null when the host has none. UI thread only.
#pragma once

#include <QWidget>

#include "packages/configuracoes/omie_configuracao.h"

namespace packages::configuracoes::ui {

OmieConfiguracao* OmieDoHost(QWidget* mainForm);

}  // namespace packages::configuracoes::ui
