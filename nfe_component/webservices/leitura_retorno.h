// Field readers shared by the tax-authority reply readers: children found by
// local name (any namespace prefix), trimmed texts, integers from the digits,
// date-times as written (offset dropped). Missing children give "", 0 or the
// zero date; a malformed date-time throws (the readers turn it into false).
// Pure functions over a parsed tree; any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/xml/fiscal_xml_document.h"
#include "platform/core/date_time.h"

namespace nfe::retorno {

// The frame of every reply reader: parses `xml` and hands its root to `ler`,
// returning what `ler` returns. An empty or unparsable text, or a field `ler`
// cannot read (it throws), gives false; a document without root gives
// `semRaiz`.
bool LerDocumento(const std::string& xml, bool semRaiz, const std::function<bool(const TFiscalXmlNode*)>& ler);

const TFiscalXmlNode* Filho(const TFiscalXmlNode* no, std::string_view nome);
std::string Texto(const TFiscalXmlNode* no, std::string_view nome);
// The digits of the content as a number (0 without digits; more than 18
// significant digits give 0: leading zeros carry no value and do not count).
int64_t Inteiro(const TFiscalXmlNode* no, std::string_view nome);
// As Inteiro, for the answers' 32-bit fields: a value past 32 bits reads as
// 0, never as a wrapped smaller number (4294967396 would otherwise be 100).
int Inteiro32(const TFiscalXmlNode* no, std::string_view nome);
platform::TDateTime DataHora(const TFiscalXmlNode* no, std::string_view nome);
// A date written yyyy-mm-dd.
platform::TDateTime Data(const TFiscalXmlNode* no, std::string_view nome);
// "2" homologation; anything else production.
TpcnTipoAmbiente Ambiente(const TFiscalXmlNode* no, std::string_view nome);
std::string Atributo(const TFiscalXmlNode* no, std::string_view nome);

}  // namespace nfe::retorno
