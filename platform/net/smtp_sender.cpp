/*
 * Sends one message in a single blocking libcurl transfer. SendMail checks the sender, the
 * recipients and the host, builds the whole text in memory, then sets the options and lets
 * ReadUpload hand the text to libcurl piece by piece. A failed check returns early with its reason
 * in the result; after the transfer, an empty error is what counts as success.
 */
#include "platform/net/smtp_sender.h"

#include <openssl/rand.h>
#include <openssl/x509.h>

#include <ctime>
#include <memory>

#include "platform/net/curl_easy.h"
#include "platform/net/outside_address.h"

namespace platform::net {

namespace {

// A read position over a text it does not own; the string must outlive the transfer.
struct Upload {
  const std::string* text;
  size_t offset = 0;
};

// Called by libcurl until it returns 0, which ends the message. With 10 bytes left and room for 4,
// the calls return 4, 4, 2 and then 0. The offset never passes the size, so the subtraction cannot
// wrap.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* up = static_cast<Upload*>(user);
  const size_t room = size * count;
  const size_t left = up->text->size() - up->offset;
  const size_t n = left < room ? left : room;
  up->text->copy(buffer, n, up->offset);
  up->offset += n;
  return n;
}

std::string RfcDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S %z", &local);
  return buffer;
}

// Twelve random bytes become 24 hex digits, high half first (0xA7 gives "a7"). The "=_" at the
// start cannot occur in base64 or quoted-printable text, so an encoded part cannot contain the
// boundary.
std::string Boundary() {
  unsigned char random[12];
  RAND_bytes(random, sizeof random);
  static const char kHex[] = "0123456789abcdef";
  std::string out = "=_varejon_";
  for (unsigned char c : random) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

}  // namespace

SmtpResult SendMail(const SmtpServer& server, const MailMessage& message) {
  SmtpResult result;
  if (!IsPlainMailAddress(message.fromAddress)) {
    result.error = "Endereço do remetente inválido: " + message.fromAddress;
    return result;
  }
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> recipients(nullptr, curl_slist_free_all);
  curl_slist* list = nullptr;
  for (const auto* group : {&message.to, &message.cc}) {
    for (const std::string& a : *group) {
      if (!IsPlainMailAddress(a)) {
        // The list has not been handed to its owner yet, so this early return must free what was
        // gathered so far.
        curl_slist_free_all(list);
        result.error = "Endereço de destino inválido: " + a;
        return result;
      }
      list = curl_slist_append(list, ("<" + a + ">").c_str());
    }
  }
  recipients.reset(list);
  if (list == nullptr) {
    result.error = "Nenhum destinatário informado";
    return result;
  }
  // The host is pasted into the URL below, where "/" or "@" would change its meaning: "a@b" would
  // connect to b.
  if (server.host.empty() || server.host.find_first_of("/@ \r\n") != std::string::npos) {
    result.error = "Servidor de e-mail inválido: " + server.host;
    return result;
  }

  const std::string text = BuildMailText(message, RfcDate(), Boundary());
  Upload upload{&text};
  CurlEasy easy("smtp,smtps");
  CURL* e = easy.get();
  const std::string url =
      std::string(server.implicitTls ? "smtps://" : "smtp://") + server.host + ":" + std::to_string(server.port);
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  if (server.timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(server.timeoutMs));
  // A password leaves this machine only inside TLS.
  const bool exigeTls = !server.user.empty() && !IsLocalHostName(server.host);
  // With a user, a remote host and both flags off, this is still true. Implicit TLS makes it
  // false, because that session is encrypted from the start.
  const bool startTls = !server.implicitTls && (server.startTls || exigeTls);
  // This level makes libcurl give up when the server offers no TLS, rather than go on in clear;
  // the failure is recognised after Perform.
  if (startTls) curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  if (startTls || server.implicitTls) {
    curl_easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, server.verifyPeer ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, server.verifyPeer ? 2L : 0L);
    if (server.verifyPeer && !server.caFile.empty()) {
      curl_easy_setopt(e, CURLOPT_CAINFO, server.caFile.c_str());
      // CAINFO takes the place of libcurl's default bundle, so the system's certificate directory
      // is named as well.
      curl_easy_setopt(e, CURLOPT_CAPATH, X509_get_default_cert_dir());
    }
  }
  if (!server.user.empty()) {
    curl_easy_setopt(e, CURLOPT_USERNAME, server.user.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, server.password.c_str());
  }
  const std::string from = "<" + message.fromAddress + ">";
  curl_easy_setopt(e, CURLOPT_MAIL_FROM, from.c_str());
  // libcurl keeps pointers to this list and to the upload state without copying them, so both must
  // live until Perform returns.
  curl_easy_setopt(e, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(e, CURLOPT_READFUNCTION, ReadUpload);
  curl_easy_setopt(e, CURLOPT_READDATA, &upload);
  curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
  result.error = easy.Perform();
  if (easy.LastCode() == CURLE_USE_SSL_FAILED) {
    result.error = "O servidor de e-mail " + server.host +
                   " não oferece conexão segura (TLS): a senha não foi enviada. Use um servidor com TLS ou SSL.";
  }
  result.ok = result.error.empty();
  return result;
}

}  // namespace platform::net
