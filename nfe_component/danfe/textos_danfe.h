// The texts both printouts derive from a note: product code and description
// of an item, origin and tax situation code, and the two additional-data
// texts (the contributor's and the tax authority's). Lines are joined with
// "\n". Pure functions; safe from any thread.
#pragma once

#include <string>

#include "nfe_component/danfe/opcoes_danfe.h"
#include "nfe_component/model/nfe.h"

namespace nfe {

// The trimmed EAN when ImprimeCodigoEan is set and the EAN is neither empty
// nor "SEM GTIN"; else the trimmed product code.
std::string CodigoProduto(const TProd& prod, const OpcoesDanfe& opcoes);

// xProd, then the item's additional information on a line of its own.
std::string DescricaoItem(const TDetCollectionItem& item);

// Origin digit followed by the CSOSN when the item has one, else by the CST
// ("000", "0102").
std::string OrigemCST(const TICMS& icms);

// infCpl, then each contributor observation ("xCampo: xTexto"), each
// process reference, and the contingency entry of the note.
std::string InformacoesComplementares(const TNFe& nfe);

// infAdFisco, then each tax-authority observation ("xCampo: xTexto").
std::string InformacoesFisco(const TNFe& nfe);

}  // namespace nfe
