// The productlabelreport package as the host loads it.
#include "packages/labels/productlabelreport/ui/productlabelreport_package.h"

VAREJON_PACKAGE("productlabelreport", packages::labels::productlabelreport::Register)
