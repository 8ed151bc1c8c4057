// The enveloped signature written as text, byte for byte as the libxml2
// signer writes it when it keeps a note's text (the template read into a
// tree, filled in and serialised without empty-element tags or line ends),
// and its SignedInfo in canonical form, for signing without a tree.
// Safe from any thread (the expanded template is kept per thread).
#pragma once

#include <string>
#include <string_view>

#include "nfe_component/util/assinatura_dfe.h"

namespace nfe {

// The canonical SignedInfo of the template for `digest`, with the Reference
// URI "#uri" ("" when `uri` is empty) and the digest value.
std::string SignedInfoCanonico(DigestAssinatura digest, std::string_view uri, std::string_view digestValue);

// Appends the whole Signature element, values filled in, to `saida`.
void AcrescentarAssinatura(std::string& saida, DigestAssinatura digest, std::string_view uri,
                           std::string_view digestValue, std::string_view signatureValue,
                           std::string_view certificado);

// Whether a Reference URI is written here as the serialiser writes it: only
// characters that no escaping touches.
bool UriSimples(std::string_view uri);

// Whether a value is plain Base64 with nothing the serialiser would escape.
bool Base64Simples(std::string_view valor);

}  // namespace nfe
