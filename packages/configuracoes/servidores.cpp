/*
 * Moves outgoing e-mail and FTP settings between the preset file, the two configuration rows and
 * an INI text kept in a column, and tries out settings typed on the screen. The presets are read
 * once into a plain structure that Servidores keeps and copies into row 0 on request. The methods
 * that fill a row put it in edit and set its columns but do not post it, so that is left to the
 * caller, and row 0 must already exist. The two tests use neither the rows nor the presets, only
 * the values handed to them.
 */
#include "packages/configuracoes/servidores.h"

#include <charconv>
#include <stdexcept>

#include "platform/core/ascii_text.h"
#include "platform/core/ini_file.h"
#include "platform/net/ftp_client.h"
#include "platform/net/smtp_sender.h"

namespace packages::configuracoes {

namespace db = platform::db;

namespace {

// The whole trimmed text must be one integer that fits an int: " 587 " gives 587, while "587x"
// stops before the x and is refused, as are an empty text, "+587" and an overflowing number.
int Porta(const std::string& texto) {
  const std::string aparado(platform::TrimSpace(texto));
  int porta = 0;
  const auto [fim, erro] = std::from_chars(aparado.data(), aparado.data() + aparado.size(), porta);
  if (aparado.empty() || erro != std::errc() || fim != aparado.data() + aparado.size()) {
    throw std::invalid_argument("'" + aparado + "' is not a valid integer value");
  }
  return porta;
}

}  // namespace

PresetsServidores LePresetsServidores(const std::filesystem::path& pasta) {
  PresetsServidores p;
  const std::filesystem::path arquivo = pasta / "servidores.ini";
  // Without the file the result keeps its defaults, the same empty texts and false flags that the
  // reads below use for a missing key.
  if (!std::filesystem::exists(arquivo)) return p;
  const platform::IniFile ini = platform::IniFile::Load(arquivo);
  p.smtp.host = ini.ReadString("SMTP", "Host", "");
  p.smtp.porta = ini.ReadString("SMTP", "Porta", "");
  p.smtp.nome = ini.ReadString("SMTP", "Nome", "");
  p.smtp.email = ini.ReadString("SMTP", "Email", "");
  p.smtp.usuario = ini.ReadString("SMTP", "Usuario", "");
  p.smtp.senha = ini.ReadString("SMTP", "Senha", "");
  p.smtp.ssl = ini.ReadBool("SMTP", "SSL", false);
  p.smtp.tls = ini.ReadBool("SMTP", "TLS", false);
  p.ftp.host = ini.ReadString("FTP", "Host", "");
  p.ftp.porta = ini.ReadString("FTP", "Porta", "");
  p.ftp.usuario = ini.ReadString("FTP", "Usuario", "");
  p.ftp.senha = ini.ReadString("FTP", "Senha", "");
  p.ftp.pasta = ini.ReadString("FTP", "Pasta", "");
  return p;
}

db::DataSet& Servidores::ConfNfe() { return dm_.cdsConfNfe; }
const db::DataSet& Servidores::ConfNfe() const { return dm_.cdsConfNfe; }

// Overwrites all eight mail columns in either direction, so values typed earlier do not survive a
// switch. Clearing sets the texts to an empty Value rather than to a text.
void Servidores::AtualizaDadosEmailVarejon(bool limpar) {
  db::DataSet& ds = ConfNfe();
  const size_t row = ds.Edit(0);
  const PresetSmtp& p = presets_.smtp;
  const auto texto = [&](const std::string& valor) { return limpar ? db::Value() : db::Value(valor); };
  ds.Set(row, "CNFE_EMAIL_SMTP", texto(p.host));
  ds.Set(row, "CNFE_EMAIL_PORTA", texto(p.porta));
  ds.Set(row, "CNFE_EMAIL", texto(p.email));
  ds.Set(row, "CNFE_EMAIL_NAME", texto(p.nome));
  ds.Set(row, "CNFE_EMAIL_USUARIO", texto(p.usuario));
  ds.Set(row, "CNFE_EMAIL_SENHA", texto(p.senha));
  // The condition groups as (!limpar && p.tls) ? 1 : 0, so clearing stores 0 even when the preset
  // has the flag on; the flag columns are not left empty as the texts are.
  ds.Set(row, "CNFE_EMAIL_AUT_TLS", !limpar && p.tls ? 1 : 0);
  ds.Set(row, "CNFE_EMAIL_AUT_SSL", !limpar && p.ssl ? 1 : 0);
}

// Works as the mail version does, but on the CONF_SISTEMA row and without flags.
void Servidores::AtualizaDadosFtpVarejon(bool limpar) {
  db::DataSet& ds = dm_.cdsConf_Sistema;
  const size_t row = ds.Edit(0);
  const PresetFtp& p = presets_.ftp;
  const auto texto = [&](const std::string& valor) { return limpar ? db::Value() : db::Value(valor); };
  ds.Set(row, "CSIS_FTP_SERVIDOR", texto(p.host));
  ds.Set(row, "CSIS_FTP_PORTA", texto(p.porta));
  ds.Set(row, "CSIS_FTP_PASTA", texto(p.pasta));
  ds.Set(row, "CSIS_FTP_USUARIO", texto(p.usuario));
  ds.Set(row, "CSIS_FTP_SENHA", texto(p.senha));
}

// Only the host is compared: a row with the preset's host but another user or password still
// counts as using the preset. A closed or empty data set gives false instead of reading a row that
// is not there.
bool Servidores::UsandoSmtpVarejon() const {
  const db::DataSet& ds = ConfNfe();
  if (!ds.IsOpen() || ds.RowCount() == 0) return false;
  return platform::TrimSpace(platform::db::FormatValue(ds.Get(0, "CNFE_EMAIL_SMTP"))) == platform::TrimSpace(presets_.smtp.host);
}

bool Servidores::UsandoFtpVarejon() const {
  const db::DataSet& ds = dm_.cdsConf_Sistema;
  if (!ds.IsOpen() || ds.RowCount() == 0) return false;
  return platform::TrimSpace(platform::db::FormatValue(ds.Get(0, "CSIS_FTP_SERVIDOR"))) == platform::TrimSpace(presets_.ftp.host);
}

// The two modes are inverses for the TLS and SSL flags, so storing with 2 and loading with 1 gives
// the same flags back. A closed or empty data set is left alone.
void Servidores::CarregaESalvaIniEmailConf(db::DataSet& ds, int modo) {
  if (!ds.IsOpen() || ds.RowCount() == 0) return;
  if (modo == 1) {
    const platform::IniFile ini = platform::IniFile::FromText(platform::db::FormatValue(ds.Get(0, "CNFE_EMAIL_CONFIGURACOES")));
    const size_t row = ds.Edit(0);
    ds.Set(row, "CNFE_EMAIL_AUT_TLS", ini.ReadBool("CONFIGURACOES", "TLS", false) ? 1 : 0);
    ds.Set(row, "CNFE_EMAIL_AUT_SSL", ini.ReadBool("CONFIGURACOES", "SSL", false) ? 1 : 0);
  } else if (modo == 2) {
    // Comparing the display text lets a column holding the number 1 or the text "1" count as
    // ticked; null and other values do not.
    const auto marcado = [&](const char* coluna) {
      const db::Value& v = ds.Get(0, coluna);
      return !v.IsNull() && platform::db::FormatValue(v) == "1";
    };
    // Starts from an empty INI, so any other key the column held is gone after the store.
    platform::IniFile ini;
    ini.WriteBool("CONFIGURACOES", "TLS", marcado("CNFE_EMAIL_AUT_TLS"));
    ini.WriteBool("CONFIGURACOES", "SSL", marcado("CNFE_EMAIL_AUT_SSL"));
    const size_t row = ds.Edit(0);
    ds.Set(row, "CNFE_EMAIL_CONFIGURACOES", ini.ToText());
  }
}

void Servidores::AplicaServidorEmail(const std::optional<ServidorEmail>& escolhido) {
  db::DataSet& ds = ConfNfe();
  const size_t row = ds.Edit(0);
  // Nothing picked acts as code 0. Code 2 gives TLS 0 and SSL 1, code 3 gives 1 and 1, and an
  // unlisted code such as 5 gives 0 and 0. The address, name, user and password columns keep their
  // values.
  const int64_t codigo = escolhido ? escolhido->seguranca : 0;
  ds.Set(row, "CNFE_EMAIL_SMTP", escolhido ? db::Value(escolhido->host) : db::Value());
  ds.Set(row, "CNFE_EMAIL_PORTA", escolhido ? db::Value(escolhido->porta) : db::Value());
  ds.Set(row, "CNFE_EMAIL_AUT_TLS", codigo == 1 || codigo == 3 ? 1 : 0);
  ds.Set(row, "CNFE_EMAIL_AUT_SSL", codigo == 2 || codigo == 3 ? 1 : 0);
}

std::string Servidores::TestaEmail(const DadosEmail& dados, const std::string& destino) {
  if (platform::TrimSpace(destino).empty()) return {};
  platform::net::SmtpServer servidor;
  servidor.host = std::string(platform::TrimSpace(dados.smtp));
  try {
    // A bad port becomes a result text here, unlike in TestaFtp, where it reaches the caller as an
    // exception: "abc" answers "Erro ao enviar:'abc' is not a valid integer value", and nothing is
    // sent.
    servidor.port = Porta(dados.porta);
  } catch (const std::invalid_argument& e) {
    return std::string("Erro ao enviar:") + e.what();
  }
  // User and password go as typed, without trimming, since blanks may be part of them; host and
  // addresses are trimmed.
  servidor.user = dados.usuario;
  servidor.password = dados.senha;
  // The two flags choose different protections: tls upgrades a plain connection with STARTTLS,
  // while ssl encrypts from the first byte.
  servidor.startTls = dados.tls;
  servidor.implicitTls = dados.ssl;
  servidor.caFile = dados.arquivoCA;
  platform::net::MailMessage mensagem;
  mensagem.fromAddress = std::string(platform::TrimSpace(dados.email));
  mensagem.fromName = dados.nome;
  mensagem.to = {std::string(platform::TrimSpace(destino))};
  mensagem.subject = "Configuração Varejon";
  mensagem.textBody = "Este é um e-mail de testes do Varejon.\r\n\r\nParabéns a configuração do e-mail está correta!";
  mensagem.alternativeBody = mensagem.textBody;
  const platform::net::SmtpResult r = platform::net::SendMail(servidor, mensagem);
  return r.ok ? "Enviado com sucesso!" : "Erro ao enviar:" + r.error;
}

std::string Servidores::TestaFtp(const DadosFtp& dados, const std::function<void()>& conectado) {
  platform::net::FtpServer servidor;
  servidor.host = std::string(platform::TrimSpace(dados.servidor));
  // Evaluated before FtpOpenFolder, so a bad port throws with no connection made and conectado is
  // not called.
  servidor.port = Porta(dados.porta);
  servidor.user = dados.usuario;
  servidor.password = dados.senha;
  const platform::net::FtpResult r = platform::net::FtpOpenFolder(servidor, dados.pasta, conectado);
  return r.ok ? "Enviado com sucesso!" : "Erro ao acessar o servidor de FTP:" + r.error;
}

}  // namespace packages::configuracoes
