// What the NF-e writer builds on: code tables, field checks, key utilities,
// the string-template generator and the signature template.
#pragma once

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/codes/conversao_nfe.h"
#include "nfe_component/xml/formato_campo.h"
#include "nfe_component/xml/gerador.h"
#include "nfe_component/xml/signature.h"
#include "nfe_component/xml/valor_campo.h"
