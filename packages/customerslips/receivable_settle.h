// The outside receivable-settlement routine: "receivablesettle.bpl" of the
// menus is the shared object libreceivablesettle.so in the folder of the
// module that holds this code (the customerslips package, or a test
// program), exporting
//   extern "C" bool BaixarContasReceber(const char* texto, char* erro, size_t capacidadeErro);
// `texto` is the settlement text (UTF-8, "id;paid;charged;differs" joined by
// "|"); on false the routine writes its reason, NUL-terminated, into `erro`.
// The library is loaded for one call and closed after it. UI thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

extern "C" {
using BaixarContasReceberFn = bool (*)(const char* texto, char* erro, size_t capacidadeErro);
}

namespace packages::customerslips {

inline constexpr char kPacoteBaixa[] = "receivablesettle.bpl";
inline constexpr char kRotinaBaixa[] = "BaixarContasReceber";

// What the settlement came to, as the form shows it.
struct ResultadoBaixa {
  bool baixado = false;
  std::string mensagem;  // the text to show
  int tipo = 1;          // the Alerta kind: 1 warning/information, 2 error
};

// The folder of the shared object (or program) this code was linked into.
std::filesystem::path PastaDoModulo();

// Empty when the settlement library of `pasta` (default: PastaDoModulo())
// loads and has its routine; otherwise what is missing and who installs it.
// Asked before anything of a settlement is written. Never throws.
std::string ReceivablesettleIndisponivel(const std::filesystem::path& pasta = {});

// Loads the settlement library from `pasta` (default: PastaDoModulo()),
// calls its routine with `texto` and unloads it. A library that cannot be
// loaded, or lacks the routine, is reported, as is the routine's refusal
// with its error text; "Boleto(s) baixado(s) com sucesso!" on success.
// Never throws.
ResultadoBaixa CarregarReceivablesettle(const std::string& texto, const std::filesystem::path& pasta = {});

}  // namespace packages::customerslips
