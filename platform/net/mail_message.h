// The text of an e-mail as it goes over SMTP (RFC 5322 with MIME): headers
// with non-ASCII words encoded, a UTF-8 plain body (quoted-printable) and
// any attachments (base64, 76-column lines). Header values never carry a
// line break: what a user typed cannot add headers or recipients.
#pragma once

#include <string>
#include <vector>

namespace platform::net {

struct MailAttachment {
  std::string fileName;     // shown to the recipient; path separators dropped
  std::string contentType;  // e.g. "application/pdf"; empty: application/octet-stream
  std::string bytes;
};

struct MailMessage {
  std::string fromAddress;
  std::string fromName;  // UTF-8, may be empty
  std::vector<std::string> to;
  std::vector<std::string> cc;
  std::string replyTo;
  std::string subject;   // UTF-8
  std::string textBody;  // UTF-8; line breaks as "\n" or "\r\n"
  // When not empty, sent before the body as its plain alternative
  // (multipart/alternative); UTF-8 like the body.
  std::string alternativeBody;
  std::vector<MailAttachment> attachments;
};

// True for an address the envelope can carry: "local@domain", printable
// ASCII, no spaces, no "<", ">", "," or line breaks.
bool IsPlainMailAddress(const std::string& address);

// The message text, CR LF line ends. `date` is an RFC 5322 date ("Mon, 14
// Dec 2026 10:00:00 -0300"), `boundary` separates MIME parts.
std::string BuildMailText(const MailMessage& message, const std::string& date, const std::string& boundary);

}  // namespace platform::net
