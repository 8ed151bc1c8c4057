/*
 * Turns an e-mail request into an SMTP message and sends it. Enviar first cuts the request to the
 * record's lengths, then derives the server settings and the recipient list from that copy, loads
 * the attachments and sends. An error text in ultimoErro_ marks failure, both for the return value
 * and for the callback.
 */
#include "packages/mailreport/envio_email.h"

#include <filesystem>

#include "platform/core/ascii_text.h"
#include "platform/net/smtp_sender.h"
#include "shared/xmlzip/xml_zip.h"

namespace packages::mailreport {

namespace {

// The record's limits count characters: a UTF-8 text keeps at most `limite`
// of them and is never cut inside one.
std::string Corta(std::string texto, size_t limite) {
  size_t caracteres = 0;
  for (size_t i = 0; i < texto.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted. With a limit of 2,
    // "ação" is cut at byte 3, where "ã" starts, and leaves "aç".
    if ((static_cast<unsigned char>(texto[i]) & 0xC0) == 0x80) continue;
    if (caracteres == limite) {
      texto.resize(i);
      break;
    }
    ++caracteres;
  }
  return texto;
}


}  // namespace

// Takes the request by value, so the caller's stays whole. Body lines, configuration lines and
// attachment paths are not cut.
PedidoEmail CortaPedido(PedidoEmail p) {
  p.servidor = Corta(std::move(p.servidor), 100);
  p.usuario = Corta(std::move(p.usuario), 100);
  p.senha = Corta(std::move(p.senha), 100);
  p.remetente = Corta(std::move(p.remetente), 100);
  p.destinatarios = Corta(std::move(p.destinatarios), 100);
  p.assunto = Corta(std::move(p.assunto), 150);
  return p;
}

platform::net::SmtpServer ServidorDoPedido(const PedidoEmail& pedido) {
  platform::net::SmtpServer servidor;
  servidor.host = pedido.servidor;
  servidor.port = pedido.porta;
  servidor.user = pedido.usuario;
  servidor.password = pedido.senha;
  servidor.implicitTls = pedido.ssl;
  servidor.startTls = pedido.tls;
  // The lines come after the flags and so override them: "SSL=0" switches off a set ssl flag, and
  // of two lines with the same key the later one holds. Keys are case-sensitive.
  for (const std::string& linha : pedido.configuracoes) {
    const auto igual = linha.find('=');
    if (igual == std::string::npos) continue;
    const std::string chave = platform::TrimSpaceCopy(linha.substr(0, igual));
    const std::string valor = platform::TrimSpaceCopy(linha.substr(igual + 1));
    if (chave == "SSL") servidor.implicitTls = valor == "1";
    if (chave == "TLS") servidor.startTls = valor == "1";
    if (chave == "CA") servidor.caFile = valor;
  }
  return servidor;
}

std::vector<std::string> Destinatarios(std::string_view lista) {
  std::vector<std::string> para;
  size_t inicio = 0;
  // The <= lets a list ending in ";" run once more on an empty rest, which is dropped: " ana ;
  // ;rui;" gives "ana" and "rui".
  while (inicio <= lista.size()) {
    const size_t fim = lista.find(';', inicio);
    const std::string um = platform::TrimSpaceCopy(lista.substr(inicio, fim == std::string_view::npos ? std::string_view::npos : fim - inicio));
    if (!um.empty()) para.push_back(um);
    if (fim == std::string_view::npos) break;
    inicio = fim + 1;
  }
  return para;
}

bool TfEnvioEmail::Enviar(const PedidoEmail& pedidoOriginal) {
  const PedidoEmail pedido = CortaPedido(pedidoOriginal);
  const platform::net::SmtpServer servidor = ServidorDoPedido(pedido);
  platform::net::MailMessage msg;
  msg.fromAddress = pedido.remetente;
  msg.to = Destinatarios(pedido.destinatarios);
  msg.subject = pedido.assunto;
  for (const std::string& linha : pedido.corpo) msg.textBody += linha + "\r\n";
  ultimoErro_.clear();
  try {
    for (const std::string& anexo : pedido.anexos) {
      msg.attachments.push_back(platform::net::MailAttachment{std::filesystem::path(anexo).filename().string(),
                                                              "application/zip", shared::ReadFileBytes(anexo)});
    }
  } catch (const std::exception& e) {
    ultimoErro_ = e.what();
  }
  // An attachment that could not be read stops the sending, so no message leaves without it.
  if (ultimoErro_.empty()) {
    const platform::net::SmtpResult r = platform::net::SendMail(servidor, msg);
    if (!r.ok) ultimoErro_ = r.error.empty() ? "falha no envio" : r.error;
  }
  // The error text is set before the callback runs, so the callback can read it through
  // UltimoErro.
  if (!ultimoErro_.empty() && OnFalha) OnFalha();
  return ultimoErro_.empty();
}

}  // namespace packages::mailreport
