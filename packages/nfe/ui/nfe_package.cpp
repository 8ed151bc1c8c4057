// The nfe package as the host loads it: the main form TfNfe and the
// exported routines of exportacoes_nfe.h.
#include "packages/nfe/ui/tf_nfe.h"

VAREJON_PACKAGE("nfe", packages::nfe::ui::Register)
