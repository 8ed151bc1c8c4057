// The routines the nfe package exports by name to programs running in the
// host's process: SalvarXMLBD stores an XML file of the temporary folder
// into a note, ImprimirNota prints a note's DANFE and RecriarNFCE rebuilds,
// signs and validates an NFC-e without sending it. Each creates the module's
// main form unseen, loads the one note and reuses one step of the emission
// road. Every text (failure, message, an alert the step raised) comes back
// UTF-8 in `*saida`, always set (empty when there is nothing to say), which
// the caller releases with LiberarTexto. No exception crosses them. They
// need the host in the process, refuse to run while the module's form is
// open, and must be called on its user-interface thread. ImprimirNota and
// RecriarNFCE work only on notes of the company the host is open in (the
// fiscal settings they use are that company's).
#pragma once

#include <cstdint>

extern "C" {
void SalvarXMLBD(int32_t nota, int32_t empresa, const char* arquivoXml, char** saida);
void ImprimirNota(int32_t nota, int32_t empresa, char** saida);
void RecriarNFCE(int32_t nota, int32_t empresa, char** saida);
void LiberarTexto(char* texto);
}
