// The code-table enumerations that type the coded fields of the document model.
#pragma once

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/codes/conversao_nfe.h"
