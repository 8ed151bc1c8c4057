// The record, in the database (NFCE_EM_ENVIO), of an NFC-e whose
// authorisation request is about to leave: the answer may never come back
// (the transmitter stopped, the network broke), and whichever uplinker holds
// the queue next finds the record where it finds the queue, and asks the
// authority for the note's key before it sends the note again. Each call runs
// a transaction of its own on the given connection and throws
// platform::db::DbError. Used by the NFC-e worker's thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/db/connection.h"

namespace transmitter {

// Records that the note's request is about to leave (again), with its key.
void MarcarEnvioNfce(platform::db::Connection& conexao, int32_t id, int32_t empresa, const std::string& chave);
// True when a request of the note may have reached the authority unanswered.
bool EnvioNfceMarcado(platform::db::Connection& conexao, int32_t id, int32_t empresa);
// The authority answered the note without authorising it: a next send is no resend.
void DesmarcarEnvioNfce(platform::db::Connection& conexao, int32_t id, int32_t empresa);
// Forgets the records of notes that no longer wait to be sent (authorised,
// taken out of the queue, gone).
void LimparMarcasEnvioNfce(platform::db::Connection& conexao);

}  // namespace transmitter
