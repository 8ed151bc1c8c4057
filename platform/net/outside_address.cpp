/*
 * Decides whether an address may carry credentials by testing its scheme together with the host
 * that HostOfUrl takes out of it.
 */
#include "platform/net/outside_address.h"

#include "platform/core/ascii_text.h"
#include "platform/net/http_transfer.h"

namespace platform::net {

bool IsLocalHostName(std::string_view host) {
  return host == "127.0.0.1" || host == "::1" || host == "[::1]" || platform::EqualsIgnoreCase(host, "localhost");
}

std::optional<std::string> PlainTextRefusal(const std::string& url) {
  const std::string_view texto = url;
  const std::string host = HostOfUrl(url);
  if (platform::StartsWithIgnoreCase(texto, "https://") && !host.empty()) return std::nullopt;
  // The whole host is compared, so "127.0.0.1.exemplo.com" does not pass as local.
  if (platform::StartsWithIgnoreCase(texto, "http://") && IsLocalHostName(host)) return std::nullopt;
  const std::string onde = host.empty() ? std::string("endereço inválido") : "servidor " + host;
  return "Endereço recusado (" + onde +
         "): use https://; sem criptografia (http://) só é aceito para 127.0.0.1, ::1 ou localhost.";
}

}  // namespace platform::net
