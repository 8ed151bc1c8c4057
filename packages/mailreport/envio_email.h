// TfEnvioEmail: the e-mail package's sender. Other packages hand it one
// request (the fields of the e-mail record the packages exchange, with the
// same length cuts) and it sends the message over SMTP; a refused sending
// is reported through the caller's callback, as the package's reply message.
// The configuration lines it understands: "SSL=1" (TLS from the first byte),
// "TLS=1" (STARTTLS), "CA=<file>" (a certificate authority trusted besides
// the system's); other lines are ignored. UI thread of the caller.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/smtp_sender.h"

namespace packages::mailreport {

struct PedidoEmail {
  std::string servidor;      // up to 100 characters
  int porta = 0;
  std::string usuario;       // up to 100
  std::string senha;         // up to 100
  std::string remetente;     // up to 100
  std::vector<std::string> corpo;  // one line per item
  std::string destinatarios;       // separated by ";", up to 100
  std::string assunto;             // up to 150
  std::vector<std::string> configuracoes;
  std::vector<std::string> anexos;  // full paths
  // The sender's security choice (columns the record has no room for).
  bool ssl = false;
  bool tls = false;
};

// The request as the record carries it: each text cut to its length.
PedidoEmail CortaPedido(PedidoEmail pedido);

// The server the request names, its security from the flags and then from
// the configuration lines.
platform::net::SmtpServer ServidorDoPedido(const PedidoEmail& pedido);
// The addresses of a ";"-separated list, trimmed, empty ones left out.
std::vector<std::string> Destinatarios(std::string_view lista);

class TfEnvioEmail {
 public:
  // Called when the message could not be sent (the reply message).
  std::function<void()> OnFalha;
  // The failure text of the last sending (never holds the password).
  const std::string& UltimoErro() const { return ultimoErro_; }

  // Sends the request; true when the server took the message.
  bool Enviar(const PedidoEmail& pedido);

 private:
  std::string ultimoErro_;
};

}  // namespace packages::mailreport
