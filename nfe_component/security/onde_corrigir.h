// The line that follows a certificate problem the user can fix: where.
#pragma once

namespace nfe {

inline constexpr char kOndeCorrigirCertificado[] = "Corrija o certificado em Configurações › 8.NF-e.";

}  // namespace nfe
