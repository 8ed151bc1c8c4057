// The NF-e component's back ends as the NF-e tab stores them in CONF_NFE
// (positions in the component's enumerations), the two presets of "Tipo
// biblioteca SSL", and the Internet-options preparation asked for with
// "Atualizar Reg.", written to the registry stand-in after a save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/db/data_set.h"

namespace packages::configuracoes {

// The item names of each combo, in the enumerations' order.
const std::vector<std::string>& NomesSslLib();
const std::vector<std::string>& NomesCryptLib();
const std::vector<std::string>& NomesHttpLib();
const std::vector<std::string>& NomesXmlSignLib();
const std::vector<std::string>& NomesSslType();

enum class PadraoSsl { kCapicom, kWinCrypt };

// The radio group's item for a stored SSL library: 2 Capicom, 4 Wincrypt,
// anything else none.
std::optional<PadraoSsl> PadraoDaBiblioteca(int64_t sslLib);

// Stores the preset's four library columns (SSL, crypt, HTTP, XML
// signature: Capicom 2/2/2/2, Wincrypt 4/3/2/2) on the CONF_NFE row; the
// SSL type stays.
void SetPadraoNfe(platform::db::DataSet& confNfe, PadraoSsl padrao);

// "SecureProtocols" for an SSL type (0..5), nullopt for 6, 7 and others.
std::optional<int32_t> SecureProtocols(int64_t sslType);

// Writes, under HKEY_CURRENT_USER, "CertificateRevocation" 0, the
// Software Publishing "State" 146944 and, when the type has one,
// "SecureProtocols". A key that cannot be opened is skipped.
void PrepararRegistro(platform::Registry& registro, int64_t sslType);

}  // namespace packages::configuracoes
