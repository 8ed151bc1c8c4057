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

// The 36 digits "DADOS DA NF-e" a DANFE printed in security-form
// contingency (FS-IA, FS-DA) carries as its second bar code: recipient's
// state code (2), tpEmis (1), recipient's CNPJ/CPF (14), vNF in cents (14),
// 1/2 for own ICMS present/absent, 1/2 for ICMS-ST present/absent, day of
// emission (2) and a mod-11 check digit computed like the access key's.
// "" for any other emission type.
std::string DadosNFeContingencia(const TNFe& nfe);

}  // namespace nfe
