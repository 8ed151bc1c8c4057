// TAcessoDashboard and TAcessoServerVarejon: readers and writers of the
// installation's access settings for the maker's dashboard service (section
// "SERVER-RESTCONFIG") and general server ("SERVER-RESTCONFIG-VAREJON"), kept
// as one INI text in the company-0 GENERICA_BLOB row of type 40. Each class
// rewrites only its own section; the rest of the text survives as stored.
// Short-lived objects borrowing the caller's TFuncoes (and its connection);
// one thread, like the helper.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/ini_file.h"
#include "shared/funcoes/funcoes.h"

namespace shared::dashboard {

// Raised with the messages the settings editor and uplinker show.
class EAcessoDashboard : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The longest text the readers take back whole (they cast the blob to a
// string of this size).
inline constexpr size_t kMaxTextoAcesso = 5000;

// What differs between the two sections: their name and their messages.
struct SecaoAcesso {
  const char* secao;
  const char* erroCarregar;
  const char* erroGravar;
};

// The shared load and save of one section of the type-40 row.
class AcessoServicoRest {
 public:
  const std::string& Server() const { return server_; }
  void SetServer(std::string value) { server_ = std::move(value); }
  const std::string& Token() const { return token_; }
  void SetToken(std::string value) { token_ = std::move(value); }
  int32_t Timeout() const { return timeout_; }
  void SetTimeout(int32_t value) { timeout_ = value; }

  // Reads the row and takes Token, Server and Timeout from the section
  // (missing keys: empty texts and 0). Throws EAcessoDashboard with the
  // section's load message when the row is missing, empty or unreadable.
  void Carregar();
  // Writes the held Token, Server and Timeout into the section of the stored
  // text (a missing row starts from an empty text and is created) and stores
  // the whole text with UPDATE OR INSERT on the helper's connection, inside
  // its StartCommit transaction when one is open. Throws EAcessoDashboard:
  // the section's save message, CR CR and the cause, when a value holds ";",
  // CR or LF, the text would pass kMaxTextoAcesso characters, or the database
  // refuses; the row then keeps its previous content.
  void Gravar();

  // The stored text of the type-40 row, whole; nothing when there is no row
  // or its text is empty. Throws EAcessoDashboard when the query fails.
  static std::optional<std::string> LerTexto(TFuncoes& funcoes, const SecaoAcesso& secao);

 protected:
  // Throws EAcessoDashboard("Para acessar os dados de acesso à Dashboard é
  // necessário estar conectado ao banco de dados.") without an open connection.
  AcessoServicoRest(TFuncoes* funcoes, SecaoAcesso secao);
  TFuncoes& Funcoes() const { return *funcoes_; }

 private:
  TFuncoes* funcoes_;
  SecaoAcesso secao_;
  platform::IniFile ini_;
  std::string server_;
  std::string token_;
  int32_t timeout_ = 0;
};

class TAcessoDashboard : public AcessoServicoRest {
 public:
  explicit TAcessoDashboard(TFuncoes* funcoes);

  void CarregarConfiguracaoDashboard() { Carregar(); }
  void GravarConfiguracaoDashboard() { Gravar(); }

  // The company's CONF_DASHBOARD row (company Emp_ID of the helper) has its
  // integration flag at 1. Sets EmpresaAutorizada to the row's store id, or
  // -1 when it is 0 or empty; a failed query or no row answers false and
  // leaves it unchanged. Never throws for database errors: a failed query
  // leaves its error in ErroConsulta (empty after a query that ran), so a
  // caller can tell a company without the service from settings it could
  // not read.
  bool AtivoDashboard();
  const std::string& ErroConsulta() const { return erroConsulta_; }
  int32_t EmpresaAutorizada() const { return empresaAutorizada_; }
  void SetEmpresaAutorizada(int32_t value) { empresaAutorizada_ = value; }

 private:
  int32_t empresaAutorizada_ = -1;
  std::string erroConsulta_;
};

class TAcessoServerVarejon : public AcessoServicoRest {
 public:
  explicit TAcessoServerVarejon(TFuncoes* funcoes);

  void CarregarConfiguracao() { Carregar(); }
  void GravarConfiguracao() { Gravar(); }
};

}  // namespace shared::dashboard
