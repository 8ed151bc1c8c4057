// IBGE municipality look-ups from the local municipality file. The file is read
// once per path (and again when it changes) into a shared cache under a lock;
// safe from any thread.
//
// File format (UTF-8 or WIN1252 text), one municipality per line:
//   <7-digit IBGE code>;<name>;<state abbreviation>
// blank lines and lines starting with "#" are ignored. The file name is
// "FiscalIBGE.txt" in the folder given (or the program's folder when empty).
#pragma once

#include <string>
#include <string_view>

namespace nfe {

inline constexpr std::string_view kArquivoMunicipios = "FiscalIBGE.txt";

// IBGE code of the municipality named `xMun` (accents and letter case ignored)
// in state `UF`; 0 when the file is not usable or nothing is found.
int BuscarCodigoMunicipio(std::string_view xMun, std::string_view UF, std::string_view pasta);

// Fills `xMun` and `UF` with the name and state of IBGE code `cMun`; both are
// cleared first and stay empty when the code's first two digits are not a state
// code, the file is not usable or nothing is found. With LevantarErro, a file
// that exists but cannot be read throws EFiscalDFeException with the error's
// message; without it the error is swallowed. `pasta` may also name the file itself.
void BuscarMunicipioPorCodigo(int cMun, std::string_view pasta, bool LevantarErro,
                              std::string& xMun, std::string& UF);

}  // namespace nfe
