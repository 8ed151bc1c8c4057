// The generator and signature types that the document model owns.
#pragma once

#include "nfe_component/xml/gerador.h"
#include "nfe_component/xml/signature.h"
