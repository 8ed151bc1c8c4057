// The etiquetas package as the host loads it.
#include "packages/labels/etiquetas/ui/etiquetas_package.h"

VAREJON_PACKAGE("etiquetas", packages::labels::etiquetas::Register)
