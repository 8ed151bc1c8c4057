#include "platform/net/mail_message.h"

#include <cstdint>

#include "platform/core/base64.h"

namespace platform::net {

namespace {

std::string Base64(const std::string& bytes) { return platform::Base64Codifica(bytes); }

// MIME wants every line ended, the last one too.
std::string Base64Lines(const std::string& bytes) {
  std::string linhas = platform::Base64CodificaEmLinhas(bytes);
  if (!linhas.empty() && linhas.back() != '\n') linhas += "\r\n";
  return linhas;
}

// Control characters (line breaks above all) become spaces.
std::string OneLine(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return out;
}

bool IsAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// An unstructured header value: ASCII as it stands, otherwise an
// RFC 2047 encoded word (UTF-8, base64).
std::string HeaderText(const std::string& text) {
  const std::string line = OneLine(text);
  if (IsAscii(line)) return line;
  return "=?UTF-8?B?" + Base64(line) + "?=";
}

// A display name: quoted when it holds specials, encoded when not ASCII.
std::string DisplayName(const std::string& name) {
  std::string line = OneLine(name);
  if (!IsAscii(line)) return "=?UTF-8?B?" + Base64(line) + "?=";
  std::string quoted = "\"";
  for (char c : line) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string QuotedPrintable(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  size_t column = 0;
  const auto put = [&](const std::string& piece) {
    if (column + piece.size() > 75) {
      out += "=\r\n";
      column = 0;
    }
    out += piece;
    column += piece.size();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n') {
      // A space or tab before a line end would be lost on the way.
      if (!out.empty() && (out.back() == ' ' || out.back() == '\t')) {
        const char last = out.back();
        out.pop_back();
        --column;
        put(std::string("=") + kHex[last >> 4] + kHex[last & 15]);
      }
      out += "\r\n";
      column = 0;
      continue;
    }
    if ((c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t') {
      put(std::string(1, static_cast<char>(c)));
    } else {
      put(std::string("=") + kHex[c >> 4] + kHex[c & 15]);
    }
  }
  return out;
}

std::string AddressList(const std::vector<std::string>& addresses) {
  std::string out;
  for (const std::string& a : addresses) {
    if (!IsPlainMailAddress(a)) continue;
    if (!out.empty()) out += ", ";
    out += "<" + a + ">";
  }
  return out;
}

std::string PlainFileName(const std::string& name) {
  std::string out;
  for (char c : OneLine(name)) {
    if (c == '/' || c == '\\' || c == '"') continue;
    out += c;
  }
  return out.empty() ? "anexo" : out;
}

}  // namespace

bool IsPlainMailAddress(const std::string& address) {
  const size_t at = address.find('@');
  if (at == std::string::npos || at == 0 || at + 1 >= address.size() || address.find('@', at + 1) != std::string::npos) {
    return false;
  }
  for (char c : address) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || c == '<' || c == '>' || c == ',' || c == '"' || c == '(' || c == ')' ||
        c == ';' || c == ':' || c == '\\' || c == '[' || c == ']') {
      return false;
    }
  }
  return true;
}

std::string BuildMailText(const MailMessage& message, const std::string& date, const std::string& boundary) {
  std::string out;
  out += "Date: " + OneLine(date) + "\r\n";
  out += "From: ";
  if (!message.fromName.empty()) out += DisplayName(message.fromName) + " ";
  out += "<" + (IsPlainMailAddress(message.fromAddress) ? message.fromAddress : std::string()) + ">\r\n";
  out += "To: " + AddressList(message.to) + "\r\n";
  if (!message.cc.empty()) out += "Cc: " + AddressList(message.cc) + "\r\n";
  if (IsPlainMailAddress(message.replyTo)) out += "Reply-To: <" + message.replyTo + ">\r\n";
  out += "Subject: " + HeaderText(message.subject) + "\r\n";
  out += "MIME-Version: 1.0\r\n";
  const auto plain = [](const std::string& body) {
    return "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
           QuotedPrintable(body) + "\r\n";
  };
  std::string text = plain(message.textBody);
  if (!message.alternativeBody.empty()) {
    // Alternatives go from the least to the most preferred: the body last.
    const std::string alt = "alt-" + boundary;
    text = "Content-Type: multipart/alternative; boundary=\"" + alt + "\"\r\n\r\n--" + alt + "\r\n" +
           plain(message.alternativeBody) + "--" + alt + "\r\n" + text + "--" + alt + "--\r\n";
  }
  if (message.attachments.empty()) return out + text;
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "--" + boundary + "\r\n" + text;
  for (const MailAttachment& a : message.attachments) {
    const std::string name = PlainFileName(a.fileName);
    out += "--" + boundary + "\r\n";
    out += "Content-Type: " + (a.contentType.empty() ? std::string("application/octet-stream") : OneLine(a.contentType)) +
           "; name=\"" + name + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
    out += Base64Lines(a.bytes);
  }
  out += "--" + boundary + "--\r\n";
  return out;
}

}  // namespace platform::net
