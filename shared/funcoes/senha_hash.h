// The slow salted hash of a user's password kept in USUARIO.USER_SENHA_HASH,
// beside the host's reversible USER_SENHA (which the host program still logs
// users in against, so it keeps its form). PBKDF2-HMAC-SHA256 (OpenSSL) with
// a 16-byte random salt; the value carries its own parameters:
//   "pbkdf2-sha256$<iterations>$<salt, Base64>$<32-byte hash, Base64>"
// so the work factor can grow without making stored values unreadable.
// The password is taken as the user register stores it: without surrounding
// blanks and with ASCII letters upper-cased. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace shared {

inline constexpr int kIteracoesSenha = 600000;

// The stored value for `senha`, with a fresh salt.
std::string GerarHashSenha(std::string_view senha, int iteracoes = kIteracoesSenha);

// True when `senha` matches `armazenado` (compared in constant time); false
// for a value that is not in the form above.
bool ConfereHashSenha(std::string_view senha, std::string_view armazenado);

}  // namespace shared
