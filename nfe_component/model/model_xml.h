// The generator and signature types that the document model owns: the
// processed note holds a TGerador, the document a TSignature.
// Each object belongs to the thread of its document.
#pragma once

#include "nfe_component/xml/gerador.h"
#include "nfe_component/xml/signature.h"
