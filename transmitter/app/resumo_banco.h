// A short text account of what a shop database holds: its companies and, per
// company, its NFC-e and NF-e by situation, in the words of the windows (the
// signed NFC-e waiting to be sent are what uplinker's "Aguardando" counts),
// each count with the numbers of its notes; authorised notes of a cancelled
// sale, which still owe their cancellation, are a group of their own.
// Reads through the caller's TFuncoes (its connection); holds nothing.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "shared/funcoes/funcoes.h"

namespace transmitter {

// Returns the account, one line per fact, lines ended by '\n', read in a
// read-only transaction of its own on the helper's connection. On a failed
// query returns false with the failure's message in `erro`.
// `autorizadasGuardadas` (company id, note id): NFC-e the authority
// authorised whose row this run could not store; the row still says signed,
// so the account names them apart instead of as waiting to be sent.
bool ResumoBanco(shared::TFuncoes& funcoes, std::string& resumo, std::string& erro,
                 const std::set<std::pair<int64_t, int32_t>>& autorizadasGuardadas = {});

// The Portuguese name of a value of NTFI_SITUACAO_NFE said of several notes
// ("autorizadas").
std::string NomeSituacaoNotas(int situacao);

}  // namespace transmitter
