// The parts of a path the component's file settings are built from, with '/'
// as the only separator (folders end in '/').
#pragma once

#include <string>

namespace nfe {

// The folder with a closing '/', "" left empty.
inline std::string ComBarra(std::string pasta) {
  if (!pasta.empty() && pasta.back() != '/') pasta += '/';
  return pasta;
}

// The file name after the last '/', the whole text when there is none.
inline std::string ParteArquivo(const std::string& caminho) {
  const size_t barra = caminho.find_last_of('/');
  return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

// The folder up to and with the last '/', "" when there is none.
inline std::string PartePasta(const std::string& caminho) {
  const size_t barra = caminho.find_last_of('/');
  return barra == std::string::npos ? std::string() : caminho.substr(0, barra + 1);
}

}  // namespace nfe
