// NF-e TXT import layouts per layout version, as the string-template generator
// consumes them (one upper-cased line per record), and the INI reader of a note,
// of which only construction exists. LayoutTXTNFe is pure and safe from any
// thread; a TNFeIniReader belongs to its note and its thread.
#pragma once

#include <string>
#include <string_view>

namespace nfe {

class TNFe;

// Layout text of "1.10", "2.00", "3.10" or "4.00" (exact comparison), each line
// ended by a line break; "" for any other version text.
std::string LayoutTXTNFe(std::string_view versao);

// The INI reader of a note: keeps the document it would fill (not owned; the
// document outlives it). No reading operation exists.
class TNFeIniReader {
 public:
  explicit TNFeIniReader(TNFe& nfe) : nfe_(&nfe) {}
  TNFe& NFe() const { return *nfe_; }

 private:
  TNFe* nfe_;
};

}  // namespace nfe
