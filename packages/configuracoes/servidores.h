// The "Servidores" sub-tab: the company's outgoing e-mail server (columns of
// its CONF_NFE row) and its FTP server (CONF_SISTEMA), filled from the
// product-server presets or typed in, and tried out from the tab. The
// presets come from "servidores.ini" beside the program, never from the
// source. Secrets are never logged. UI thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "packages/configuracoes/dm_conf_sistema.h"

namespace packages::configuracoes {

struct PresetSmtp {
  std::string host, porta, nome, email, usuario, senha;
  bool ssl = false;
  bool tls = false;
};

struct PresetFtp {
  std::string host, porta, usuario, senha, pasta;
};

struct PresetsServidores {
  PresetSmtp smtp;
  PresetFtp ftp;
};

// The presets of "servidores.ini" in `pasta` ([SMTP] Host, Porta, Nome,
// Email, Usuario, Senha, SSL, TLS; [FTP] Host, Porta, Usuario, Senha,
// Pasta); empty values when the file or a key is missing.
PresetsServidores LePresetsServidores(const std::filesystem::path& pasta);

// What the person typed on the tab for a test (the texts of the edits, not
// the stored values).
struct DadosEmail {
  std::string smtp, porta, nome, email, usuario, senha;
  bool ssl = false;
  bool tls = false;
  std::string arquivoCA;  // trusted besides the system store (tests)
};

struct DadosFtp {
  std::string servidor, porta, usuario, senha, pasta;
};

class Servidores {
 public:
  Servidores(TdmConf_Sistema& dm, PresetsServidores presets) : dm_(dm), presets_(std::move(presets)) {}

  const PresetsServidores& Presets() const { return presets_; }

  // "Smtp Varejon" (limpar false: the preset) and "Smtp Terceiros" (true:
  // empty fields, both flags 0), on the CONF_NFE row.
  void AtualizaDadosEmailVarejon(bool limpar);
  // "FTP Varejon" / "FTP Terceiros", on the CONF_SISTEMA row.
  void AtualizaDadosFtpVarejon(bool limpar);
  // Whether the "Usando ... Varejon" banners cover the fields: the stored
  // host equals the preset's, spaces around ignored.
  bool UsandoSmtpVarejon() const;
  bool UsandoFtpVarejon() const;

  // Mode 1: the TLS and SSL flags from CNFE_EMAIL_CONFIGURACOES (missing
  // text or keys: false) into the row's flag columns. Mode 2: a fresh INI
  // text from the flag columns into CNFE_EMAIL_CONFIGURACOES. Other modes do
  // nothing.
  static void CarregaESalvaIniEmailConf(platform::db::DataSet& confNfe, int modo);

  // A mail server picked from the register (GENERICA 541): host, port and
  // the flags from its security code (1 TLS, 2 SSL, 3 both, else none);
  // nullopt (nothing picked) empties host and port and clears the flags.
  struct ServidorEmail {
    std::string host;
    std::string porta;
    int64_t seguranca = 0;
  };
  void AplicaServidorEmail(const std::optional<ServidorEmail>& escolhido);

  // "Testar E-mail": sends the test message to `destino` with what is on the
  // screen. Empty `destino` sends nothing and answers "". Otherwise
  // "Enviado com sucesso!" or "Erro ao enviar:" + the error.
  static std::string TestaEmail(const DadosEmail& dados, const std::string& destino);
  // "Testar FTP": logs in and opens the folder. "Enviado com sucesso!" or
  // "Erro ao acessar o servidor de FTP:" + the error. A port that is no
  // integer throws std::invalid_argument before any connection.
  // `conectado`, when given, is called (on the calling thread) once the
  // login succeeded, before the folder is tried.
  static std::string TestaFtp(const DadosFtp& dados, const std::function<void()>& conectado = {});

 private:
  platform::db::DataSet& ConfNfe();
  const platform::db::DataSet& ConfNfe() const;

  TdmConf_Sistema& dm_;
  PresetsServidores presets_;
};

}  // namespace packages::configuracoes
