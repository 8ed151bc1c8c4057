// Reading a note file given on a benchmark's command line into the text the
// NF-e reader takes: UTF-8 (a single-byte declared encoding is converted, a
// byte-order mark dropped) and without the default NF-e namespace
// declarations, as the note component hands notes to the reader.
// Pure functions over their input; safe from any thread.
#pragma once

#include <filesystem>
#include <string>

namespace nfe::bench {

// The file's text in UTF-8. Throws std::runtime_error when it cannot be opened.
std::string LerArquivoNota(const std::filesystem::path& caminho);

// `texto` without the attributes xmlns="http://www.portalfiscal.inf.br/nfe".
std::string SemNamespaceNFe(std::string texto);

}  // namespace nfe::bench
