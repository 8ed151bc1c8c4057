// Pure rules of the settings editor's tabs: the bank-slip alert text, the
// scale bar-code preview, the CPF/CNPJ scans of a register list, the order
// of the four profit margins, the lines of a message and the readings of
// typed codes and stored values. No database, no screen; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/data_set.h"

namespace packages::configuracoes {

// ---- Bank-slip alerts ------------------------------------------------------------
inline constexpr size_t kAlertas = 12;
// The alert codes in the order the text keeps them.
const std::array<const char*, kAlertas>& CodigosAlerta();
// The codes of the ticked boxes, each followed by ";", in table order.
std::string AlertaToString(const std::array<bool, kAlertas>& marcados);
// Which codes the stored text holds (items split at ";"; unknown ones ignored).
std::array<bool, kAlertas> StringToAlerta(std::string_view texto);

// ---- Scale bar-code preview -------------------------------------------------------
// The edits of the layout as typed (text), positions 1-based and inclusive,
// counted in the code's characters (an accented letter is one).
struct LayoutBalanca {
  std::string digitosIniciais;
  std::string tamanhoTotal;
  std::string iniProduto, fimProduto;
  std::string iniLido, fimLido;
  std::string decimais;
};
struct PreviaBalanca {
  std::string produto;
  std::string valorLido;
};
// The preview of `codigo`: empties both results when the code is shorter
// than the total length; nullopt (results unchanged) when it does not start
// with the initial digits. Positions past the code give shorter or empty
// parts and decimals above the read length no decimals: never an error.
std::optional<PreviaBalanca> PreviaCodigoBalanca(const LayoutBalanca& layout, std::string_view codigo);

// ---- CPF/CNPJ scans of a register list ---------------------------------------------
// Keys (the key field's display text) of the rows whose CPF/CNPJ is not
// valid, each once, in list order.
std::vector<std::string> ChavesInvalidas(const platform::db::DataSet& lista, std::string_view campoChave,
                                         std::string_view campoCpf);
// Keys of rows whose CPF/CNPJ text (compared exactly; "" is a value) was
// already seen. `comPrimeiro` (customers) also collects the first row of
// each repeated value, each key once.
std::vector<std::string> ChavesDuplicadas(const platform::db::DataSet& lista, std::string_view campoChave,
                                          std::string_view campoCpf, bool comPrimeiro);
// True when some CPF/CNPJ text occurs twice.
bool TemDuplicidade(const platform::db::DataSet& lista, std::string_view campoCpf);

// ---- Profit margins -------------------------------------------------------------------
enum class CampoMargem { kFinal, kMinimo, kEspecial, kAtacado };
struct ErroMargem {
  std::string mensagem;
  CampoMargem foco;
};
// The first broken order among final >= minimum >= special >= wholesale
// (minimum, special, wholesale each at most final, and so on); nullopt when
// the margins are in order.
std::optional<ErroMargem> ValidaMargens(double final, double minimo, double especial, double atacado);
// The Omie automatic discount/markup percentages, in the other direction:
// final at most minimum, special and wholesale, and so on; nullopt when in order.
std::optional<ErroMargem> ValidaPercentuaisOmie(double final, double minimo, double especial, double atacado);

// ---- Messages ----------------------------------------------------------------------------
// Lines of a message text: its paragraphs (CR LF, LF or CR end one), a final
// line break adding none; 0 for an empty text.
size_t LinhasDaMensagem(std::string_view texto);
// Whether a text of `linhas` lines fits a type whose limit is `limite`
// (GENE_NUMBER1); an empty limit means no limit.
bool CabeNoLimite(size_t linhas, const platform::db::Value& limite);

// ---- Values ------------------------------------------------------------------------------
// A stored number as a double (null and text that is no number: 0).
double ValorNumerico(const platform::db::Value& valor);
// True for a non-empty text of ASCII digits only.
bool ApenasDigitos(std::string_view texto);
// A field of a picked row as an integer column value (null unless digits).
platform::db::Value InteiroOuNulo(std::string_view texto);
// A field of a picked row as a text column value (null when empty).
platform::db::Value TextoOuNulo(std::string_view texto);

}  // namespace packages::configuracoes
