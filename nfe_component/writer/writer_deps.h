// What the NF-e writer builds on: the code tables, the string-template
// generator with its field kinds and values, and the signature template.
// Declarations only; each header states its own contracts.
#pragma once

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/codes/conversao_nfe.h"
#include "nfe_component/xml/formato_campo.h"
#include "nfe_component/xml/gerador.h"
#include "nfe_component/xml/signature.h"
#include "nfe_component/xml/valor_campo.h"
