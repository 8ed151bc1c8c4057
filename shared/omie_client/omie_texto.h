// Text conversions every Omie request builder and SQL builder uses: Omie
// decimals read and written with "." whatever the machine's number format,
// accent removal over the Latin-1 letters, XML escaping of embedded
// documents, and the quoting of text inside SQL statements. Pure functions;
// safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace shared::omie {

class SoapMessage;

// An Omie decimal: every "," is dropped and "." is the decimal point. Text
// that is not a number reads as 0.
double LerDecimal(std::string_view texto);

// The decimal field `campo` of an Omie reply, read as LerDecimal does; 0 when absent.
double DecimalDoCampo(const SoapMessage& resposta, const char* campo);

// `x` in the general format: at most 15 significant digits, trailing zeros
// dropped, with "." and neither thousands separator nor exponent (18, 2.5,
// 0.1; 10.1 + 20.2 gives 30.3).
std::string TextoDecimal(double x);

// "0" when `x` <= 0; otherwise `x` with exactly `casas` decimals and "."
// (1234.5 with 2 gives "1234.50"). Rounds to nearest, or upward while an
// ArredondamentoParaCima lives on the calling thread.
std::string FormatValor(int casas, double x);

// While alive, FormatValor on this thread rounds upward (toward positive
// infinity), as the master-data cycle's conversions do. The rounding is done
// in the conversion itself, so nothing else on the thread (the database
// engine, the HTTP and XML libraries) sees a changed floating-point mode.
class ArredondamentoParaCima {
 public:
  ArredondamentoParaCima();
  ~ArredondamentoParaCima();
  ArredondamentoParaCima(const ArredondamentoParaCima&) = delete;
  ArredondamentoParaCima& operator=(const ArredondamentoParaCima&) = delete;
  // Back to rounding to nearest before the object goes.
  void Restaurar();

 private:
  bool ativo_ = true;
};

// Maps the accented Latin-1 letters to their bare forms and ";" to ",";
// every other character (also Å, Ø, Ý) stays. UTF-8 in and out.
std::string RemoveAcentos(std::string_view texto);

// Trimmed of blanks and control characters, then "&", ">", "<", '"', "'" and
// "|" replaced by their entities.
std::string EscapaXML(std::string_view texto);

// `texto` between single quotes with every embedded quote doubled: the one
// way a value from outside enters the text of a statement.
std::string QuotedStr(std::string_view texto);

// The decimal digits of `texto`, in order.
std::string SomenteNumeros(std::string_view texto);

// The first `n` characters (code points) of UTF-8 text.
std::string Primeiros(std::string_view texto, size_t n);

// The text less the blanks and line breaks typed around it in Omie: kept, a
// barcode would never match the scanner and a name or tag would be
// registered once per way of typing it.
std::string Aparado(std::string_view texto);

// ASCII upper and lower case (accents are removed before upper-casing).
std::string Maiusculas(std::string_view texto);

// Whether the digits form a valid CPF (11) or CNPJ (14) by their check digits.
bool CpfCnpjValido(std::string_view digitos);

// A whole number read from text; `padrao` when the text is not one.
long long LerInteiro(std::string_view texto, long long padrao = 0);

}  // namespace shared::omie

namespace shared::omie {
// To the nearest whole number, halves to even, whatever the rounding mode.
double ArredondarPar(double valor);
}  // namespace shared::omie
