// Functions with which DOM-based readers take typed values, CNPJ/CPF, the
// environment code and the XML signature out of a parsed TFiscalXmlDocument.
// Pure functions over the given nodes; re-entrant.
#pragma once

#include <string>
#include <string_view>

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/xml/fiscal_xml_document.h"
#include "nfe_component/xml/signature.h"
#include "nfe_component/xml/tipo_campo.h"
#include "nfe_component/xml/valor_campo.h"

namespace nfe {

// The attribute's value, trimmed; "" when attribute is null.
std::string ObterValorAtributo(const TFiscalXmlAttribute* attribute);

// The node's text, trimmed ("" when node is null), converted by `tipo`:
// texts; integers from the digits; dates and times as day counts (any UTC
// offset, "Z" and fractions of a second dropped); decimals with "." or ","
// (0 when empty or not a number); Booleans.
// Throws: platform::Error "Node <name> com conteúdo inválido. text" for a
// type above 22; EConvertError for text that is not the date/time asked for.
ValorCampo LerConteudoTag(const TFiscalXmlNode* node, TipoCampo tipo);

// The text of the child CNPJ, or of the child CPF when CNPJ is blank.
std::string LerCNPJCPF(const TFiscalXmlNode* node);

// Environment code "1" production / "2" homologation.
std::string TipoAmbienteToStr(TpcnTipoAmbiente environment);
// ok false and taProducao for a code outside the table.
TpcnTipoAmbiente StrToTipoAmbiente(bool& ok, std::string_view text);

// Fills `signature` from a Signature element (URI of SignedInfo/Reference,
// DigestValue, SignatureValue, X509Certificate; missing parts give empty
// texts). A null node leaves `signature` unchanged.
void LerAssinatura(const TFiscalXmlNode* signatureNode, TSignature& signature);

}  // namespace nfe
