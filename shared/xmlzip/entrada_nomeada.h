// Which entry of a note's container is the note: the rule every reader of a
// stored container applies to the file name the note's row stores
// (NTFI_ARQUIVO_XML, or its cancellation name). Pure function; any thread.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "shared/xmlzip/xml_zip.h"

namespace shared {

// The index in `entradas` of the entry named `nome`, matched as the file
// systems the point of sale writes its containers from compare names: the
// entry with exactly that name; otherwise the one entry equal to it without
// regard to letter case (ASCII letters). Other entries are never the note.
// Throws XmlZipError when no entry matches ("O XML armazenado da nota não
// contém o arquivo \"<nome>\".") and when no entry matches exactly but two or
// more match without regard to case ("O XML armazenado da nota contém mais de
// um arquivo \"<nome>\" (diferentes só em maiúsculas e minúsculas).").
size_t EntradaDaNota(const std::vector<XmlZipEntry>& entradas, std::string_view nome);

}  // namespace shared
