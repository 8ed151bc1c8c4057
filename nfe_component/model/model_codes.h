// The code-table enumerations that type the coded fields of the document model
// (one byte each, converted to and from XML codes by the code tables).
// Constants only; safe from any thread.
#pragma once

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/codes/conversao_nfe.h"
