// The payment terms package as the host loads it.
#include "packages/registers/paymentterms/paymentterms_package.h"

VAREJON_PACKAGE("paymentterms", packages::paymentterms::Register)
